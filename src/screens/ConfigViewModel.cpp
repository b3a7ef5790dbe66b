/*
 * Backs the configure page with one table of ten parameters and one table of named modes. The
 * parameter table yields both the labelled rows and the limit check, so an index from
 * CheckNewConfig names the same parameter as the row at that index. A read from the robot decodes
 * the answer into two separate records and wraps them in a new model. The edited view has to be in
 * place before its mode is shown, because selecting a named mode writes into the edited record.
 * Modes without a name bypass that write and so keep their value.
 */
#include "screens/ConfigViewModel.h"

#include "core/Logging.h"
#include "core/Toast.h"
#include "link/BluetoothCommunication.h"
#include "link/DataOverhead.h"
#include "screens/RobotSettings.h"
#include "screens/SettingsViewModel.h"
#include "screens/SharedObjects.h"

#include <array>
#include <stdexcept>

namespace {

using Record = Payloads::Read::OperatingConfig;
using Limits = RobotSettings;

// The ten editable parameters in the order of their indices: the row of the configure table and the
// limits of the record field. Unsigned fields widen as unsigned, so a negative entry stored as a large
// value fails; the two angles widen as signed.
struct Parameter {
    const char *label;
    // Follows the depth unit in the label; null for a label without the unit.
    const char *afterUnit;
    // ConfigurePage passes this name to Qt's property() and setProperty(), so it must match a
    // property of OperatingConfigView letter for letter.
    const char *property;
    const char *description;
    // Both bounds are inclusive: a value equal to low or high passes.
    int64_t low;
    int64_t high;
    int64_t (*field)(const Record &);
};

// The position in this table is the parameter's index. CheckNewConfig names the two depths as 0
// and 1 by number, so they must stay the first two entries.
const std::array<Parameter, 10> &parameters()
{
    static const std::array<Parameter, 10> table { {
        { "Upper Depth [", "]", "UpperDepth", "Upper depth", Limits::LL_UPPER_DEPTH, Limits::HH_UPPER_DETH,
            [](const Record &r) -> int64_t { return r.UpperDepth; } },
        { "Lower Depth [", "]", "LowerDepth", "Lower depth", Limits::LL_LOWER_DEPTH, Limits::HH_LOWER_DEPTH,
            [](const Record &r) -> int64_t { return r.LowerDepth; } },
        { "Rudder Speed", nullptr, "RudderSpeed", "Rudder Speed", Limits::LL_RUDDER_SPEED,
            Limits::HH_RUDDER_SPEED, [](const Record &r) -> int64_t { return r.RudderSpeed; } },
        { "Max Robot Speed [", "/s]", "MaxRobotSpeed", "Max speed upwards", Limits::LL_MAX_ROBOT_SPEED,
            Limits::HH_MAX_ROBOT_SPEED, [](const Record &r) -> int64_t { return r.MaxRobotSpeed; } },
        { "Max Roll [deg]", nullptr, "MaxRoll",
            "Max Roll in degrees. This is used to prevent the unit from going into the curved secton of the "
            "ship. ",
            Limits::LL_MAX_ROLL, Limits::HH_MAX_ROLL, [](const Record &r) -> int64_t { return r.MaxRoll; } },
        { "Rudder Window [deg]", nullptr, "RudderWindow", "Rudder Window", Limits::LL_RUDDER_WINDOW,
            Limits::HH_RUDDER_WINDOW, [](const Record &r) -> int64_t { return r.RudderWindow; } },
        { "Setpoint Delta [", "/cycle]", "SetpointDelta", "Setpoint Delta description",
            Limits::LL_SETPOINT_DELTA, Limits::HH_SETPOINT_DELTA,
            [](const Record &r) -> int64_t { return r.SetpointDelta; } },
        { "Timeout [s]", nullptr, "Timeout", "Timeout", Limits::LL_TIMEOUT, Limits::HH_TIMEOUT,
            [](const Record &r) -> int64_t { return r.Timeout; } },
        { "Max Down Rudder Angle [deg]", nullptr, "MaxDownRudderAngle", "Max Down Rudder Angle",
            Limits::LL_MAX_DOWN_RUDDER_ANGLE, Limits::HH_MAX_DOWN_RUDDER_ANGLE,
            [](const Record &r) -> int64_t { return r.MaxDownRudderAngle; } },
        { "Max Up Rudder Angle [deg]", nullptr, "MaxUpRudderAngle", "Max Up Rudder Angle",
            Limits::LL_MAX_UP_RUDDER_ANGLE, Limits::HH_MAX_UP_RUDDER_ANGLE,
            [](const Record &r) -> int64_t { return r.MaxUpRudderAngle; } },
    } };
    return table;
}

// Without settings the unit is a null text, and a label such as "Upper Depth [" plus "]" becomes
// "Upper Depth []".
QString depthUnit()
{
    return GlobalValues::Settings ? GlobalValues::Settings->DepthUnit() : QString();
}

QStringList modeNames()
{
    QStringList names;
    for (const auto &[name, mode] : ConfigViewModel::GetListOfModes())
        names << name;
    return names;
}

} // namespace

