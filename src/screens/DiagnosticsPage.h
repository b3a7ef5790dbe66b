#pragma once

#include "screens/DiagnosticsViewModel.h"
#include "screens/PageObject.h"
#include "screens/SensorChart.h"
#include "screens/SensorRecordFields.h"

#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <stdexcept>

namespace Pages {

// The evaluate page: downloads the robot's sensor log, plots it, saves it in the downloads folder,
// and reopens saved files to plot them again. The records live on in the process-wide view model,
// so a new page shows them again.
class DiagnosticsPage : public PageObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(DiagnosticsPageLogic)
    QML_UNCREATABLE("the shell creates the page objects")
    Q_PROPERTY(DiagnosticsViewModel *ViewModel READ viewModel CONSTANT)
    Q_PROPERTY(QStringList GraphItems READ GraphItems NOTIFY GraphItemsChanged)
    Q_PROPERTY(bool DownloadEnabled READ DownloadEnabled NOTIFY DownloadEnabledChanged)

public:
    DiagnosticsPage();

    DiagnosticsViewModel *viewModel() const { return ViewModel.get(); }
    // The picker's labels: the attributes of the records shown, chosen anew when other records come.
    QStringList GraphItems() const { return graphItems; }
    // A download needs a robot on the line that is not in firmware-update mode.
    bool DownloadEnabled() const { return downloadEnabled; }

    template <class Record> static bool AttributeExists(const QString &PropertyName)
    {
        return SensorRecordFields::Find<Record>(PropertyName) != nullptr;
    }
    // Throws std::invalid_argument for a name the record type lacks.
    template <class Record>
    static int32_t GetAttributeValue(const Record &Instance, const QString &PropertyName)
    {
        const auto member = SensorRecordFields::Find<Record>(PropertyName);
        if (!member)
            throw std::invalid_argument("The record has no property " + PropertyName.toStdString());
        return Instance.*member;
    }

    static SensorChart InitGraph();
    void UpdateGraph(int32_t SWVersion, const std::optional<QString> &GraphAttribute);
    // Replots the stored records for the picker's label; an empty label is no selection.
    void SelectionChanged(const QString &selected);

    // The picker chose the label at index.
    Q_INVOKABLE void pickGraph(int index);
    Q_INVOKABLE void downloadData() { Start(DownloadLogData()); }
    Q_INVOKABLE void openData() { Start(ReadFile()); }

    QCoro::Task<void> DownloadLogData();
    QCoro::Task<void> ReadFile();

signals:
    void DownloadEnabledChanged();
    void GraphItemsChanged();

private:
    void chooseGraphItems();

    std::shared_ptr<DiagnosticsViewModel> ViewModel;
    QStringList graphItems;
    bool downloadEnabled = false;
};

} // namespace Pages
