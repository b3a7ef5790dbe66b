#include "screens/DiagnosticsPage.h"

#include "core/ErrorText.h"
#include "core/Logging.h"
#include "core/OutsideText.h"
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
    bool empty = false;
    try {
        IFileHandling &files = ServiceRegistry::Get<IFileHandling>();
        const int32_t version = (co_await files.GetLogVersion(path)).second;
        std::optional<QList<Payloads::Read::SensorMinimal>> minimal;
        std::optional<QList<Payloads::Read::SensorAndDiagnostics>> diagnostics;
        std::optional<LogHeader> header;
        if (version < SensorGraph::FirstDiagnosticsVersion) {
            minimal = co_await files.ReadLogFile(path);
        } else {
            header = co_await files.ReadLogHeader(path);
            diagnostics = co_await files.ReadLogFile2(path);
        }
        // A file without records leaves the records shown as they are.
        empty = minimal ? minimal->isEmpty() : diagnostics->isEmpty();
        if (!empty) {
            DiagnosticsViewModel::SetProcessWide(ViewModel);
            // The version first: whoever hears of the new records reads their layout from it.
            ViewModel->setLogsVersion(version);
            if (minimal) {
                ViewModel->setReadLogs(std::move(*minimal));
            } else {
                ViewModel->setLogHeader(std::move(*header));
                ViewModel->setReadLogs2(std::move(*diagnostics));
            }
            // The file's own version: a file of the other layout shows its own records.
            SensorGraph::UpdateGraph(*ViewModel, version,
                SensorGraph::PropertyFor(*ViewModel, version, ViewModel->SelectedGraph()));
        }
    } catch (const std::exception &error) {
        failure = ErrorText::MessageAndTrace(error);
    }
    const QString shownPath = OutsideText::Escaped(path);
    if (empty) {
        const QString text = QStringLiteral("The file holds no sensor records: ") + shownPath;
        Logging::WriteToLogs(text);
        Toast::ShowToast(QStringLiteral("Warning"), text);
    }
    if (failure.isEmpty())
        co_return;
    const QString text = QStringLiteral("The file could not be read as sensor data: ") + shownPath;
    Logging::WriteToLogs(text + QLatin1Char('\n') + failure);
    Toast::ShowToast(QStringLiteral("failure"), text);
}

} // namespace

DiagnosticsPage::DiagnosticsPage()
    : ViewModel(DiagnosticsViewModel::ProcessWide())
{
    if (!ViewModel)
        ViewModel = std::make_shared<DiagnosticsViewModel>();
    auto *plot = new SensorPlot(this);
    plot->SetChart(InitGraph());
    ViewModel->setPlot(plot);

    downloadEnabled = GlobalValues::IsConnected && !GlobalValues::firmwareUpdate;
    Subscribe<LinkLostEventArgs>(GlobalEvent::LinkLost, [this](QObject *, const LinkLostEventArgs &) {
        downloadEnabled = false;
        emit DownloadEnabledChanged();
    });

    chooseGraphItems();
    connect(ViewModel.get(), &DiagnosticsViewModel::HaveLogsChanged, this, [this] {
        chooseGraphItems();
        emit GraphItemsChanged();
    });
    // The picker shows the kept selection, which replots the kept records.
    if (graphItems.contains(ViewModel->SelectedGraph()))
        SelectionChanged(ViewModel->SelectedGraph());
}

void DiagnosticsPage::chooseGraphItems()
{
    const SettingsViewModel &settings = SettingsViewModel::Instance();
    // The labels of the records shown; before any, those of the robot connected last.
    const int32_t version = ViewModel->ReadLogs() || ViewModel->ReadLogs2()
        ? ViewModel->LogsVersion()
        : settings.Last_Connnected_Robot_Version();
    if (!settings.AdvancedConfig())
        graphItems = labels(ViewModel->GraphOptions_Basic());
    else if (version >= SensorGraph::FirstDiagnosticsVersion)
        graphItems = labels(ViewModel->GraphOptions2());
    else
        graphItems = labels(ViewModel->GraphOptions());
    // A label the records lack would show an empty picker over a plot of the depth.
    if (ViewModel->HaveLogs() && !graphItems.contains(ViewModel->SelectedGraph()))
        ViewModel->setSelectedGraph(graphItems.first());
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