ConfigViewModel::ConfigViewModel()
    : m_OldOptConfig(std::make_unique<OperatingConfigView>(depthUnit()))
    , m_NewOptConfig(std::make_unique<OperatingConfigView>(depthUnit()))
{
    setListOfModes(modeNames());
}

// The property name handed to SetProperty is the text that ConfigurePage::follow compares to pick
// the column to redraw, so the two must stay the same. The model owns the view; don't keep a
// pointer from OldOptConfig() across a replacement.
void ConfigViewModel::setOldOptConfig(std::unique_ptr<OperatingConfigView> value)
{
    SetProperty(m_OldOptConfig, std::move(value), QStringLiteral("OldOptConfig"));
}

void ConfigViewModel::setNewOptConfig(std::unique_ptr<OperatingConfigView> value)
{
    SetProperty(m_NewOptConfig, std::move(value), QStringLiteral("NewOptConfig"));
}

void ConfigViewModel::setSelectedItem(const QString &value)
{
    SetProperty(m_SelectedItem, value, QStringLiteral("SelectedItem"));
    // The mode goes straight into the record the edited view holds, so that view must exist. A
    // name outside the table is written as STARTUP.
    m_NewOptConfig->OptConfig()->OperationModeCurrent = GetOperationModeFromString(value);
}

void ConfigViewModel::ShowMode(OperatingMode mode)
{
    const QString name = GetStringFromOperationMode(mode);
    // Passing "Mode 7 (no name)" to setSelectedItem would find no table entry and overwrite the
    // record's mode with STARTUP, so here just the shown text is set.
    if (name.isNull())
        SetProperty(m_SelectedItem, ModeText(mode), QStringLiteral("SelectedItem"));
    else
        setSelectedItem(name);
}

void ConfigViewModel::setListOfModes(const QStringList &value)
{
    SetProperty(m_ListOfModes, value, QStringLiteral("ListOfModes"));
}

QList<int32_t> ConfigViewModel::CheckNewConfig() const
{
    QList<int32_t> failing;
    // Equal depths pass. With an upper depth of 12 and a lower depth of 10 both rows are reported,
    // even when each value is within its own limits.
    if (m_NewOptConfig->UpperDepth() > m_NewOptConfig->LowerDepth())
        failing << 0 << 1;
    const Record &edited = *m_NewOptConfig->OptConfig();
    for (int32_t index = 0; index < static_cast<int32_t>(parameters().size()); ++index) {
        const Parameter &parameter = parameters()[static_cast<size_t>(index)];
        // The limits are compared with the raw record field, whereas the depth order above is
        // compared through the view.
        const int64_t value = parameter.field(edited);
        if (value < parameter.low || value > parameter.high)
            failing << index;
    }
    return failing;
}

