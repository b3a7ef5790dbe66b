#pragma once

#include "link/ReadSensorAndDiagnostics.h"
#include "link/ReadSensorMinimal.h"
#include "screens/BaseViewModel.h"
#include "screens/SensorPlot.h"
#include "storage/LogHeader.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

// The sensor records of the last download or opened file, the chart chosen to show them and the
// chart view they are shown in. Once records are stored it is kept process-wide, so every later
// evaluate page shows them again.
class DiagnosticsViewModel : public BaseViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the evaluate page creates its view model")
    Q_PROPERTY(SensorPlot *Plot READ Plot NOTIFY PlotChanged)
    Q_PROPERTY(bool HaveLogs READ HaveLogs WRITE setHaveLogs NOTIFY HaveLogsChanged)
    Q_PROPERTY(QString SelectedGraph READ SelectedGraph WRITE setSelectedGraph NOTIFY SelectedGraphChanged)

public:
    // Picker labels and the record property each plots, in the picker's order.
    using GraphTable = QList<std::pair<QString, QString>>;

    explicit DiagnosticsViewModel(QObject *parent = nullptr);

    // The process-wide view model, kept in GlobalValues::Diagnostics; none before any records.
    static std::shared_ptr<DiagnosticsViewModel> ProcessWide();
    static void SetProcessWide(std::shared_ptr<DiagnosticsViewModel> viewModel);

    // The labels of basic mode, of the older record layout and of the newer one; new on each read.
    GraphTable GraphOptions_Basic() const;
    GraphTable GraphOptions() const;
    GraphTable GraphOptions2() const;
    // The property the label plots in the table; none for a label without an entry.
    static std::optional<QString> PropertyOf(const GraphTable &table, const QString &label);

    // The chart view of the page that set it last; null once that page is gone.
    SensorPlot *Plot() const { return m_Plot; }
    void setPlot(SensorPlot *value);
    bool HaveLogs() const { return m_HaveLogs; }
    void setHaveLogs(bool value) { SetProperty(m_HaveLogs, value, QStringLiteral("HaveLogs")); }
    // Records of the older layout (firmware below 7); none until a list is stored.
    const std::optional<QList<Payloads::Read::SensorMinimal>> &ReadLogs() const { return m_ReadLogs; }
    void setReadLogs(QList<Payloads::Read::SensorMinimal> value);
    // Records of the newer layout (firmware 7 and above).
    const std::optional<QList<Payloads::Read::SensorAndDiagnostics>> &ReadLogs2() const
    {
        return m_ReadLogs2;
    }
    void setReadLogs2(QList<Payloads::Read::SensorAndDiagnostics> value);
    const std::optional<::LogHeader> &LogHeader() const { return m_LogHeader; }
    void setLogHeader(::LogHeader value) { m_LogHeader = std::move(value); }
    QString SelectedGraph() const { return m_SelectedGraph; }
    void setSelectedGraph(const QString &value)
    {
        SetProperty(m_SelectedGraph, value, QStringLiteral("SelectedGraph"));
    }
    // The software version of the records stored last: its layout says which list a replot shows.
    int32_t LogsVersion() const { return m_LogsVersion; }
    void setLogsVersion(int32_t value) { m_LogsVersion = value; }

signals:
    void PlotChanged();
    void HaveLogsChanged();
    void SelectedGraphChanged();

private:
    QPointer<SensorPlot> m_Plot;
    bool m_HaveLogs = false;
    std::optional<QList<Payloads::Read::SensorMinimal>> m_ReadLogs;
    std::optional<QList<Payloads::Read::SensorAndDiagnostics>> m_ReadLogs2;
    std::optional<::LogHeader> m_LogHeader;
    QString m_SelectedGraph;
    int32_t m_LogsVersion = 0;
};
