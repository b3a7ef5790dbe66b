#include "core/IDialogs.h"
#include "core/ServiceRegistry.h"
#include "link/platform/BluetoothLinux.h"
#include "screens/App.h"
#include "screens/Failures.h"
#include "screens/platform/CommandLine.h"
#include "screens/platform/DialogHost.h"
#include "screens/platform/TerminationSignals.h"
#include "screens/platform/WexaApplication.h"
#include "storage/IFileHandling.h"
#include "storage/platform/FileHandlingLinux.h"
#include "storage/platform/QtDesktop.h"

#include <QQuickWindow>
#include <memory>

namespace {

// Every platform service the shared code looks up, registered before the application object exists
// and released after it, while Qt still runs: the link's sockets and bus objects are Qt objects.
class PlatformServices {
public:
    explicit PlatformServices(const std::shared_ptr<DialogHost> &dialogs)
    {
        ServiceRegistry::Register<IDialogs>(dialogs);
        const auto desktop = std::make_shared<QtDesktop>();
        ServiceRegistry::Register<IDesktop>(desktop);
        ServiceRegistry::Register<IFileHandling>(std::make_shared<FileHandlingLinux>(desktop));
        ServiceRegistry::Register<IBluetooth>(std::make_shared<BluetoothLinux>());
    }
    PlatformServices(const PlatformServices &) = delete;
    PlatformServices &operator=(const PlatformServices &) = delete;
    ~PlatformServices()
    {
        ServiceRegistry::Unregister<IBluetooth>();
        ServiceRegistry::Unregister<IFileHandling>();
        ServiceRegistry::Unregister<IDesktop>();
        ServiceRegistry::Unregister<IDialogs>();
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("WEXA"));
    if (const std::optional<int> answered = CommandLine::Answer(argc, argv))
        return *answered;
    WexaApplication application(argc, argv);
    const TerminationSignals terminationSignals;

    const auto dialogs = std::make_shared<DialogHost>();
    const PlatformServices services(dialogs);

    App app;
    dialogs->Attach(app.Window());
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &app, &App::OnSleep);
    // The checks and their dialogs come once the shell shows, after the frame that shows it.
    QObject::connect(
        app.Window(), &QQuickWindow::frameSwapped, &app, [&app] { Failures::StartHandler(app.OnStart()); },
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
    return QApplication::exec();
}
