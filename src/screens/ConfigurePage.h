#pragma once

#include "screens/ConfigViewModel.h"
#include "screens/ConfigureRow.h"
#include "screens/PageObject.h"
#include "screens/QmlObjectList.h"

#include <QByteArray>
#include <QList>
#include <QMetaObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class DatabaseOperatingConfig;

namespace Pages {

// The configure page: the robot's operating configuration beside an edited one, read, checked,
// kept under names in the database and uploaded with a read-back check. It works on the
// process-wide configuration view model, and moves on to the next one when a read from the robot
// replaces it (the connect flow can still be reading while the page is built).
class ConfigurePage : public PageObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ConfigurePageLogic)
    QML_UNCREATABLE("the shell creates the page objects")
    Q_PROPERTY(ConfigViewModel *ViewModel READ ViewModel NOTIFY ViewModelChanged)
    Q_PROPERTY(QQmlListProperty<ConfigureRow> Rows READ Rows CONSTANT)
    Q_PROPERTY(bool EditingEnabled READ EditingEnabled CONSTANT)

public:
    explicit ConfigurePage(QObject *parent = nullptr);
    ~ConfigurePage() override;

    ConfigViewModel *ViewModel() const { return viewModel; }
    // ConfigureRow objects, one per parameter in the order of the parameter indices.
    QQmlListProperty<ConfigureRow> Rows() { return ReadOnlyQmlList<ConfigureRow>(this, &rows); }
    ConfigureRow *Row(qsizetype index) const { return rows.at(index); }
    // Load, upload and save: decided once, when the page is built; off in firmware-update mode.
    bool EditingEnabled() const { return editingEnabled; }

    Q_INVOKABLE void OnUpdateClick();
    Q_INVOKABLE void LoadSavedConfig();
    Q_INVOKABLE void SaveConfiguration();
    Q_INVOKABLE void ResetConfiguration();
    Q_INVOKABLE void DefaultConfiguration();
    Q_INVOKABLE void UploadConfiguration();

    QCoro::Task<void> ReadOperationConfig();
    // Marks the bad entries red, the others black, and tells the user; true when there are errors.
    QCoro::Task<bool> UserInputHasErrors();

signals:
    void ViewModelChanged();

private:
    // Works on model from now on: its columns shown, its changes followed.
    void follow(ConfigViewModel *model);
    // The robot cannot take a mode without a name: the user picks a named one, or none (false).
    QCoro::Task<bool> uploadNamedMode();
    QCoro::Task<void> loadSavedConfig();
    QCoro::Task<void> saveConfiguration();
    QCoro::Task<void> resetConfiguration();
    QCoro::Task<void> uploadConfiguration();
    // True when the robot answered the mode write with its configuration.
    QCoro::Task<bool> UpdateOperatingMode();
    QCoro::Task<void> UpdateConfigurations(DatabaseOperatingConfig ToSave);

    // The rows whose entry text does not read as a number, beside those outside the limits.
    QList<int32_t> failingRows() const;
    void showCurrentConfig();
    void showNewConfig();
    void writeEntry(const QString &propertyName, const QString &text);
    // None when the answer holds no operating configuration.
    static std::shared_ptr<Payloads::Read::OperatingConfig> decodeOperatingConfig(const QByteArray &answer);
    static void reportUndecodedAnswer(const QByteArray &answer);

    ConfigViewModel *viewModel = nullptr;
    QMetaObject::Connection followed;
    QList<ConfigureRow *> rows;
    const bool editingEnabled;
};

} // namespace Pages
