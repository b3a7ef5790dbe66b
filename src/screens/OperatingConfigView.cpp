/*
 * Translates between the whole numbers of a shared configuration record and the floats a user
 * edits. Getters divide by a unit factor or by 1000, and setters multiply, round and then narrow
 * to the field's integer type, writing straight into the record. Setters reject nothing: a number
 * that cannot be held becomes an extreme value for a later limit check to refuse. The record
 * pointer is never null, which the constructors and setOptConfig ensure, so the accessors use it
 * unchecked.
 */
#include "screens/OperatingConfigView.h"

#include <QLocale>
#include <QMetaEnum>
#include <QStringList>
#include <cmath>
#include <limits>

namespace {

// Centimetres in one unit; centimetres themselves pass unchanged.
float unitFactor(OperatingConfigView::LengthUnit unit)
{
    switch (unit) {
    case OperatingConfigView::LengthUnit::FEET:
        return 30.48F;
    case OperatingConfigView::LengthUnit::INCHES:
        return 2.54F;
    case OperatingConfigView::LengthUnit::CENTIMETERS:
        return 1.0F;
    case OperatingConfigView::LengthUnit::METERS:
        break;
    }
    // Metres share this return with any value outside the enumeration.
    return 100.0F;
}

// The nearest whole number in double precision, ties to the even neighbour (the default rounding mode).
double nearest(float value)
{
    // 2.5 becomes 2 and 3.5 becomes 4.
    return std::nearbyint(static_cast<double>(value));
}

// Through a 64-bit signed integer of which the low 32 bits are kept, so a negative entry becomes a
// large value that fails the limits. A number no 64-bit integer holds (or no number) keeps nothing
// meaningful: it becomes the largest value, which fails every limit, rather than a wrapped one that
// could pass.
uint32_t intoUnsigned(double whole)
{
    constexpr double beyond = 9223372036854775808.0; // 2^63
    // Written as a negated range test so that NaN, which fails every comparison, is caught too.
    // The upper bound is exclusive because 2^63 itself does not fit, and casting such a value
    // would be undefined.
    if (!(whole >= -beyond && whole < beyond))
        return std::numeric_limits<uint32_t>::max();
    // The signed step comes first because casting a negative double straight to unsigned is
    // undefined; -5 ends as 4294967291.
    return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(whole)));
}

