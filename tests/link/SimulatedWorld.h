#pragma once

#include "support/Await.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDir>
#include <QFile>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QVariantMap>
#include <csignal>
#include <gtest/gtest.h>

// The simulated Bluetooth world of tools/sim-world for one test program: a private bus in place of
// the system bus and the mock BlueZ on it. Started before the program's first use of the system bus
// (Qt keeps its first connection), ended by process id.
class SimulatedWorld {
public:
    SimulatedWorld()
    {
        QProcess start;
        start.start(QStringLiteral(WEXA_SIM_WORLD_DIR "/start-world"), { QStringLiteral(WEXA_ROBOT_SIM) });
        if (!start.waitForFinished(20000) || start.exitCode() != 0)
            ADD_FAILURE() << "the simulated world did not start: "
                          << start.readAllStandardError().toStdString();
        for (const QString &line :
            QString::fromUtf8(start.readAllStandardOutput()).split(QLatin1Char('\n'))) {
            const QString value = line.section(QLatin1Char('='), 1).remove(QLatin1Char('\''));
            if (line.startsWith(QLatin1String("DBUS_SYSTEM_BUS_ADDRESS=")))
                qputenv("DBUS_SYSTEM_BUS_ADDRESS", value.toUtf8());
            else if (line.startsWith(QLatin1String("WEXA_SIM_BUS_PID=")))
                busPid = value.toInt();
            else if (line.startsWith(QLatin1String("WEXA_SIM_BLUEZ_PID=")))
                bluezPid = value.toInt();
            else if (line.startsWith(QLatin1String("WEXA_SIM_WATCH_PID=")))
                watchPid = value.toInt();
        }
    }
    ~SimulatedWorld()
    {
        settle();
        if (bluezPid > 0)
            ::kill(bluezPid, SIGTERM);
        if (busPid > 0)
            ::kill(busPid, SIGTERM);
        if (watchPid > 0)
            ::kill(watchPid, SIGTERM);
    }
    SimulatedWorld(const SimulatedWorld &) = delete;
    SimulatedWorld &operator=(const SimulatedWorld &) = delete;

    // Calls a scripting method of the world (org.wexa.SimWorld, see wexa_bluez.py); fails the test on an
    // error answer.
    static QDBusMessage Script(const QString &method, const QVariantList &arguments = {})
    {
        const QDBusMessage reply
            = QDBusConnection::systemBus().call(call(method, arguments), QDBus::Block, 10000);
        EXPECT_NE(reply.type(), QDBusMessage::ErrorMessage) << reply.errorMessage().toStdString();
        return reply;
    }
    // The same for a method whose answer waits on this process (the world asks our agent): the events
    // are served meanwhile.
    static QDBusMessage ScriptServing(const QString &method, const QVariantList &arguments)
    {
        const QDBusPendingCall pending
            = QDBusConnection::systemBus().asyncCall(call(method, arguments), 10000);
        EXPECT_TRUE(ProcessEventsUntil([&] { return pending.isFinished(); }, std::chrono::seconds(15)));
        const QDBusMessage reply = pending.reply();
        EXPECT_NE(reply.type(), QDBusMessage::ErrorMessage) << reply.errorMessage().toStdString();
        return reply;
    }
    // What the mock BlueZ holds of this process: "agent", "profile" and "default-agent" when so.
    static QStringList OurRegistrations()
    {
        const QDBusMessage reply = Script(QStringLiteral("Clients"));
        const auto held
            = qdbus_cast<QMap<QString, QString>>(reply.arguments().value(0).value<QDBusArgument>());
        const QString us = QDBusConnection::systemBus().baseService();
        QStringList ours;
        for (auto entry = held.begin(); entry != held.end(); ++entry) {
            if (entry.key() == QLatin1String("default-agent") && entry.value() == us)
                ours << entry.key();
            else if (entry.key().endsWith(QLatin1Char(':') + us))
                ours << entry.key().section(QLatin1Char(':'), 0, 0);
        }
        return ours;
    }

    // The robot programs the mock BlueZ started that still run: a robot ends when both copies of its
    // link's socket, the client's and BlueZ's, are closed.
    QList<int> RunningRobots() const { return robotPrograms(false); }
    // The robot programs that ended and that the mock BlueZ has not reaped (zombies).
    QList<int> UnreapedRobots() const { return robotPrograms(true); }

private:
    QList<int> robotPrograms(bool ended) const
    {
        QList<int> robots;
        for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
            if (entry.toInt() <= 0 || !stat.open(QIODevice::ReadOnly))
                continue;
            // "pid (name) state parent ...": the name may hold spaces and brackets.
            const QByteArray line = stat.readAll();
            const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
            if (fields.size() > 1 && (fields[0] == "Z") == ended && fields[1].toInt() == bluezPid)
                robots << entry.toInt();
        }
        return robots;
    }

    // The answers to the calls still open reach their callers before the world ends. An answer that
    // comes while the program ends is dropped, and its coroutine with it, which the leak check finds.
    // The mock answers in the order it is asked, so its answer to one call more comes after theirs.
    void settle() const
    {
        if (bluezPid <= 0)
            return;
        QDBusConnection::systemBus().call(call(QStringLiteral("Clients"), {}), QDBus::Block, 10000);
        QCoreApplication::sendPostedEvents();
    }

    static QDBusMessage call(const QString &method, const QVariantList &arguments)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.wexa.SimWorld"),
            QStringLiteral("/"), QStringLiteral("org.wexa.SimWorld"), method);
        call.setArguments(arguments);
        return call;
    }

    int busPid = -1;
    int bluezPid = -1;
    int watchPid = -1;
};

// A fixture with one world for the whole test program: Qt keeps the first system bus it connects to.
class OneWorldPerProgram : public testing::Test {
protected:
    static void SetUpTestSuite() { world = new SimulatedWorld; }
    static void TearDownTestSuite()
    {
        delete world;
        world = nullptr;
    }

    static inline SimulatedWorld *world = nullptr;
};
