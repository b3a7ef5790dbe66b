#pragma once

#include "screens/PageObject.h"
#include "screens/SettingsViewModel.h"

#include <QScopeGuard>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <qcoro/qcorotask.h>

namespace Pages {

// The settings page: automatic erase after a download, a copy of the application log, the theme for
// the next start, the advanced mode behind its password, and a mail to support. It edits the
// settings in memory only; they reach the file when the application goes to sleep.
class SettingsPage : public PageObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(SettingsPageLogic)
    QML_UNCREATABLE("the shell creates the page objects")
    Q_PROPERTY(SettingsViewModel *ViewModel READ ViewModel CONSTANT)
    Q_PROPERTY(bool passwordNeeded READ passwordNeeded CONSTANT)
    // The advanced-mode switch: set once from the settings, then by the user and by the handlers.
    Q_PROPERTY(bool AdvancedSwitch READ AdvancedSwitch NOTIFY AdvancedSwitchChanged)
    // A password prompt or check runs: the switch waits for its outcome.
    Q_PROPERTY(bool CheckingPassword READ CheckingPassword NOTIFY CheckingPasswordChanged)

public:
    SettingsPage();

    SettingsViewModel *ViewModel() const { return m_ViewModel; }
    bool passwordNeeded() const { return _passwordNeeded; }
    bool AdvancedSwitch() const { return advancedSwitch; }
    bool CheckingPassword() const { return checkingPassword; }

    Q_INVOKABLE void DownloadLogs();
    Q_INVOKABLE void ThemeChanged();
    // The user turned the advanced-mode switch to Value; ignored while a password is checked.
    Q_INVOKABLE void OnConfigurationLevelChanged(bool Value);
    Q_INVOKABLE void SendEmail();

signals:
    void AdvancedSwitchChanged();
    void CheckingPasswordChanged();

private:
    QCoro::Task<void> downloadLogs();
    QCoro::Task<void> askForPassword();
    // The repeated prompt after a wrong password, until the right one or "Cancel".
    QCoro::Task<void> ShowWrongPasswordDialogue();
    // The password typed and confirmed: the check runs to its end also when the page is left
    // meanwhile, and a match turns advanced mode on; a page that is still shown shows the outcome.
    QCoro::Task<bool> checkTyped(QString typed);

    // Ends the password check when the prompt's handler ends, unless it handed the check over to
    // the next prompt.
    QScopeGuard<std::function<void()>> endOfCheck(const bool &handedOver);
    void levelChanged(bool Value);
    void basicPath();
    // Like a user's toggle, turning the switch off runs the toggle handler for the off state at once.
    void turnSwitchOff();
    void setAdvancedSwitch(bool on);
    void setCheckingPassword(bool checking);

    SettingsViewModel *m_ViewModel;
    bool advancedSwitch;
    bool checkingPassword = false;
    bool _passwordNeeded;
};

} // namespace Pages