// Outside the 32-bit range (or no number) it becomes the most negative value.
int32_t intoSigned(double whole)
{
    // A double holds both 32-bit limits exactly, so they can be included; NaN fails the test and
    // takes the fallback.
    if (!(whole >= std::numeric_limits<int32_t>::min() && whole <= std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(whole);
}

// Whole thousandths: the remainder is dropped before the conversion, so 12500 shows 12.
template <class Field> float thousandths(Field field)
{
    // Integer division truncates toward zero, so a signed -12500 gives -12, not -13.
    const Field whole = field / 1000;
    return static_cast<float>(whole);
}

double timesThousand(float value)
{
    return nearest(value * 1000.0F);
}

} // namespace

OperatingConfigView::LengthUnit OperatingConfigView::LengthUnitFromText(const QString &lengthUnit)
{
    if (lengthUnit == QLatin1String("cm"))
        return LengthUnit::CENTIMETERS;
    if (lengthUnit == QLatin1String("ft"))
        return LengthUnit::FEET;
    if (lengthUnit == QLatin1String("inch"))
        return LengthUnit::INCHES;
    // Unknown text falls through to metres without an error, including "CM" or "feet".
    return LengthUnit::METERS;
}

OperatingConfigView::OperatingConfigView(const QString &lengthUnit)
    : OperatingConfigView(std::make_shared<Record>(), lengthUnit)
{
}

// The null test sits in the initialiser, so construction fails before a view without a record can
// exist.
OperatingConfigView::OperatingConfigView(std::shared_ptr<Record> config, const QString &lengthUnit)
    : _thisOptConfig(config ? std::move(config) : throw NullConfig())
    , _thisLengthUnit(LengthUnitFromText(lengthUnit))
{
    // During construction this virtual call reaches this class's override, even when a derived
    // object is being built.
    OnPropertyChanged(QStringLiteral("OptConfig"));
}

void OperatingConfigView::setOptConfig(std::shared_ptr<Record> config)
{
    // Tested before the exchange, so after a throw the view still holds its former record.
    if (!config)
        throw NullConfig();
    SetProperty(_thisOptConfig, std::move(config), QStringLiteral("OptConfig"));
}

void OperatingConfigView::OnPropertyChanged(const QString &propertyName)
{
    BaseViewModel::OnPropertyChanged(propertyName);
    // The record has no property of its own for QML; its values announce its replacement.
    if (propertyName == QLatin1String("OptConfig"))
        emit OptConfigChanged();
}

float OperatingConfigView::depthShown(uint32_t centimetres) const
{
    if (_thisLengthUnit == LengthUnit::CENTIMETERS)
        return static_cast<float>(centimetres);
    // 250 centimetres show as 2.5 in metres and about 8.2 in feet.
    return static_cast<float>(centimetres) / unitFactor(_thisLengthUnit);
}

uint32_t OperatingConfigView::depthStored(float shown) const
{
    if (_thisLengthUnit == LengthUnit::CENTIMETERS)
        return intoUnsigned(nearest(shown));
    // The record keeps whole centimetres, so an entry may read back slightly changed: 10 inches
    // are 25.4, stored as 25 and shown as about 9.84. An entry of -1 metre becomes 4294967196.
    return intoUnsigned(nearest(shown * unitFactor(_thisLengthUnit)));
}

float OperatingConfigView::UpperDepth() const
{
    return depthShown(_thisOptConfig->UpperDepth);
}
void OperatingConfigView::setUpperDepth(float value)
{
    _thisOptConfig->UpperDepth = depthStored(value);
}
float OperatingConfigView::LowerDepth() const
{
    return depthShown(_thisOptConfig->LowerDepth);
}
void OperatingConfigView::setLowerDepth(float value)
{
    _thisOptConfig->LowerDepth = depthStored(value);
}
float OperatingConfigView::MaxRobotSpeed() const
{
    // Speeds go through the depth conversion as well, the record holding centimetres per second.
    return depthShown(_thisOptConfig->MaxRobotSpeed);
}
void OperatingConfigView::setMaxRobotSpeed(float value)
{
    _thisOptConfig->MaxRobotSpeed = depthStored(value);
}
float OperatingConfigView::SetpointDelta() const
{
    return depthShown(_thisOptConfig->SetpointDelta);
}
void OperatingConfigView::setSetpointDelta(float value)
{
    _thisOptConfig->SetpointDelta = depthStored(value);
}
float OperatingConfigView::RudderSpeed() const
{
    return static_cast<float>(_thisOptConfig->RudderSpeed);
}
void OperatingConfigView::setRudderSpeed(float value)
{
    // No length unit applies here; the number is only rounded.
    _thisOptConfig->RudderSpeed = intoUnsigned(nearest(value));
}
float OperatingConfigView::MaxRoll() const
{
    return static_cast<float>(_thisOptConfig->MaxRoll);
}
void OperatingConfigView::setMaxRoll(float value)
{
    // The fraction is cut off rather than rounded, unlike the other setters: 12.9 is stored as 12.
    _thisOptConfig->MaxRoll = intoUnsigned(std::trunc(static_cast<double>(value)));
}
float OperatingConfigView::RudderWindow() const
{
    return thousandths(_thisOptConfig->RudderWindow);
}
void OperatingConfigView::setRudderWindow(float value)
{
    // Degrees are stored as thousandths, 1.5 as 1500, while the getter returns whole degrees only.
    _thisOptConfig->RudderWindow = intoUnsigned(timesThousand(value));
}
float OperatingConfigView::Timeout() const
{
    return thousandths(_thisOptConfig->Timeout);
}
void OperatingConfigView::setTimeout(float value)
{
    // Seconds are stored as thousandths, so 30 becomes 30000.
    _thisOptConfig->Timeout = intoUnsigned(timesThousand(value));
}
float OperatingConfigView::MaxDownRudderAngle() const
{
    return thousandths(_thisOptConfig->MaxDownRudderAngle);
}
void OperatingConfigView::setMaxDownRudderAngle(float value)
{
    // The rudder angles use the signed conversion, so a negative angle keeps its sign: -20.5 is
    // stored as -20500.
    _thisOptConfig->MaxDownRudderAngle = intoSigned(timesThousand(value));
}
float OperatingConfigView::MaxUpRudderAngle() const
{
    return thousandths(_thisOptConfig->MaxUpRudderAngle);
}
void OperatingConfigView::setMaxUpRudderAngle(float value)
{
    _thisOptConfig->MaxUpRudderAngle = intoSigned(timesThousand(value));
}

QString OperatingConfigView::ToString() const
{
    QLocale locale;
    // Omits only the thousands separator; the decimal sign still follows the user's locale.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // The enumerator's own name serves as the unit, so a depth of 2.5 in metres prints "2.50
    // METERS" where the decimal sign is a point.
    const QString unit = QString::fromLatin1(
        QMetaEnum::fromType<LengthUnit>().valueToKey(static_cast<int>(_thisLengthUnit)));
    const auto line = [&](const char *label, float value, int decimals, const QString &suffix) {
        return QStringLiteral("\t\t\t\t") + QLatin1String(label) + QStringLiteral("\t\t")
            + locale.toString(static_cast<double>(value), 'f', decimals) + suffix;
    };
    // Values come from the getters, so the log shows what the user sees, with the same unit
    // conversion and dropped fractions, rather than the raw fields.
    const QStringList lines {
        line("Rudder speed:", RudderSpeed(), 0, QString()),
        line("Max robot speed:", MaxRobotSpeed(), 2, QStringLiteral(" %1/s").arg(unit)),
        line("Max roll:", MaxRoll(), 2, QStringLiteral(" deg")),
        line("Rudder Window:", RudderWindow(), 2, QStringLiteral(" deg")),
        line("Setpoint delta:", SetpointDelta(), 2, QStringLiteral(" %1/s").arg(unit)),
        line("Upper depth:", UpperDepth(), 2, QStringLiteral(" %1").arg(unit)),
        line("Lower depth:", LowerDepth(), 2, QStringLiteral(" %1").arg(unit)),
        line("Timeout:", Timeout(), 2, QStringLiteral(" s")),
        line("Max down rudder angle:", MaxDownRudderAngle(), 2, QStringLiteral(" deg")),
        line("Max up rudder angle:", MaxUpRudderAngle(), 2, QStringLiteral(" deg")),
    };
    return lines.join(QLatin1Char('\n'));
}
