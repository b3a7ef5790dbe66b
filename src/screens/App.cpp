/*
 * Builds the objects that the pages share through GlobalValues, then loads the QML shell on top of
 * them, and takes both down in the opposite order. App owns most of these objects while
 * GlobalValues holds plain pointers to them, so construction fills the pointers before the shell
 * loads and destruction clears them before the objects die. Once running, the start checks talk to
 * the user through dialogs one after the other, and the sleep handler works through steps that
 * fail independently.
 */
#include "screens/App.h"

#include "core/IDialogs.h"
#include "core/Logging.h"
#include "core/ServiceRegistry.h"
#include "link/IBluetooth.h"
#include "screens/ConfigViewModel.h"
#include "screens/ConnectionNotifierViewModel.h"
#include "screens/Failures.h"
#include "screens/InfoViewModel.h"
#include "screens/MainPage.h"
#include "screens/SettingsViewModel.h"
#include "screens/SharedObjects.h"
#include "screens/Themes.h"
#include "storage/IFileHandling.h"
#include "storage/WEXADatabase.h"

#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickWindow>
#include <functional>
#include <stdexcept>

std::unique_ptr<WEXADatabase> App::database;
App *App::current = nullptr;

App::App()
    : engine(std::make_unique<QQmlApplicationEngine>())
{
    // The screens' own QML module lies in the resources. The shell's QML starts compiling on the
    // engine's loader thread now, while the steps before the shell run; loading it then waits for it.
    engine->addImportPath(QStringLiteral("qrc:/"));
    const QUrl shellUrl(QStringLiteral("qrc:/Wexa/AppWindow.qml"));
    // Held until the constructor ends, so the compilation is still under way or finished when the
    // engine loads the same address below.
    const QQmlComponent compiling(engine.get(), shellUrl, QQmlComponent::Asynchronous);

    // Must come first: the ConfigViewModel built below takes its depth unit from this pointer and
    // would get an empty unit without it, and the theme is chosen from it as well.
    GlobalValues::Settings = &SettingsViewModel::Instance();
    info = std::make_unique<InfoViewModel>();
    GlobalValues::Info = info.get();
    GlobalValues::KeepConfig(std::make_unique<ConfigViewModel>());
    theme = SettingsViewModel::GetThemeFromString(GlobalValues::Settings->SelectedTheme());
    // Every page needs colours; a settings file naming no known theme gets the default one.
    if (!theme)
        theme = std::make_unique<DefaultTheme>();
    GlobalValues::CurrentTheme = theme.get();
    notifier = std::make_unique<ConnectionNotifierViewModel>();
    GlobalValues::Notifier = notifier.get();
    GlobalValues::ConnectedDeviceName = QStringLiteral("None");
    GlobalValues::IsConnected = false;
    GlobalValues::firmwareUpdate = false;
    GlobalValues::MaxRetries = 5;
    Logging::WriteToLogs(QStringLiteral("\n\nApplication started. ") + Identity());

    // Set before the main page is built, so code that runs during its construction can already
    // call Current(). MainPage() is usable only after the next assignment.
    current = this;
    mainPage = std::make_unique<Pages::MainPage>();
    // Must precede load(), which hands these properties to the root object as it is created. QML
    // gets a plain pointer; mainPage keeps the ownership.
    engine->setInitialProperties({ { QStringLiteral("shell"), QVariant::fromValue(mainPage.get()) } });
    engine->load(shellUrl);
    // QML that fails to load leaves no root object, and a root that is not a window is of no use
    // either. The condition also stores the window, which belongs to the engine and not to App.
    if (engine->rootObjects().isEmpty()
        || !(window = qobject_cast<QQuickWindow *>(engine->rootObjects().first())))
        throw std::runtime_error("the navigation shell did not load");
}

