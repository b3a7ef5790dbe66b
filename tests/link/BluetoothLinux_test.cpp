/*
 * Checks the parts of the Linux link that need no BlueZ: address text, error text, serial ports
 * and the launch of the desktop's Bluetooth settings. The port tests open a pseudo terminal in
 * place of a robot, write through the link and read at the other end what arrived. The settings
 * tests swap PATH for a temporary directory of shell scripts and read back the file those scripts
 * write. GlobalValues and PATH belong to the whole process, so the code that changes them also has
 * to put the notifier and PATH back.
 */
#include "RawPtyLink.h"
#include "RecordingStrip.h"
#include "link/GlobalValues.h"
#include "link/platform/AdaptorAddress.h"
#include "link/platform/BluezCall.h"
#include "support/Await.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

TEST(BluetoothLinux, NamesItsPlatform)
{
    EXPECT_EQ(BluetoothLinux().GetPlatformName(), "Linux");
}

TEST(BluetoothLinux, AdaptorAddressIsSixLowerCaseGroups)
{
    EXPECT_EQ(FormatAdaptorAddress(0), "00:00:00:00:00:00");
    EXPECT_EQ(FormatAdaptorAddress(0x001A7DDA7113ULL), "00:1a:7d:da:71:13");
    EXPECT_EQ(FormatAdaptorAddress(0xFFFFFFFFFFFFULL), "ff:ff:ff:ff:ff:ff");
}

TEST(BluetoothLinux, AddressReadsAsHexadecimalWithoutColons)
{
    EXPECT_EQ(BluetoothLinux::MAC802DOT3("00:1A:7D:DA:71:13"), 0x001A7DDA7113ULL);
    EXPECT_EQ(BluetoothLinux::MAC802DOT3("ff:ff:ff:ff:ff:ff"), 0xFFFFFFFFFFFFULL);
    // Conversions such as std::stoull accept a minus sign and wrap, so "-1" has to be refused on
    // purpose; ":" has no digit left once its colon is gone.
    for (const char *bad : { "", "zz:00:00:00:00:00", "-1", ":" })
        EXPECT_THROW(BluetoothLinux::MAC802DOT3(bad), std::invalid_argument) << bad;
}

// What BlueZ (or another program answering in its name) says reaches logs and toasts escaped.
TEST(BluetoothLinux, BluezErrorTextIsEscaped)
{
    const Bluez::Error error(QStringLiteral("org.bluez.Error.Failed"), QStringLiteral("broken\nforged line"));
    EXPECT_STREQ(error.what(), "org.bluez.Error.Failed: broken\\nforged line");
    EXPECT_EQ(error.Name(), "org.bluez.Error.Failed");
}

TEST(BluetoothLinux, OpenedPortIsDescribedBySnapshot)
{
    PseudoTerminal robotEnd;
    BluetoothLinux link;
    const auto snapshot = link.OpenSerialPort(robotEnd.SlavePath());
    EXPECT_EQ(snapshot->InternalSerialDeviceId, robotEnd.SlavePath());
    EXPECT_EQ(snapshot->BaudRate, 115200u);
    EXPECT_TRUE(robotEnd.SlavePath().endsWith(snapshot->SerialPortName));
    EXPECT_EQ(snapshot->SerialParity, "None");
    EXPECT_EQ(snapshot->StopBits, "One");
    EXPECT_EQ(snapshot->DataBits, 8);
}

TEST(BluetoothLinux, PortThatCannotOpenThrowsAndLeavesNoLink)
{
    BluetoothLinux link;
    EXPECT_THROW(link.OpenSerialPort(QStringLiteral("/dev/no-such-robot")), std::runtime_error);
    EXPECT_FALSE(Await(link.WriteAsync("x")));
}

TEST(BluetoothLinux, OpeningAnotherPortReplacesTheFirst)
{
    RawPtyLink first;
    PseudoTerminal secondEnd;
    first.link.OpenSerialPort(secondEnd.SlavePath());
    EXPECT_TRUE(Await(first.link.WriteAsync("hello")));
    EXPECT_EQ(ReceivedAt(secondEnd, 5), "hello");
    EXPECT_TRUE(first.robotEnd.ReadAvailable().isEmpty());
}

TEST(BluetoothLinux, ClosePortResetsTheLinkStateEvenTwice)
{
    RecordingStrip strip;
    GlobalValues::Notifier = &strip;
    GlobalValues::IsConnected = true;
    GlobalValues::ConnectedDeviceName = QStringLiteral("WEXA-0042");
    RawPtyLink pty;
    // The second pass closes a port that is closed already and must find the same state.
    for (int time = 0; time < 2; ++time) {
        pty.link.ClosePort();
        EXPECT_FALSE(GlobalValues::IsConnected);
        EXPECT_EQ(GlobalValues::ConnectedDeviceName, "None");
        EXPECT_EQ(strip.name, "None");
        EXPECT_EQ(strip.colour, "#EF7070");
        EXPECT_FALSE(Await(pty.link.WriteAsync("x")));
    }
    // The strip is a local, so the global pointer to it is cleared before it goes; closing must
    // also work with no notifier set.
    GlobalValues::Notifier = nullptr;
    EXPECT_NO_THROW(pty.link.ClosePort());
}

// A PATH holding only stand-ins for desktop settings programs, each of which records how it was started.
class SettingsLauncher : public testing::Test {
protected:
    void SetUp() override
    {
        savedPath = qgetenv("PATH");
        // With the real PATH gone, a settings program installed on this computer cannot be found
        // and change the result.
        qputenv("PATH", QFile::encodeName(bin.path()));
    }
    void TearDown() override { qputenv("PATH", savedPath); }

    void install(const QString &program)
    {
        QFile script(QDir(bin.path()).filePath(program));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // Started as "gnome-control-center bluetooth", the script writes its name and arguments as
        // that same line. The shell has an absolute path and echo is built in, so the replaced
        // PATH does not stop it.
        script.write(
            QStringLiteral("#!/bin/sh\necho \"%1 $*\" > '%2'\n").arg(program, markerPath()).toUtf8());
        // Linux refuses to run a file that is still open for writing, so the script is closed
        // before anyone starts it.
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }

    QString started()
    {
        QFile marker(markerPath());
        ProcessEventsUntil([&marker] { return marker.exists(); });
        return marker.open(QIODevice::ReadOnly) ? QString::fromUtf8(marker.readAll()).trimmed() : QString();
    }

    QString markerPath() const { return QDir(bin.path()).filePath("started.txt"); }

    QTemporaryDir bin;
    QByteArray savedPath;
};

TEST_F(SettingsLauncher, FailsWhereTheDesktopHasNoBluetoothSettings)
{
    EXPECT_FALSE(Await(BluetoothLinux().LaunchBluetoothSettings()));
}

TEST_F(SettingsLauncher, OpensTheBluetoothPanelOfGnomeSettings)
{
    // Both programs are there, so this also fixes the order of preference.
    install("blueman-manager");
    install("gnome-control-center");
    EXPECT_TRUE(Await(BluetoothLinux().LaunchBluetoothSettings()));
    EXPECT_EQ(started(), "gnome-control-center bluetooth");
}

TEST_F(SettingsLauncher, FallsBackToTheBluemanManager)
{
    install("blueman-manager");
    EXPECT_TRUE(Await(BluetoothLinux().LaunchBluetoothSettings()));
    EXPECT_EQ(started(), "blueman-manager");
}

} // namespace
