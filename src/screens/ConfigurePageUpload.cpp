/*
 * Sends the edited configuration to the robot and accepts it when the record that comes back
 * equals the one sent. The steps run in a fixed order: check the entries, settle on a named mode,
 * look up the stored "Latest" entry, write the mode if it differs, then write the configuration. A
 * step that fails ends the upload before the next one starts. Robot answers are decoded in one
 * place that returns null for anything unreadable. The database entry is saved last, after the
 * robot has confirmed the values.
 */
#include "core/ErrorText.h"
#include "core/IDialogs.h"
#include "core/Logging.h"
#include "core/ServiceRegistry.h"
#include "core/Toast.h"
#include "link/BluetoothCommunication.h"
#include "link/DataOverhead.h"
#include "screens/App.h"
#include "screens/ConfigViewModel.h"
#include "screens/ConfigurePage.h"
#include "screens/RobotAction.h"
#include "screens/SettingsViewModel.h"
#include "screens/SharedObjects.h"
#include "storage/WEXADatabase.h"

#include <stdexcept>

// The upload of the edited configuration: the mode alone when it changed, then the whole
// configuration, the robot's answer shown and compared, and what was sent kept as "Latest".

namespace Pages {
namespace {

// Used both to find the stored entry and to name the new one; ConfigurePage::resetConfiguration
// searches for the same word, so the two must change together.
const QString LatestName = QStringLiteral("Latest");

QByteArray writePacket(const Payloads::Read::OperatingConfig &config, bool modeOnly)
{
    // The last two flags are opposites: a mode write passes false, true and a full write passes
    // true, false.
    return DataOverhead::WrapDataOverHead(true, MessageType::Operating_Config,
        Payloads::Write::OperatingConfig(config, false, false, !modeOnly, modeOnly));
}

} // namespace

QCoro::Task<void> ConfigurePage::uploadConfiguration()
{
    // Held until the coroutine ends, so it also spans the dialogs below.
    const auto action = RobotAction::TryBegin();
    if (!action)
        co_return;
    if (co_await Step(UserInputHasErrors()))
        co_return;
    if (!co_await Step(uploadNamedMode()))
        co_return;
    const auto busy
        = ServiceRegistry::Get<IDialogs>().ShowBusy(QStringLiteral("Uploading Configurations..."));
    // Looked up before anything is written, so a database that fails leaves the robot as it was.
    const std::optional<DatabaseOperatingConfig> latest
        = co_await Step(App::Database().GetConfigByNameAsync(LatestName));
    // Copied after uploadNamedMode, which may have changed the mode in the edited record, so the
    // entry to be saved carries the mode that is uploaded.
    DatabaseOperatingConfig ToSave(*viewModel->NewOptConfig()->OptConfig());
    ToSave.Name = LatestName;
    ToSave.Id = latest ? latest->Id : 0;
    // If the robot's record says STARTUP and the edited one BASIC_MODE, the mode is written first;
    // with equal modes this step is left out.
    if (viewModel->OldOptConfig()->OptConfig()->OperationModeCurrent
        != viewModel->NewOptConfig()->OptConfig()->OperationModeCurrent) {
        // Without a readable answer to the mode write, the configuration itself is not sent.
        const bool answered = co_await Step(UpdateOperatingMode());
        if (!answered)
            co_return;
    }
    co_await Step(UpdateConfigurations(std::move(ToSave)));
}

QCoro::Task<bool> ConfigurePage::uploadNamedMode()
{
    const OperatingMode edited = viewModel->NewOptConfig()->OptConfig()->OperationModeCurrent;
    if (!ConfigViewModel::GetStringFromOperationMode(edited).isNull())
        co_return true;
    const QString chosen = co_await Step(ServiceRegistry::Get<IDialogs>().DisplayActionSheet(
        QStringLiteral("The robot reported %1. Please select the operating mode to upload:")
            .arg(ConfigViewModel::ModeText(edited)),
        QStringLiteral("Cancel"), QString(), viewModel->ListOfModes()));
    // Testing for a listed name covers the Cancel caption, a blank answer and any other text in
    // one condition.
    if (!viewModel->ListOfModes().contains(chosen)) {
        Logging::WriteToLogs(QStringLiteral("Upload cancelled: no operating mode was selected for %1.")
                                 .arg(ConfigViewModel::ModeText(edited)));
        co_return false;
    }
    // Writes the mode into the edited record, from which the packets are built. The name was just
    // found in the list, so it does not fall back to STARTUP.
    viewModel->setSelectedItem(chosen);
    co_return true;
}

QCoro::Task<bool> ConfigurePage::UpdateOperatingMode()
{
    const QByteArray answer = co_await Step(BluetoothCommunication::SendPacketAndWaitForReply(
        writePacket(*viewModel->NewOptConfig()->OptConfig(), true)));
    if (answer.isEmpty())
        co_return false;
    const std::shared_ptr<Payloads::Read::OperatingConfig> config = decodeOperatingConfig(answer);
    if (!config) {
        // The current column keeps the record it had; the configuration is not written after an
        // answer nobody can read.
        reportUndecodedAnswer(answer);
        co_return false;
    }
    // The existing view gets the new record, which the model's setter does not notice; the next
    // call announces it.
    viewModel->OldOptConfig()->setOptConfig(config);
    viewModel->OldOptConfigChanged();
    GlobalValues::Config->OldOptConfig()->setOptConfig(config);
    co_return true;
}

QCoro::Task<void> ConfigurePage::UpdateConfigurations(DatabaseOperatingConfig ToSave)
{
    // Holding this pointer keeps the sent record alive and the later comparison on it, even if the
    // edited view is given another record during the waits.
    const std::shared_ptr<const Payloads::Read::OperatingConfig> sent
        = viewModel->NewOptConfig()->OptConfig();
    const QByteArray DataPacket = writePacket(*sent, false);
    const QByteArray ReceivedDataPacket
        = co_await Step(BluetoothCommunication::SendPacketAndWaitForReply(DataPacket));
    co_await Step(BluetoothCommunication::SendPacketAndWaitForReply(DataPacket));
    if (ReceivedDataPacket.isEmpty()) {
        Toast::ShowToast(QStringLiteral("failure"), QStringLiteral("The Robot isn't responding."));
        Logging::WriteToLogs(QStringLiteral("Failed to write operating configuration to robot."));
        co_return;
    }
    const std::shared_ptr<Payloads::Read::OperatingConfig> reported
        = decodeOperatingConfig(ReceivedDataPacket);
    if (!reported) {
        reportUndecodedAnswer(ReceivedDataPacket);
        co_return;
    }
    // Shown before the comparison, so after a mismatch the user sees what the robot reported
    // beside what was edited.
    viewModel->setOldOptConfig(
        std::make_unique<OperatingConfigView>(reported, GlobalValues::Settings->DepthUnit()));
    // A mismatch returns before the save below, so the stored "Latest" entry keeps its earlier
    // values.
    if (!reported->Equals(sent.get())) {
        Toast::ShowToast(QStringLiteral("failure"), QStringLiteral("Configuration update failure"));
        Logging::WriteToLogs(
            QStringLiteral("Unit returned a configuration that is not equal to 'NewConfig'"));
        co_return;
    }
    viewModel->OldOptConfigChanged();
    GlobalValues::Config->OldOptConfig()->setOptConfig(reported);
    Toast::ShowToast(QStringLiteral("success"), QStringLiteral("Configuration updated"));
    Logging::WriteToLogs(QStringLiteral("Successfully updated robot operating configuration."));
    Logging::WriteToLogs(QStringLiteral("New configuration:\n") + viewModel->OldOptConfig()->ToString());
    // Starts at 0 so that an exception from the save ends in the same failure branch as a result
    // other than 1.
    int32_t saved = 0;
    try {
        saved = co_await Step(App::Database().SaveConfigAsync(std::move(ToSave)));
    } catch (const PageGone &) {
        throw;
    } catch (const std::exception &error) {
        // Caught here and not left to reportingFailure, which would tell the user that the upload
        // failed although the robot has already confirmed it.
        Logging::WriteToLogs(ErrorText::Full(error));
    }
    if (saved == 1) {
        Logging::WriteToLogs(QStringLiteral("Saved latest configuration to database."));
    } else {
        Toast::ShowToast(QStringLiteral("failure"), QStringLiteral("Failed to save Configuration"));
        Logging::WriteToLogs(QStringLiteral("Failed to save latest configuration to database."));
    }
}

std::shared_ptr<Payloads::Read::OperatingConfig> ConfigurePage::decodeOperatingConfig(
    const QByteArray &answer)
{
    try {
        const PayloadRecord record = DataOverhead::UnWrapDataOverHead(answer);
        // The record is copied out because the decoded variant is a local that ends with this
        // block.
        if (const auto *config = std::get_if<Payloads::Read::OperatingConfig>(&record))
            return std::make_shared<Payloads::Read::OperatingConfig>(*config);
    } catch (const std::exception &error) {
        // A payload too short for its record: no record either.
        Logging::WriteToLogs(ErrorText::Full(error));
    }
    // Reached both for another kind of record and after a decoding error, so callers need just one
    // null test.
    return nullptr;
}

void ConfigurePage::reportUndecodedAnswer(const QByteArray &answer)
{
    Toast::ShowToast(QStringLiteral("failure"), QStringLiteral("Configuration update failure"));
    Logging::WriteToLogs(QStringLiteral("Casting of ReceivedData to OperatingConfig returned null"));
    // The raw bytes are logged as hex pairs: the bytes 10 and 255 appear as "0A-FF".
    Logging::WriteToLogs(QStringLiteral("Trying to cast: ") + QString::fromLatin1(answer.toHex('-').toUpper())
        + QStringLiteral(" to device config"));
}

} // namespace Pages
