#pragma once

#include "link/OperatingMode.h"
#include "screens/BaseViewModel.h"
#include "screens/OperatingConfigView.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <map>
#include <memory>
#include <qcoro/qcorotask.h>
#include <utility>
#include <vector>

// The robot's configuration ("Current Config") beside the one being edited ("New Config"), both in
// the user's depth unit; checks the edited one against the compiled limits and lists the rows of the
// configure table. It owns its two views.
class ConfigViewModel : public BaseViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the application holds the configuration view model")
    Q_PROPERTY(OperatingConfigView *OldOptConfig READ OldOptConfig NOTIFY oldOptConfigChanged)
    Q_PROPERTY(OperatingConfigView *NewOptConfig READ NewOptConfig NOTIFY newOptConfigChanged)
    Q_PROPERTY(QString SelectedItem READ SelectedItem WRITE setSelectedItem NOTIFY SelectedItemChanged)
    Q_PROPERTY(QStringList ListOfModes READ ListOfModes NOTIFY ListOfModesChanged)

public:
    // A row of the configure table: its label, the view's property it shows, and a description.
    struct Field {
        QString Label;
        QString Property;
        QString Description;
    };

    // Two views over two new default records, in the settings' depth unit.
    ConfigViewModel();

    OperatingConfigView *OldOptConfig() const { return m_OldOptConfig.get(); }
    void setOldOptConfig(std::unique_ptr<OperatingConfigView> value);
    OperatingConfigView *NewOptConfig() const { return m_NewOptConfig.get(); }
    void setNewOptConfig(std::unique_ptr<OperatingConfigView> value);
    QString SelectedItem() const { return m_SelectedItem; }
    // Also writes the named mode into the edited record; no name throws std::invalid_argument.
    void setSelectedItem(const QString &value);
    // SelectedItem for the mode of the edited record: its name, or for a mode without one the text
    // of ModeText, the record keeping that mode.
    void ShowMode(OperatingMode mode);
    QStringList ListOfModes() const { return m_ListOfModes; }
    void setListOfModes(const QStringList &value);

    // Announce a change made inside a view.
    Q_INVOKABLE void OldOptConfigChanged() { OnPropertyChanged(QStringLiteral("OldOptConfig")); }
    Q_INVOKABLE void NewOptConfigChanged() { OnPropertyChanged(QStringLiteral("NewOptConfig")); }

    // The indices of the edited parameters that fail: 0 and 1 when the upper depth lies below the
    // lower one, then each parameter outside its limits. 0 and 1 can come twice.
    Q_INVOKABLE QList<int32_t> CheckNewConfig() const;

    // Reads the robot's operating configuration. None when the robot did not answer (after a failure
    // toast); throws NullConfig when the answer holds no operating configuration. A mode without a
    // name is kept as the robot reported it.
    static QCoro::Task<std::unique_ptr<ConfigViewModel>> GetConfigViewModel();

    // The named modes, in table order.
    static std::vector<std::pair<QString, OperatingMode>> GetListOfModes();
    // STARTUP for a name not in the table; no name throws std::invalid_argument.
    static OperatingMode GetOperationModeFromString(const QString &key);
    // The first name of the mode, or no name (a null text).
    static QString GetStringFromOperationMode(OperatingMode Mode);
    // The mode's name, or "Mode 7 (no name)" for a mode the table does not name.
    static QString ModeText(OperatingMode mode);
    // The ten rows of the configure table in parameter order, the depth labels in the current unit.
    static std::vector<Field> GetListOfFields();

signals:
    void oldOptConfigChanged();
    void newOptConfigChanged();
    void SelectedItemChanged();
    void ListOfModesChanged();

private:
    std::unique_ptr<OperatingConfigView> m_OldOptConfig;
    std::unique_ptr<OperatingConfigView> m_NewOptConfig;
    QString m_SelectedItem;
    QStringList m_ListOfModes;
};
