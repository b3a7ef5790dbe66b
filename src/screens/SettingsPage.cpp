/*
 * Runs the settings page's actions: saving the application log through a dialog, opening a mail
 * link, and switching between the basic and the advanced configuration level. A level change ends
 * in basicPath or advancedPath, which bring the stored setting, the log and the menu in line with
 * the page's switch. When a password is needed, the switch shows on while a chain of prompt
 * coroutines decides, and checkingPassword holds further level changes back until that chain ends.
 * Slow work runs on pool threads, so the page may be gone when a coroutine resumes.
 */
#include "screens/SettingsPage.h"

#include "core/IDialogs.h"
#include "core/Logging.h"
#include "core/ServiceRegistry.h"
#include "core/Toast.h"
#include "screens/App.h"
#include "screens/MainPage.h"
#include "screens/PasswordHash.h"
#include "screens/SettingsViewModel.h"
#include "screens/SharedObjects.h"
#include "storage/BackgroundWork.h"
#include "storage/IDesktop.h"
#include "storage/IFileHandling.h"

#include <QFile>
#include <QPointer>
#include <QScopeGuard>
#include <QThreadPool>
#include <QUrl>
#include <stdexcept>

namespace Pages {
namespace {

const QString BasicLine = QStringLiteral("User changed configuration level to Basic");
const QString AdvancedLine = QStringLiteral("User changed configuration level to Advanced");

// The whole application log, read on a worker thread: it grows for as long as the application is used.
QCoro::Task<QString> readApplicationLog()
{
    const QFuture<QString> reading = RunInBackground(*QThreadPool::globalInstance(), [] {
        QFile file(Logging::LogFilePath());
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(file.errorString().toStdString());
        const QByteArray bytes = file.readAll();
        // readAll returns whatever it got before an error, so only this check tells a broken read
        // from a complete log.
        if (file.error() != QFileDevice::NoError)
            throw std::runtime_error(file.errorString().toStdString());
        return QString::fromUtf8(bytes);
    });
    co_return co_await reading;
}

// The salted hash takes about half a second: computed on a worker thread, the window keeps drawing.
QCoro::Task<bool> isPassword(QString stored, QString typed)
{
    // Both strings are captured by value, so the worker never reads the coroutine's own
    // parameters.
    const QFuture<bool> checking = RunInBackground(
        *QThreadPool::globalInstance(), [stored, typed] { return PasswordHash::Matches(stored, typed); });
    co_return co_await checking;
}

QCoro::Task<std::optional<QString>> promptForPassword(QString message)
{
    return ServiceRegistry::Get<IDialogs>().DisplayPrompt(
        QString(), std::move(message), QStringLiteral("Ok"), QStringLiteral("Cancel"), QString(), true);
}

void showAdvancedMenu(bool show)
{
    App::Current().MainPage().masterPage()->ShowAdvancedMenu(show);
}

// The settings, the log and the menu: what the advanced mode is beyond the page's switch.
void advancedPath()
{
    GlobalValues::Settings->setAdvancedConfig(true);
    Logging::WriteToLogs(AdvancedLine);
    showAdvancedMenu(true);
}

// The desktop's launcher reports whether a program took the link; without a mail client the user
// learns where to write.
QCoro::Task<void> sendEmail()
{
    const QUrl link(QStringLiteral("mailto:") + GlobalValues::Email());
    if (co_await ServiceRegistry::Get<IDesktop>().Launch(link)) {
        const QString notice = QStringLiteral("Send Email from Email Client");
        Logging::WriteToLogs(notice);
        Toast::ShowToast(QStringLiteral("Success"), notice);
        co_return;
    }
    const QString failure
        = QStringLiteral("No mail client could be opened. Please write to %1.").arg(GlobalValues::Email());
    Logging::WriteToLogs(failure);
    Toast::ShowToast(QStringLiteral("failure"), failure);
}

} // namespace

// The other two initialisers read m_ViewModel, so it has to be declared before them in the class.
SettingsPage::SettingsPage()
    : m_ViewModel(GlobalValues::Settings)
    , advancedSwitch(m_ViewModel->AdvancedConfig())
    , _passwordNeeded(m_ViewModel->AdminPassword() != SettingsViewModel::NoPasswordSentinel)
{
}

void SettingsPage::DownloadLogs()
{
    Start(downloadLogs());
}

QCoro::Task<void> SettingsPage::downloadLogs()
{
    try {
        const QString log = co_await Step(readApplicationLog());
        co_await Step(ServiceRegistry::Get<IFileHandling>().SaveApplicationLogs(
            log, QStringLiteral("txt"), QStringLiteral("ApplicationLogs")));
    } catch (const PageGone &) {
        // Passed on before the general handler, so leaving the page is not reported as a failed
        // log download.
        throw;
    } catch (const std::exception &error) {
        Logging::WriteToLogs(QStringLiteral("No Logs File Found: ") + QString::fromUtf8(error.what()));
        Toast::ShowToast(QStringLiteral("warning"), QStringLiteral("No Logs File Found"));
    }
}

void SettingsPage::ThemeChanged()
{
    const QString notice = QStringLiteral("Theme will be changed after application restart");
    Logging::WriteToLogs(notice);
    Toast::ShowToast(QStringLiteral("warning"), notice);
}

void SettingsPage::SendEmail()
{
    Start(sendEmail());
}

void SettingsPage::OnConfigurationLevelChanged(bool Value)
{
    if (checkingPassword) {
        // The switch goes back to what it showed; the check decides.
        emit AdvancedSwitchChanged();
        return;
    }
    levelChanged(Value);
}

void SettingsPage::levelChanged(bool Value)
{
    // The switch follows at once, even when a password is still to be asked for; the stored
    // setting stays as it is until checkTyped finds a match.
    setAdvancedSwitch(Value);
    if (!Value) {
        basicPath();
    } else if (!passwordNeeded()) {
        advancedPath();
    } else {
        // Set before the coroutine starts, so a second toggle cannot open a second prompt.
        setCheckingPassword(true);
        Start(askForPassword());
    }
}

QCoro::Task<void> SettingsPage::askForPassword()
{
    // Declared before the guard, which keeps a reference to it: locals are destroyed in reverse
    // order, so the flag is still alive when the guard reads it.
    bool handedOver = false;
    const auto ended = endOfCheck(handedOver);
    const std::optional<QString> typed = co_await Step(
        promptForPassword(QStringLiteral("Please enter password to enable advanced configuration.")));
    if (!typed) {
        turnSwitchOff();
        basicPath();
        co_return;
    }
    if (co_await checkTyped(*typed))
        co_return;
    Logging::WriteToLogs(
        QStringLiteral("User entered wrong password attempting to change configuration level to Advanced"));
    // Keeps checkingPassword set across the change of coroutine. With one wrong password and then
    // the right one, this guard does nothing and the one in ShowWrongPasswordDialogue clears it.
    handedOver = true;
    Start(ShowWrongPasswordDialogue());
}

QCoro::Task<void> SettingsPage::ShowWrongPasswordDialogue()
{
    bool handedOver = false;
    const auto ended = endOfCheck(handedOver);
    const std::optional<QString> typed = co_await Step(promptForPassword(QStringLiteral("Wrong password.")));
    if (!typed) {
        ViewModel()->setAdvancedConfig(false);
        turnSwitchOff();
        Logging::WriteToLogs(
            QStringLiteral("User closed password dialogue. Set configuration level to Basic"));
        showAdvancedMenu(false);
        co_return;
    }
    if (co_await checkTyped(*typed))
        co_return;
    // Each further wrong password starts a new coroutine in the same way, so the check ends only
    // with a match, a cancelled prompt or the page going away.
    handedOver = true;
    Start(ShowWrongPasswordDialogue());
}

// The returned guard runs on every way out of the caller, exceptions included. It reads the flag
// only then, so a hand-over noted late still counts, and the QPointer is null once the page is
// deleted.
QScopeGuard<std::function<void()>> SettingsPage::endOfCheck(const bool &handedOver)
{
    return qScopeGuard(std::function<void()>([page = QPointer<SettingsPage>(this), &handedOver] {
        if (!handedOver && page)
            page->setCheckingPassword(false);
    }));
}

QCoro::Task<bool> SettingsPage::checkTyped(QString typed)
{
    // The page object may be deleted while the check runs: nothing of it is touched unless it is
    // still shown.
    const QPointer<SettingsPage> page(this);
    // Read before the wait, because the page's members may no longer exist after it.
    const QString stored = ViewModel()->AdminPassword();
    const bool match = co_await isPassword(stored, std::move(typed));
    const bool shown = page && !page->IsGone();
    if (match) {
        advancedPath();
        if (shown)
            page->setAdvancedSwitch(true);
    }
    // A correct password has taken effect by now even without the page. The exception keeps the
    // callers from going on to use page members.
    if (!shown)
        throw PageGone();
    co_return match;
}

void SettingsPage::basicPath()
{
    ViewModel()->setAdvancedConfig(false);
    Logging::WriteToLogs(BasicLine);
    showAdvancedMenu(false);
}

void SettingsPage::turnSwitchOff()
{
    if (!advancedSwitch)
        return;
    // Goes through levelChanged, so the setting, the log and the menu follow the switch; a switch
    // already off changes nothing.
    levelChanged(false);
}

void SettingsPage::setAdvancedSwitch(bool on)
{
    advancedSwitch = on;
    emit AdvancedSwitchChanged();
}

void SettingsPage::setCheckingPassword(bool checking)
{
    checkingPassword = checking;
    emit CheckingPasswordChanged();
}

} // namespace Pages
