#pragma once

// Shared by the screen tests: fakes of the platform services, a catcher of Qt warnings, and helpers
// to find and click the elements of a real QML window.

#include "core/Logging.h"
#include "core/ServiceRegistry.h"
#include "link/IBluetooth.h"
#include "screens/SettingsFile.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QTest>
#include <QtQuickTest/quicktest.h>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// Readable QStrings in failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// Qt Quick 6.4 keeps the images and textures of its pixmap cache to the end of the process and never
// frees them, so the leak checker would report them at exit. Qt is built without frame pointers, so
// their call stacks end in the Qt library that made them; what this project allocates keeps its own
// frames and is still checked. Each test program includes this header once.
extern "C" __attribute__((used)) const char *__lsan_default_suppressions()
{
    return "leak:libQt6Quick.so\nleak:libQt6Gui.so\n";
}

namespace ScreensTest {

// Records every warning Qt or QML prints while it lives.
class WarningCatcher {
public:
    WarningCatcher()
    {
        const QMutexLocker lock(&mutex());
        caught().clear();
        previous = qInstallMessageHandler(&WarningCatcher::handle);
    }
    ~WarningCatcher() { qInstallMessageHandler(previous); }

    QStringList warnings() const
    {
        const QMutexLocker lock(&mutex());
        return caught();
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        if (type == QtDebugMsg || type == QtInfoMsg)
            return;
        const QMutexLocker lock(&mutex());
        caught() << message;
    }
    static QMutex &mutex()
    {
        static QMutex lock;
        return lock;
    }
    static QStringList &caught()
    {
        static QStringList messages;
        return messages;
    }

    QtMessageHandler previous = nullptr;
};

class FakeBluetooth : public IBluetooth {
public:
    bool adapterPresent = true;
    bool failClosePort = false;
    QStringList calls;

    QString GetPlatformName() override { return QStringLiteral("Linux"); }
    QCoro::Task<bool> CheckBtAdaptor() override
    {
        calls << QStringLiteral("CheckBtAdaptor");
        co_return adapterPresent;
    }
    QCoro::Task<bool> LaunchBluetoothSettings() override
    {
        calls << QStringLiteral("LaunchBluetoothSettings");
        co_return true;
    }
    QCoro::Task<std::shared_ptr<BluetoothDeviceList>> SearchBluetoothDevicesAsync() override
    {
        co_return std::make_shared<BluetoothDeviceList>();
    }
    QCoro::Task<void> ConnectToDevice(std::shared_ptr<BluetoothDevice>) override { co_return; }
    QCoro::Task<bool> WriteAsync(QByteArray) override { co_return false; }
    QCoro::Task<QByteArray> ReadAsync(CancellationToken, uint32_t) override { co_return QByteArray(); }
    QCoro::Task<QByteArray> DownloadLogData() override { co_return QByteArray(); }
    QCoro::Task<void> RemoveDevice(std::shared_ptr<BluetoothDevice>) override { co_return; }
    void StopDeviceWatcher() override { calls << QStringLiteral("StopDeviceWatcher"); }
    void ClosePort() override
    {
        calls << QStringLiteral("ClosePort");
        if (failClosePort)
            throw std::runtime_error("port gone");
    }
};

// The lines of the application log, without their time stamps; an entry of several lines gives
// several lines.
inline QStringList LogLines()
{
    QFile file(Logging::LogFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        lines << (tab >= 0 ? line.mid(tab + 1) : line);
    }
    return lines;
}

// Starts every test from no settings file and an empty log.
inline void RemoveUserFiles()
{
    QFile::remove(Logging::LogFilePath());
    QFile::remove(SettingsFile::Path());
}

// Every object below root, through both the visual tree and the object tree.
inline QList<QObject *> Descendants(QObject *root)
{
    QList<QObject *> found;
    QList<QObject *> pending { root };
    while (!pending.isEmpty()) {
        QObject *object = pending.takeFirst();
        QList<QObject *> below = object->children();
        if (auto *item = qobject_cast<QQuickItem *>(object))
            for (QQuickItem *child : item->childItems())
                below << child;
        for (QObject *child : below)
            if (!found.contains(child)) {
                found << child;
                pending << child;
            }
    }
    return found;
}

template <class T = QObject> T *Find(QObject *root, const QString &objectName)
{
    for (QObject *object : Descendants(root))
        if (object->objectName() == objectName)
            if (T *found = qobject_cast<T *>(object))
                return found;
    ADD_FAILURE() << "no element named " << objectName.toStdString();
    return nullptr;
}

// The visible item of that name below root, once it shows.
inline QQuickItem *WaitForShown(QObject *root, const QString &objectName)
{
    QQuickItem *found = nullptr;
    (void)QTest::qWaitFor([&] {
        for (QObject *object : Descendants(root))
            if (auto *item = qobject_cast<QQuickItem *>(object);
                item && item->objectName() == objectName && item->isVisible())
                found = item;
        return found != nullptr;
    });
    EXPECT_NE(found, nullptr) << "nothing named " << objectName.toStdString() << " shows";
    return found;
}

// Until the window has laid out what changed: no item of it waits for its polish (list views make
// and place their rows there).
inline bool WaitForLayout(QQuickWindow *window)
{
    return QQuickTest::qWaitForPolish(window);
}

// Until every popup of the window that shows has ended its opening transition and the window is laid
// out: what a click or a screenshot then meets is what stays.
inline bool WaitForSettledPopups(QQuickWindow *window)
{
    return QTest::qWaitFor([window] {
        for (QObject *object : Descendants(window->contentItem()))
            if (object->inherits("QQuickPopup") && object->property("visible").toBool()
                && !object->property("opened").toBool())
                return false;
        return !QQuickTest::qIsPolishScheduled(window);
    });
}

// Presses and releases the left button over the middle of the item.
inline void Click(QQuickItem *item)
{
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(item->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

} // namespace ScreensTest