// The explicit reset of the engine matters: members are destroyed in reverse order of declaration,
// which would take the main page and the view models away while QML still pointed at them.
App::~App()
{
    // The pages go first: they are bound to the shared objects.
    engine.reset();
    current = nullptr;
    // The pointers are cleared while their objects still live, since the members are destroyed
    // after this body. Settings is left alone because App does not own that instance.
    GlobalValues::Notifier = nullptr;
    GlobalValues::CurrentTheme = nullptr;
    GlobalValues::KeepConfig(nullptr);
    GlobalValues::Info = nullptr;
    // While Qt still runs: the database's worker finishes its queries first.
    database.reset();
}

// WEXA_VERSION has to be defined as a quoted string, since QStringLiteral accepts only a literal.
QString App::Version()
{
    return QStringLiteral(WEXA_VERSION);
}

QString App::Identity()
{
    return QCoreApplication::applicationName() + QStringLiteral(", Version=") + Version();
}

App &App::Current()
{
    if (!current)
        throw std::logic_error("there is no application object");
    return *current;
}

WEXADatabase &App::Database()
{
    // The pointer alone tells whether the database exists, so a call after the destructor's reset
    // would create another one.
    if (!database)
        database = std::make_unique<WEXADatabase>();
    return *database;
}

// The checks run in sequence so that their dialogs do not overlap: Bluetooth is looked at after
// the user has finished with the file access dialogs. Its result is not needed here.
QCoro::Task<void> App::OnStart()
{
    co_await CheckFilePermissions();
    co_await CheckBtAdaptor();
}

void App::OnSleep()
{
    // The services are looked up inside the steps, so a failing lookup is caught like a failing
    // call and the remaining steps still run.
    const std::function<void()> steps[] = {
        [] { ServiceRegistry::Get<IBluetooth>().ClosePort(); },
        [] { ServiceRegistry::Get<IBluetooth>().StopDeviceWatcher(); },
        [] { GlobalValues::Settings->SaveSettings(); },
    };
    for (const auto &step : steps) {
        try {
            step();
        } catch (...) {
            Failures::ReportUnhandled(std::current_exception());
        }
    }
}

QCoro::Task<void> App::CheckFilePermissions()
{
    if (co_await ServiceRegistry::Get<IFileHandling>().TryAccessFolderAsync(
            GlobalValues::Settings->DownloadsPath())) {
        Logging::WriteToLogs(QStringLiteral("Application has access to filesystem."));
        co_return;
    }
    Logging::WriteToLogs(QStringLiteral("Application does not have access to filesystem."));
    const bool ok
        = co_await ServiceRegistry::Get<IDialogs>().DisplayConfirm(QStringLiteral("File system access"),
            QStringLiteral(
                "Please give this application permission to access file system in order to save log files "
                "from the robot. \nApplication settings window will now open. \nNote! The application will "
                "quit once a setting is changed."),
            QStringLiteral("Ok"), QStringLiteral("Cancel"));
    // Declining leaves the application running without folder access. Accepting opens the system
    // settings, and access is not tested again in this call.
    if (!ok)
        co_return;
    co_await ServiceRegistry::Get<IFileHandling>().LaunchApplicationSettings();
    co_await ServiceRegistry::Get<IDialogs>().DisplayAlert(QString(),
        QStringLiteral(
            "Please give this app the File System permission in the Settings app which has now opened."),
        QStringLiteral("Ok"));
}

QCoro::Task<bool> App::CheckBtAdaptor()
{
    if (co_await ServiceRegistry::Get<IBluetooth>().CheckBtAdaptor()) {
        Logging::WriteToLogs(QStringLiteral("Bluetooth adapter found."));
        co_return true;
    }
    co_await ServiceRegistry::Get<IDialogs>().DisplayAlert(QStringLiteral("Bluetooth settings"),
        QStringLiteral("Please turn on bluetooth in settings.\n Bluetooth settings will open."),
        QStringLiteral("Ok"));
    Logging::WriteToLogs(QStringLiteral("Bluetooth adapter not found."));
    // The result describes the adapter as found at the start: it stays false even if the user
    // turns Bluetooth on in the settings opened here.
    co_await ServiceRegistry::Get<IBluetooth>().LaunchBluetoothSettings();
    // Through a variable: g++ 12 leaks this coroutine's frame when it returns the literal here.
    const bool found = false;
    co_return found;
}
