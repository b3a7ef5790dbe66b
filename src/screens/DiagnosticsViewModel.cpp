/*
 * Stores the evaluate page's records, selection and plot, and owns the process-wide instance that
 * GlobalValues::Diagnostics points to. It also supplies the tables that map picker labels to
 * record properties. The two record lists are independent: storing one leaves the other in place,
 * so a reader needs LogsVersion to tell which is current.
 */
#include "screens/DiagnosticsViewModel.h"

#include "screens/SensorPlot.h"
#include "screens/SharedObjects.h"

namespace {

// Returns a reference so that SetProcessWide can replace the pointer. The local static is created
// on first use and starts null.
std::shared_ptr<DiagnosticsViewModel> &kept()
{
    static std::shared_ptr<DiagnosticsViewModel> viewModel;
    return viewModel;
}

} // namespace

DiagnosticsViewModel::DiagnosticsViewModel(QObject *parent)
    : BaseViewModel(parent)
{
    setHaveLogs(false);
    // "Depth" appears in all three tables, so the first selection is valid whichever one fills the
    // picker.
    setSelectedGraph(QStringLiteral("Depth"));
}

std::shared_ptr<DiagnosticsViewModel> DiagnosticsViewModel::ProcessWide()
{
    return kept();
}

void DiagnosticsViewModel::SetProcessWide(std::shared_ptr<DiagnosticsViewModel> viewModel)
{
    // Drops the share in the previous view model, which is destroyed unless something else still
    // holds it.
    kept() = std::move(viewModel);
    // Reads the pointer back from kept(), because viewModel is empty after the move.
    GlobalValues::Diagnostics = kept().get();
}

DiagnosticsViewModel::GraphTable DiagnosticsViewModel::GraphOptions_Basic() const
{
    return { { QStringLiteral("Depth"), QStringLiteral("SensorDepth") } };
}

DiagnosticsViewModel::GraphTable DiagnosticsViewModel::GraphOptions() const
{
    return {
        { QStringLiteral("Depth"), QStringLiteral("SensorDepth") },
        { QStringLiteral("Heading"), QStringLiteral("SensorEulerH") },
        { QStringLiteral("Roll"), QStringLiteral("SensorEulerR") },
        { QStringLiteral("Pitch"), QStringLiteral("SensorEulerP") },
        { QStringLiteral("GyrX"), QStringLiteral("SensorGyrX") },
        { QStringLiteral("GyrY"), QStringLiteral("SensorGyrY") },
        { QStringLiteral("GyrZ"), QStringLiteral("SensorGyrZ") },
        { QStringLiteral("Setpoint"), QStringLiteral("CurrentSp") },
        { QStringLiteral("Rudder Angle"), QStringLiteral("RudderAngle") },
        { QStringLiteral("Battery"), QStringLiteral("SensorBattery") },
    };
}

// Compared with GraphOptions, the three gyro entries are gone and two diagnostics entries are
// added, making nine labels instead of ten.
DiagnosticsViewModel::GraphTable DiagnosticsViewModel::GraphOptions2() const
{
    return {
        { QStringLiteral("Depth"), QStringLiteral("SensorDepth") },
        { QStringLiteral("Heading"), QStringLiteral("SensorEulerH") },
        { QStringLiteral("Roll"), QStringLiteral("SensorEulerR") },
        { QStringLiteral("Pitch"), QStringLiteral("SensorEulerP") },
        { QStringLiteral("Setpoint"), QStringLiteral("CurrentSp") },
        { QStringLiteral("Rudder Angle"), QStringLiteral("RudderAngle") },
        { QStringLiteral("Battery"), QStringLiteral("SensorBattery") },
        { QStringLiteral("Sensor Diagnostics"), QStringLiteral("SensorDiagnostics") },
        { QStringLiteral("Control Diagnostics"), QStringLiteral("ControlDiagnostics") },
    };
}

// Needs an exact match, including case: "GyrX" gives "SensorGyrX" from GraphOptions but nothing
// from GraphOptions2.
std::optional<QString> DiagnosticsViewModel::PropertyOf(const GraphTable &table, const QString &label)
{
    for (const auto &[entry, property] : table)
        if (entry == label)
            return property;
    return std::nullopt;
}

void DiagnosticsViewModel::setPlot(SensorPlot *value)
{
    SetProperty(m_Plot, value, QStringLiteral("Plot"));
}

void DiagnosticsViewModel::setReadLogs(QList<Payloads::Read::SensorMinimal> value)
{
    // Stored before the flag is raised, so code reacting to HaveLogs finds the records. An empty
    // list counts as stored too.
    m_ReadLogs = std::move(value);
    SetProperty(m_HaveLogs, true, QStringLiteral("HaveLogs"));
}

void DiagnosticsViewModel::setReadLogs2(QList<Payloads::Read::SensorAndDiagnostics> value)
{
    // The same order as in setReadLogs, for the same reason.
    m_ReadLogs2 = std::move(value);
    SetProperty(m_HaveLogs, true, QStringLiteral("HaveLogs"));
}
