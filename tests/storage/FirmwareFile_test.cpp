/*
 * Drives a firmware upload from the file dialog to a simulated robot and checks what arrives there
 * and what the user is told. The fixture registers the link as the Bluetooth service, shortens
 * waiting times and writes a firmware file; each test then queues the user's pick and awaits the
 * service. A wrong pick or a refused upload ends in a toast and a false result, while a silent
 * robot or an unreadable file throws and shows no toast.
 */
#include "core/CancellationToken.h"
#include "link/GlobalValues.h"
#include "link/ReceiverLink.h"
#include "storage/StorageTestSupport.h"
#include "storage/platform/FileHandlingLinux.h"
#include "support/FakeDesktop.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace StorageTest;

namespace {

// Expected for a wrong suffix and for a cancelled dialog alike.
const QString Warning = "#FFC107: Please select a valid binary file";

class FirmwareFile : public testing::Test {
protected:
    void SetUp() override
    {
        // The time scale, the retry limit and the registered service outlive the test, so TearDown
        // has to undo all three.
        CancellationTokenSource::TimeScale = 0.001;
        GlobalValues::MaxRetries = 5;
        ServiceRegistry::Register<IBluetooth>(link);
        WriteFile(folder.filePath("fw.bin"), firmware);
    }

    void TearDown() override
    {
        ServiceRegistry::Unregister<IBluetooth>();
        GlobalValues::MaxRetries = maxRetriesBefore;
        CancellationTokenSource::TimeScale = timeScaleBefore;
    }

    // Member initializers run before SetUp, so these two hold the values from before the test
    // changed them.
    const int32_t maxRetriesBefore = GlobalValues::MaxRetries;
    const double timeScaleBefore = CancellationTokenSource::TimeScale;
    // 2103 bytes: 1500 equal ones, 600 zeros and "end". The zeros inside must not be taken for the
    // end of the data, and the text behind them shows whether the tail arrived.
    const QByteArray firmware = QByteArray(1500, '\x5A') + QByteArray(600, '\x00') + "end";
    std::shared_ptr<ReceiverLink> link = std::make_shared<ReceiverLink>();
    std::shared_ptr<FakeDesktop> desktop = std::make_shared<FakeDesktop>();
    FileHandlingLinux files { desktop };
    RegisteredDialogs dialogs;
    QTemporaryDir folder;
};

} // namespace

TEST_F(FirmwareFile, PickedFileIsUploadedUnderTheNameTheDesktopShows)
{
    desktop->openAnswers.enqueue(folder.filePath("fw.bin"));
    EXPECT_TRUE(Await(files.OpenAndSendYmodemFile()));
    EXPECT_EQ(desktop->openRequests, QStringList { ".bin" });
    EXPECT_TRUE(link->robot.Finished());
    EXPECT_EQ(link->robot.FileName(), "fw.bin");
    EXPECT_EQ(link->robot.DeclaredSize(), firmware.size());
    // YMODEM sends whole blocks and pads the last one, so the robot may hold more bytes than the
    // file. Its declared size says how many count, and the comparison is cut to that length.
    EXPECT_EQ(link->robot.ReceivedData().left(firmware.size()), firmware);
    EXPECT_EQ(dialogs->toasts(), QStringList { "#53A653: Firmware upload successful!" });
}

TEST_F(FirmwareFile, CancelledOrWrongPickSendsNothing)
{
    // Both files exist with good content, so their names alone can be the reason for the refusal:
    // the suffix has to be .bin in lower case.
    WriteFile(folder.filePath("FW.BIN"), firmware);
    WriteFile(folder.filePath("fw.hex"), firmware);
    for (const std::optional<QString> &pick : { std::optional<QString>(),
             std::optional(folder.filePath("FW.BIN")), std::optional(folder.filePath("fw.hex")) }) {
        desktop->openAnswers.enqueue(pick);
        EXPECT_FALSE(Await(files.OpenAndSendYmodemFile()));
    }
    EXPECT_TRUE(link->toRobot.isEmpty());
    EXPECT_EQ(dialogs->toasts(), QStringList(3, Warning));
}

TEST_F(FirmwareFile, RefusedUploadToastsItsFailure)
{
    // The 5 equals the MaxRetries set in SetUp. The upload then gives up with false and a toast,
    // not with an exception.
    link->robot.RefuseBlock(1, 5);
    desktop->openAnswers.enqueue(folder.filePath("fw.bin"));
    EXPECT_FALSE(Await(files.OpenAndSendYmodemFile()));
    EXPECT_EQ(dialogs->toasts(),
        QStringList { "#DC3545: Firmware upload not successful, please reboot the unit and try again" });
}

TEST_F(FirmwareFile, SilentRobotAndUnreadableFileReachTheCallerWithoutAToast)
{
    link->answeredWrites = 0;
    desktop->openAnswers.enqueue(folder.filePath("fw.bin"));
    try {
        Await(files.OpenAndSendYmodemFile());
        // Reached if the call returns at all; a silent robot has to end it with an exception.
        ADD_FAILURE() << "the upload to a silent robot ended";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "Device is not responding");
    }

    // The suffix is right, so the pick is accepted and the failure comes later as an exception.
    desktop->openAnswers.enqueue(folder.filePath("missing.bin"));
    EXPECT_THROW(Await(files.OpenAndSendYmodemFile()), std::runtime_error);
    EXPECT_TRUE(dialogs->toasts().isEmpty());
}

TEST_F(FirmwareFile, OpenFileGivesTheWholeFile)
{
    desktop->openAnswers.enqueue(folder.filePath("fw.bin"));
    EXPECT_EQ(Await(files.OpenFile()), firmware);
    // The queue is empty again, which counts as a cancelled dialog.
    EXPECT_EQ(Await(files.OpenFile()), std::nullopt);
    // No such file was written in this test, yet the result is nullopt and not an exception: the
    // suffix is judged first.
    desktop->openAnswers.enqueue(folder.filePath("fw.BIN"));
    EXPECT_EQ(Await(files.OpenFile()), std::nullopt);
    EXPECT_EQ(dialogs->toasts(), QStringList(2, Warning));
    // An empty file is a valid choice and gives an empty array, which differs from the nullopt of
    // a refused pick.
    WriteFile(folder.filePath("empty.bin"), {});
    desktop->openAnswers.enqueue(folder.filePath("empty.bin"));
    EXPECT_EQ(Await(files.OpenFile()), QByteArray());
}
