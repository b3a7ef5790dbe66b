/*
 * Loads sensor records into a shared DiagnosticsViewModel, by download or from a file, and has
 * SensorGraph plot the chosen property. A new page adopts the process-wide view model or makes its
 * own, gives it a fresh plot and replots the records it already holds. The records' version, not
 * the connected robot's, decides how they are plotted.
 */
#include "screens/DiagnosticsPage.h"

#include "core/ErrorText.h"
#include "core/Logging.h"
#include "core/ServiceRegistry.h"
#include "core/Toast.h"
#include "link/GlobalEvent.h"
#include "link/GlobalValues.h"
#include "screens/RobotAction.h"
#include "screens/SensorGraph.h"
#include "screens/SensorLogDownload.h"
#include "screens/SensorPlot.h"
#include "screens/SettingsViewModel.h"
#include "storage/IFileHandling.h"

namespace Pages {

namespace {

// Keeps the table's order, since pickGraph turns a picker index back into a label by position.
QStringList labels(const DiagnosticsViewModel::GraphTable &table)
{
    QStringList names;
    for (const auto &entry : table)
        names << entry.first;
    return names;
}

// Reads a saved file into the view model and plots it. It keeps to the view model, which outlives
// the page.
QCoro::Task<void> readFile(std::shared_ptr<DiagnosticsViewModel> ViewModel, QString path)
{
    QString failure;
    try {
        IFileHandling &files = ServiceRegistry::Get<IFileHandling>();
        const int32_t version = (co_await files.GetLogVersion(path)).second;
        // Comes after the version read, so a file that fails there leaves the process-wide view
        // model as it was.
        DiagnosticsViewModel::SetProcessWide(ViewModel);
        if (version < SensorGraph::FirstDiagnosticsVersion) {
            ViewModel->setReadLogs(co_await files.ReadLogFile(path));
        } else {
            ViewModel->setLogHeader(co_await files.ReadLogHeader(path));
            ViewModel->setReadLogs2(co_await files.ReadLogFile2(path));
        }
        // Set only once the records are stored, so a failed read leaves the earlier version with
        // the earlier records.
        ViewModel->setLogsVersion(version);
        // The file's own version: a file of the other layout shows its own records.
        SensorGraph::UpdateGraph(
            *ViewModel, version, SensorGraph::PropertyFor(*ViewModel, version, ViewModel->SelectedGraph()));
    } catch (const std::exception &error) {
        failure = ErrorText::MessageAndTrace(error);
    }
    if (failure.isEmpty())
        co_return;
    // The log gets the message and trace; the user sees only the path.
    Logging::WriteToLogs(failure);
    Toast::ShowToast(
        QStringLiteral("failure"), QStringLiteral("The file could not be read as sensor data: ") + path);
}

} // namespace

DiagnosticsPage::DiagnosticsPage()
    : ViewModel(DiagnosticsViewModel::ProcessWide())
{
    // A new view model is not made process-wide here, so an unused one goes away with its page.
    if (!ViewModel)
        ViewModel = std::make_shared<DiagnosticsViewModel>();
    // The page is the parent and deletes the plot; the view model refers to it only through a
    // QPointer.
    auto *plot = new SensorPlot(this);
    plot->SetChart(InitGraph());
    ViewModel->setPlot(plot);

    // Nothing here switches it back on: after a lost link it stays off until a new page is built.
    downloadEnabled = GlobalValues::IsConnected && !GlobalValues::firmwareUpdate;
    Subscribe<LinkLostEventArgs>(GlobalEvent::LinkLost, [this](QObject *, const LinkLostEventArgs &) {
        downloadEnabled = false;
        emit DownloadEnabledChanged();
    });

    const SettingsViewModel &settings = SettingsViewModel::Instance();
    // Basic mode offers a single label. Otherwise the last connected robot's version picks the
    // list, which may differ from the layout of the stored records.
    if (!settings.AdvancedConfig())
        graphItems = labels(ViewModel->GraphOptions_Basic());
    else if (settings.Last_Connnected_Robot_Version() >= SensorGraph::FirstDiagnosticsVersion)
        graphItems = labels(ViewModel->GraphOptions2());
    else
        graphItems = labels(ViewModel->GraphOptions());
    // The picker shows the kept selection, which replots the kept records.
    if (graphItems.contains(ViewModel->SelectedGraph()))
        SelectionChanged(ViewModel->SelectedGraph());
}

SensorChart DiagnosticsPage::InitGraph()
{
    return SensorGraph::InitGraph();
}

void DiagnosticsPage::UpdateGraph(int32_t SWVersion, const std::optional<QString> &GraphAttribute)
{
    SensorGraph::UpdateGraph(*ViewModel, SWVersion, GraphAttribute);
}

void DiagnosticsPage::SelectionChanged(const QString &selected)
{
    // Without records there is nothing to plot, and the version would still be its initial 0.
    if (!ViewModel->ReadLogs() && !ViewModel->ReadLogs2())
        return;
    if (selected.isEmpty())
        return;
    // The records stored last say which layout, and so which list and labels, to plot.
    const int32_t version = ViewModel->LogsVersion();
    UpdateGraph(version, SensorGraph::PropertyFor(*ViewModel, version, selected));
}

void DiagnosticsPage::pickGraph(int index)
{
    // An index outside the list, such as -1, gives an empty label; it is stored as the selection,
    // and SelectionChanged then returns without plotting.
    const QString label = graphItems.value(index);
    ViewModel->setSelectedGraph(label);
    SelectionChanged(label);
}

QCoro::Task<void> DiagnosticsPage::DownloadLogData()
{
    // Held until the coroutine ends, so one action spans all the retries.
    const auto action = RobotAction::TryBegin();
    if (!action)
        co_return;
    bool tryAgain = true;
    // Run returns true to ask for another round.
    while (tryAgain)
        tryAgain = co_await Step(SensorLogDownload::Run(ViewModel));
}

QCoro::Task<void> DiagnosticsPage::ReadFile()
{
    const std::optional<QString> path = co_await Step(ServiceRegistry::Get<IFileHandling>().GetLogFile());
    // Without a path nothing is read. Passing the shared pointer by value keeps the view model
    // alive for the whole read.
    if (path)
        co_await Step(readFile(ViewModel, *path));
}

} // namespace Pages
