// The connect page's exchanges with a connected robot: firmware-update mode, the device information
// and operating configuration, reload, erase and firmware update.

#include "core/ErrorText.h"
#include "core/IDialogs.h"
#include "core/Logging.h"
#include "core/ServiceRegistry.h"
#include "core/Toast.h"
#include "link/BluetoothCommunication.h"
#include "link/DataOverhead.h"
#include "link/DeviceCommands.h"
#include "link/IBluetooth.h"
#include "link/ReceiveDrain.h"
#include "screens/ConfigViewModel.h"
#include "screens/ConnectPage.h"
#include "screens/RobotAction.h"
#include "screens/SettingsViewModel.h"
#include "screens/SharedObjects.h"
#include "storage/IFileHandling.h"

#include <chrono>
#include <qcoro/qcorotimer.h>

namespace Pages {
namespace {

std::unique_ptr<IDialogs::BusyDialog> busy(const QString &title)
{
    return ServiceRegistry::Get<IDialogs>().ShowBusy(title);
}

void logFlushFailure(const std::exception &error)
{
    const QString message = QString::fromUtf8(error.what());
    const QString trace = ErrorText::MessageAndTrace(error).mid(message.size() + 1);
    Logging::WriteToLogs(QStringLiteral("Flushing exception : ") + message + QLatin1Char(' ') + trace);
}

} // namespace

QCoro::Task<void> ConnectPage::CheckBootloader()
{
    const ReceiveDrain::Result drained = co_await ReceiveDrain::Drain(&logFlushFailure);
    if (drained.Bytes > 0)
        Logging::WriteToLogs(QStringLiteral("CheckBootloader flushed %1 bytes.").arg(drained.Bytes));
    // The YMODEM receiver of the update mode calls for a transfer with 'C' until one starts.
    const bool inUpdateMode = drained.LastChunk.startsWith('C');
    if (inUpdateMode)
        Logging::WriteToLogs(QStringLiteral("Unit is in firmware update mode"));
    GlobalValues::firmwareUpdate = inUpdateMode;
    // The page that is shown, if any, takes the face from here; the check may have outlived its own.
    GlobalEvent::FireUpdateFWHandler(nullptr, UpdateFWEventArgs { inUpdateMode });
}

void ConnectPage::UpdateFWEventHandler(const UpdateFWEventArgs &args)
{
    m_ViewModel.setfirmwareUpdate(args.Status);
    GlobalValues::firmwareUpdate = args.Status;
}

QCoro::Task<int32_t> ConnectPage::FlushRxBuffer()
{
    const ReceiveDrain::Result drained = co_await ReceiveDrain::Drain();
    Logging::WriteToLogs(QStringLiteral("Flushed %1 bytes").arg(drained.Bytes));
    co_return drained.Bytes;
}

QCoro::Task<void> ConnectPage::ReadDeviceConfig()
{
    const auto reading = busy(QStringLiteral("Reading from WEXA..."));
    for (int attempt = 1; attempt <= ReadTries; ++attempt) {
        // A closed link has been reported where it closed; more tries would only say it again.
        if (!GlobalValues::IsConnected)
            co_return;
        try {
            if (co_await readDeviceConfigOnce())
                co_return;
        } catch (const std::exception &error) {
            Logging::WriteToLogs(
                QStringLiteral("Failed to retrieve device configuration, exception occured.\n")
                + ErrorText::Full(error));
        }
    }
    if (!GlobalValues::IsConnected)
        co_return;
    ServiceRegistry::Get<IBluetooth>().ClosePort();
    // Every page that shows the robot's state lets it go: the card hides, the list shows.
    GlobalEvent::FireLinkLostHandler(
        nullptr, LinkLostEventArgs { QStringLiteral("The Robot is not responding.") });
    Toast::ShowToast(
        QStringLiteral("failure"), QStringLiteral("The Robot is not responding. Please reconnect."));
    Logging::WriteToLogs(
        QStringLiteral("Failed to retrieve configuration. Robot is not responding, closing connection."));
}

QCoro::Task<bool> ConnectPage::readDeviceConfigOnce()
{
    Logging::WriteToLogs(QStringLiteral("Requesting device configuration from robot."));
    co_await FlushRxBuffer();
    const std::unique_ptr<InfoViewModel> read = co_await InfoViewModel::GetInfoViewModel();
    if (!read)
        co_return false;
    InfoViewModel &info = *GlobalValues::Info;
    info.setDeviceInfo(read->DeviceInfo());
    info.setSensor(read->Sensor());
    info.UpdateBatteryPercentage();
    const auto &device = info.DeviceInfo();
    if (!device)
        co_return false;
    Logging::WriteToLogs(QStringLiteral("Device Info received: ") + device->ToString()
        + QStringLiteral("\t\t\t\t Battery level: ") + info.BatteryPercentage());

    SettingsViewModel &settings = *GlobalValues::Settings;
    if (settings.LoggingFrequency != device->LoggingFreq) {
        settings.LoggingFrequency = device->LoggingFreq;
        settings.SaveSettings();
    }
    // Picks the log layout of later downloads; saved with the next save.
    settings.setLast_Connnected_Robot_Version(device->SWVersion_int);

    if (auto config = co_await ConfigViewModel::GetConfigViewModel())
        GlobalValues::KeepConfig(std::move(config));
    Logging::WriteToLogs(QStringLiteral("Received operating configuration from robot."));
    co_return true;
}

QCoro::Task<void> ConnectPage::reload()
{
    const auto action = RobotAction::TryBegin();
    if (!action)
        co_return;
    co_await Step(ReadDeviceConfig());
}

QCoro::Task<void> ConnectPage::updateFirmware()
{
    const auto action = RobotAction::TryBegin();
    if (!action)
        co_return;
    co_await Step(EnableBootloader());
    // The upload reports its own outcome.
    co_await Step(ServiceRegistry::Get<IFileHandling>().OpenAndSendYmodemFile());
    GlobalValues::firmwareUpdate = false;
    GlobalEvent::FireUpdateFWHandler(this, UpdateFWEventArgs { false });
}

QCoro::Task<void> ConnectPage::EnableBootloader()
{
    // No answer comes; whether the write went out shows in the upload that follows.
    co_await Step(BluetoothCommunication::WriteCommand(
        DataOverhead::WrapDataOverHead(true, MessageType::Device_Config, DeviceCommands::Bootloader)));
}

QCoro::Task<void> ConnectPage::eraseAndReread()
{
    const auto action = RobotAction::TryBegin();
    if (!action)
        co_return;
    // The erase cannot be undone, and "Clear" sits beside "Reload".
    if (!co_await Step(ServiceRegistry::Get<IDialogs>().DisplayConfirm(QStringLiteral("Clear sensor data"),
            QStringLiteral("Erase all sensor data on the robot? This cannot be undone."),
            QStringLiteral("Erase"), QStringLiteral("Cancel")))) {
        Logging::WriteToLogs(QStringLiteral("User kept the sensor data on the robot."));
        co_return;
    }
    co_await Step(eraseThenReread());
}

QCoro::Task<void> ConnectPage::eraseThenReread()
{
    const auto started = std::chrono::steady_clock::now();
    if (co_await DeleteLogs()) {
        const QString done = QStringLiteral("Sensor data deleted from the robot.");
        Logging::WriteToLogs(done);
        Toast::ShowToast(QStringLiteral("success"), done);
    } else if (GlobalValues::IsConnected) {
        const QString unanswered = QStringLiteral("The Robot did not answer the erase command.");
        Logging::WriteToLogs(unanswered);
        Toast::ShowToast(QStringLiteral("warning"), unanswered);
    }
    // The robot needs the time to erase before it reports its memory use again.
    const auto settled = started + std::chrono::milliseconds(EraseSettleMilliseconds);
    if (const auto now = std::chrono::steady_clock::now(); now < settled)
        co_await QCoro::sleepFor(settled - now);
    co_await ReadDeviceConfig();
}

QCoro::Task<bool> ConnectPage::DeleteLogs()
{
    const QByteArray packet = DataOverhead::WrapDataOverHead(
        true, MessageType::Device_Config, DeviceCommands::EraseFromConnectPage);
    Logging::WriteToLogs(QStringLiteral("Deleting log data on device."));
    const auto deleting = busy(QStringLiteral("Deleting Sensor Data..."));
    co_return !(co_await BluetoothCommunication::SendPacketAndWaitForReply(packet)).isEmpty();
}

} // namespace Pages
