/*
 * Turns the loosely typed property maps of BlueZ into the typed fields of a BluezDevice. Small
 * converters check a variant's type before reading it and answer nullopt on a mismatch.
 * ApplyDeviceProperties writes a field only when its key is in the map, so a partial change leaves
 * the other fields as they were.
 */
#include "link/platform/BluezDeviceProperties.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QRegularExpression>
#include <limits>

namespace {

std::optional<bool> boolean(const QVariant &value)
{
    // The type is checked first because toBool would also convert numbers and strings, turning a
    // mistyped value into a flag.
    if (value.typeId() != QMetaType::Bool)
        return std::nullopt;
    return value.toBool();
}

std::optional<QString> text(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

// BlueZ sends RSSI as a 16-bit integer; any integer type in its range is taken.
std::optional<int32_t> signalStrength(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
        break;
    default:
        return std::nullopt;
    }
    bool fits = false;
    const qlonglong number = value.toLongLong(&fits);
    // Both ends of the range count: -32768 and 32767 pass, while 40000 sent as UShort gives
    // nullopt.
    if (!fits || number < std::numeric_limits<int16_t>::min() || number > std::numeric_limits<int16_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(number);
}

std::optional<QStringList> textList(const QVariant &value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList();
    // A value still marshalled is unpacked only when its signature shows an array of strings.
    if (value.userType() == qMetaTypeId<QDBusArgument>()) {
        const QDBusArgument argument = value.value<QDBusArgument>();
        if (argument.currentSignature() == QLatin1String("as"))
            return qdbus_cast<QStringList>(argument);
    }
    return std::nullopt;
}

std::optional<QString> objectPath(const QVariant &value)
{
    if (value.typeId() != qMetaTypeId<QDBusObjectPath>())
        return std::nullopt;
    return value.value<QDBusObjectPath>().path();
}

} // namespace

bool IsBluetoothAddress(const QString &text)
{
    static const QRegularExpression address(QStringLiteral("^[0-9A-Fa-f]{2}(:[0-9A-Fa-f]{2}){5}$"));
    return address.match(text).hasMatch();
}

bool ApplyDeviceProperties(BluezDevice &device, const QVariantMap &changed, const QStringList &invalidated)
{
    // Missing and mistyped values alike clear a field, as an invalidated one does.
    const auto has = [&](const char *name) { return changed.contains(QLatin1String(name)); };
    const auto value = [&](const char *name) { return changed.value(QLatin1String(name)); };
    if (has("Address")) {
        const QString address = text(value("Address")).value_or(QString());
        // Upper case gives one spelling per device: aa:bb:cc:dd:ee:0f is kept as
        // AA:BB:CC:DD:EE:0F.
        device.Address = IsBluetoothAddress(address) ? address.toUpper() : QString();
    }
    if (has("Alias"))
        device.Alias = text(value("Alias")).value_or(QString());
    if (has("Adapter"))
        device.AdapterPath = objectPath(value("Adapter")).value_or(QString());
    if (has("Paired"))
        device.Paired = boolean(value("Paired")).value_or(false);
    if (has("Connected"))
        device.Connected = boolean(value("Connected")).value_or(false);
    if (has("Blocked"))
        device.Blocked = boolean(value("Blocked")).value_or(false);
    if (has("UUIDs"))
        device.UUIDs = textList(value("UUIDs")).value_or(QStringList());
    // A mistyped strength becomes nullopt, not 0, because 0 is itself a valid reading.
    if (has("RSSI"))
        device.Rssi = signalStrength(value("RSSI"));
    // Invalidation must come after the map is applied, so that a strength named in both ends up
    // empty and the result is false.
    if (invalidated.contains(QLatin1String("RSSI")))
        device.Rssi.reset();
    if (invalidated.contains(QLatin1String("Alias")))
        device.Alias.clear();
    // A signal strength sent and invalidated at once was not heard.
    return has("RSSI") && device.Rssi.has_value();
}
