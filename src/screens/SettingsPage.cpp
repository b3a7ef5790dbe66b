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
        if (file.error() != QFileDevice::NoError)
            throw std::runtime_error(file.errorString().toStdString());
        return QString::fromUtf8(bytes);
    });
    co_return co_await reading;
}

// The salted hash takes about half a second: computed on a worker thread, the window keeps drawing.
QCoro::Task<bool> isPassword(QString stored, QString typed)
{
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

} // namespace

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
    // The desktop's launcher both tells whether it can open the link and opens it.
    if (!ServiceRegistry::Get<IDesktop>().Launch(QUrl(QStringLiteral("mailto:") + GlobalValues::Email())))
        return;
    const QString notice = QStringLiteral("Send Email from Email Client");
    Logging::WriteToLogs(notice);
    Toast::ShowToast(QStringLiteral("Success"), notice);
}

void SettingsPage::OnConfigurationLevelChanged(bool Value)
{
    setAdvancedSwitch(Value);
    if (!Value)
        basicPath();
    else if (!passwordNeeded())
        advancedPath();
    else
        Start(askForPassword());
}

QCoro::Task<void> SettingsPage::askForPassword()
{
    const std::optional<QString> typed = co_await Step(
        promptForPassword(QStringLiteral("Please enter password to enable advanced configuration.")));
    if (!typed) {
        turnSwitchOff();
        basicPath();
        co_return;
    }
    if (co_await Step(isPassword(ViewModel()->AdminPassword(), *typed))) {
        advancedPath();
        co_return;
    }
    Logging::WriteToLogs(
        QStringLiteral("User entered wrong password attempting to change configuration level to Advanced"));
    Start(ShowWrongPasswordDialogue());
}

QCoro::Task<void> SettingsPage::ShowWrongPasswordDialogue()
{
    const std::optional<QString> typed = co_await Step(promptForPassword(QStringLiteral("Wrong password.")));
    if (!typed) {
        ViewModel()->setAdvancedConfig(false);
        turnSwitchOff();
        Logging::WriteToLogs(
            QStringLiteral("User closed password dialogue. Set configuration level to Basic"));
        showAdvancedMenu(false);
        co_return;
    }
    if (co_await Step(isPassword(ViewModel()->AdminPassword(), *typed)))
        advancedPath();
    else
        Start(ShowWrongPasswordDialogue());
}

void SettingsPage::basicPath()
{
    ViewModel()->setAdvancedConfig(false);
    Logging::WriteToLogs(BasicLine);
    showAdvancedMenu(false);
}

void SettingsPage::advancedPath()
{
    ViewModel()->setAdvancedConfig(true);
    Logging::WriteToLogs(AdvancedLine);
    showAdvancedMenu(true);
}

void SettingsPage::turnSwitchOff()
{
    if (!advancedSwitch)
        return;
    OnConfigurationLevelChanged(false);
}

void SettingsPage::setAdvancedSwitch(bool on)
{
    advancedSwitch = on;
    emit AdvancedSwitchChanged();
}

} // namespace Pages
