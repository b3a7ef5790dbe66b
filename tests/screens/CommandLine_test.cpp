/*
 * Runs the built program as a child process and checks what it prints for its help and version
 * options, then searches the program file itself for the initial password. The option tests go
 * through one helper, which hands over a changed environment and gives back the exit code and the
 * printed text, with a temporary folder as the data folder.
 */
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Answer {
    int exitCode = -1;
    QString output;
};

// The program's answer to the arguments, with no display to show a window on.
Answer run(const QStringList &arguments, const QString &dataHome)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    // With xcb asked for and no display to connect to, a run that tried to open the interface
    // would fail, so exit code 0 also shows that the option is answered before that.
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("XDG_DATA_HOME", dataHome);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(WEXA_CONFIG_PROGRAM, arguments);
    // A program that cannot start or takes over 30 seconds fails here, and the QProcess destructor
    // kills one still running.
    EXPECT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    return { program.exitCode(), QString::fromLocal8Bit(program.readAllStandardOutput()) };
}

TEST(CommandLine, HelpSaysHowToStartAndWhatIsReadAndWrittenWhere)
{
    const QTemporaryDir data;
    for (const char *option : { "--help", "-h" }) {
        SCOPED_TRACE(option);
        const Answer answer = run({ option }, data.path());
        EXPECT_EQ(answer.exitCode, 0);
        for (const QString &part : { QString("Usage: wexa-config"), QString("scripts/run"),
                 QString("mock BlueZ on a private D-Bus bus"), data.path() + "/WEXA/settings.txt",
                 data.path() + "/WEXA/WEXA.db", data.path() + "/WEXA/WEXA_Application_Logs.txt",
                 QString("_Sensor_Data.csv"), QString("--version") })
            EXPECT_TRUE(answer.output.contains(part)) << part.toStdString() << "\n"
                                                      << answer.output.toStdString();
    }
}

TEST(CommandLine, VersionPrintsTheVersion)
{
    const QTemporaryDir data;
    for (const char *option : { "--version", "-v" }) {
        SCOPED_TRACE(option);
        const Answer answer = run({ option }, data.path());
        EXPECT_EQ(answer.exitCode, 0);
        EXPECT_EQ(answer.output, "wexa-config " WEXA_PROJECT_VERSION "\n");
    }
}

// The program keeps the initial password only as its salted record: neither its bytes nor the UTF-16
// text a string literal would hold are anywhere in the file.
TEST(CommandLine, TheProgramHoldsNoClearInitialPassword)
{
    QFile program(WEXA_CONFIG_PROGRAM);
    ASSERT_TRUE(program.open(QIODevice::ReadOnly));
    const QByteArray content = program.readAll();
    const QString password = QStringLiteral(WEXA_INITIAL_ADMIN_PASSWORD);
    // Two bytes for each UTF-16 unit, in this machine's byte order: a password of 5 units gives 10
    // bytes to search for.
    const QByteArray utf16(reinterpret_cast<const char *>(password.utf16()), password.size() * 2);
    EXPECT_FALSE(content.contains(password.toUtf8()));
    EXPECT_FALSE(content.contains(utf16));
}

} // namespace
