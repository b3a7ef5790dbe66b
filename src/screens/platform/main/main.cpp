#include "link/IDialogs.h"
#include "link/platform/BluetoothLinux.h"
#include "link/ServiceRegistry.h"
#include "screens/App.h"
#include "screens/DialogHost.h"
#include "screens/Failures.h"
#include "screens/IFileAccess.h"
#include "screens/platform/FileAccessLinux.h"
#include "screens/platform/WexaApplication.h"

#include <QTimer>
#include <memory>

namespace {

// Every platform service the shared code looks up, registered once before the application object
// exists.
void RegisterPlatformServices(const std::shared_ptr<DialogHost> &dialogs)
{
    ServiceRegistry::Register<IDialogs>(dialogs);
    ServiceRegistry::Register<IFileAccess>(std::make_shared<FileAccessLinux>());
    ServiceRegistry::Register<IBluetooth>(std::make_shared<BluetoothLinux>());
}

} // namespace

int main(int argc, char **argv)
{
    WexaApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("WEXA"));

    const auto dialogs = std::make_shared<DialogHost>();
    RegisterPlatformServices(dialogs);

    App app;
    dialogs->Attach(app.Window());
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &app, &App::OnSleep);
    QTimer::singleShot(0, &app, [&app] { Failures::StartHandler(app.OnStart()); });
    return QApplication::exec();
}