QCoro::Task<std::unique_ptr<ConfigViewModel>> ConfigViewModel::GetConfigViewModel()
{
    const QByteArray request = DataOverhead::WrapDataOverHead(false, MessageType::Operating_Config);
    const QByteArray answer = co_await BluetoothCommunication::SendPacketAndWaitForReply(request);
    // An empty answer stands for no reply, and the caller gets a null pointer it has to test.
    if (answer.isEmpty()) {
        const QString message = QStringLiteral("The Robot is not responding. Please reconnect.");
        Logging::WriteToLogs(message);
        Toast::ShowToast(QStringLiteral("failure"), message);
        co_return std::unique_ptr<ConfigViewModel>();
    }
    const PayloadRecord decoded = DataOverhead::UnWrapDataOverHead(answer);
    // Null when the answer decodes to another kind of record; both views are then constructed with
    // a null record instead of a copy.
    const auto *config = std::get_if<Record>(&decoded);
    // The edited configuration gets a record of its own: editing it leaves the robot's untouched.
    auto robots = std::make_unique<OperatingConfigView>(
        config ? std::make_shared<Record>(*config) : nullptr, depthUnit());
    auto edited = std::make_unique<OperatingConfigView>(
        config ? std::make_shared<Record>(*config) : nullptr, depthUnit());
    auto model = std::make_unique<ConfigViewModel>();
    model->setOldOptConfig(std::move(robots));
    model->setNewOptConfig(std::move(edited));
    // This comes after setNewOptConfig because a named mode is written into the current edited
    // record; earlier it would land in the default record that is about to be replaced.
    model->ShowMode(model->OldOptConfig()->OptConfig()->OperationModeCurrent);
    co_return model;
}

// Both lookups scan this list from the front, so the first entry wins. The names double as the
// choices offered to the user and as the keys to get back to the mode: renaming one here changes
// both together. A mode left out counts as unnamed, which makes the upload ask for another.
std::vector<std::pair<QString, OperatingMode>> ConfigViewModel::GetListOfModes()
{
    return {
        { QStringLiteral("Startup"), OperatingMode::STARTUP },
        { QStringLiteral("Semi-Autonomous Mode"), OperatingMode::BASIC_MODE },
        { QStringLiteral("Autonomous Mode"), OperatingMode::BILGE_KEEL_MODE },
        { QStringLiteral("Download Mode"), OperatingMode::DOWNLOAD_MODE },
    };
}

OperatingMode ConfigViewModel::GetOperationModeFromString(const QString &key)
{
    // Null and empty differ: a null text throws, while an empty one matches no entry and ends as
    // STARTUP.
    if (key.isNull())
        throw std::invalid_argument("Value cannot be null. (Parameter 'key')");
    for (const auto &[name, mode] : GetListOfModes())
        if (name == key)
            return mode;
    return OperatingMode::STARTUP;
}

QString ConfigViewModel::GetStringFromOperationMode(OperatingMode Mode)
{
    for (const auto &[name, mode] : GetListOfModes())
        if (mode == Mode)
            return name;
    // Callers test this result with isNull() to tell a mode without a name.
    return QString();
}

QString ConfigViewModel::ModeText(OperatingMode mode)
{
    const QString name = GetStringFromOperationMode(mode);
    return name.isNull() ? QStringLiteral("Mode %1 (no name)").arg(static_cast<int32_t>(mode)) : name;
}

std::vector<ConfigViewModel::Field> ConfigViewModel::GetListOfFields()
{
    const QString unit = depthUnit();
    std::vector<Field> fields;
    for (const Parameter &parameter : parameters()) {
        QString label = QString::fromLatin1(parameter.label);
        // With the unit "m", "Max Robot Speed [" and "/s]" join to "Max Robot Speed [m/s]". The
        // label is fixed at this call and does not follow a later change of unit.
        if (parameter.afterUnit)
            label += unit + QString::fromLatin1(parameter.afterUnit);
        fields.push_back(
            { label, QString::fromLatin1(parameter.property), QString::fromLatin1(parameter.description) });
    }
    return fields;
}
