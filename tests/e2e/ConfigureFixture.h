#pragma once

// The configure page in the running application's window, against the simulated robot over a real
// pseudo-terminal and a real configuration database in the test's temporary folder.

#include "link/RobotLink.h"
#include "screens/ConfigurePage.h"
#include "screens/MainPage.h"
#include "screens/RobotAction.h"
#include "screens/ScreensFixtures.h"
#include "screens/SettingsViewModel.h"
#include "storage/DatabaseFile.h"

#include <QDir>
#include <QFile>
#include <QVariant>
#include <optional>
#include <sqlite3.h>

namespace ConfigureTest {

// One stored configuration as SQL reads it from the file, not through the application's reader.
struct StoredRow {
    int id = 0;
    QString name;
    int mode = 0;
    qint64 timeout = 0;
    qint64 upperDepth = 0;
    qint64 lowerDepth = 0;
    qint64 encoderSteps = 0;
};

inline QList<StoredRow> StoredRows()
{
    QList<StoredRow> rows;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(GlobalValues::DatabasePath().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr)
        != SQLITE_OK) {
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt *query = nullptr;
    if (sqlite3_prepare_v2(db,
            "select Id, Name, OperationModeCurrent, Timeout, UpperDepth, LowerDepth, "
            "MotorEncodeStepsPerDegree "
            "from DatabaseOperatingConfig order by Id",
            -1, &query, nullptr)
        == SQLITE_OK)
        while (sqlite3_step(query) == SQLITE_ROW)
            rows << StoredRow { sqlite3_column_int(query, 0),
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(query, 1))),
                sqlite3_column_int(query, 2), sqlite3_column_int64(query, 3), sqlite3_column_int64(query, 4),
                sqlite3_column_int64(query, 5), sqlite3_column_int64(query, 6) };
    sqlite3_finalize(query);
    sqlite3_close(db);
    return rows;
}

inline RobotOptions WithFaults(RobotFaults faults)
{
    RobotOptions options;
    options.Faults = std::move(faults);
    return options;
}

class ConfigureFixture : public ScreensTest::AppFixture<FakeDialogs> {
protected:
    ConfigureFixture() { QFile::remove(GlobalValues::DatabasePath()); }

    // The application with its window and the configure page shown, linked to a robot with these
    // options.
    void start(RobotOptions options = {})
    {
        options.BytesPerSecond = 0;
        robot.emplace(std::move(options));
        SettingsViewModel::Instance().setAdvancedConfig(true);
        SettingsViewModel::Instance().setDepthUnit(QStringLiteral("m"));
        app = std::make_unique<App>();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app->Window()));
        showPage();
    }

    void showPage()
    {
        app->MainPage().Show(QStringLiteral("ConfigurePage"));
        ASSERT_TRUE(QTest::qWaitFor([this] {
            QQuickItem *page = shownPage();
            return page && page->objectName() == QLatin1String("ConfigurePage")
                && !item(QStringLiteral("pageStack"))->property("busy").toBool();
        }));
    }

    QQuickItem *shownPage()
    {
        return item(QStringLiteral("navigationPage"))->property("currentPage").value<QQuickItem *>();
    }
    QQuickItem *item(const QString &objectName)
    {
        return ScreensTest::Find<QQuickItem>(app->Window()->contentItem(), objectName);
    }
    Pages::ConfigurePage &page()
    {
        return *qobject_cast<Pages::ConfigurePage *>(app->MainPage().CurrentPage());
    }
    FakeDialogs &shown() { return *robot->dialogs; }

    // Clicks a button of the page and waits until its handler has ended.
    void click(const QString &button, const std::function<bool()> &ended)
    {
        ScreensTest::Click(item(button));
        ASSERT_TRUE(ProcessEventsUntil(ended, std::chrono::seconds(30)))
            << shown().shown.join('\n').toStdString();
    }
    // For the handlers that talk to the robot: until the robot action and its busy dialog are over.
    void clickRobotButton(const QString &button)
    {
        click(button, [this] { return !RobotAction::Running() && shown().openBusyDialogs == 0; });
    }
    void clickUntilToasts(const QString &button, qsizetype toasts)
    {
        click(button, [this, toasts] { return shown().toasts().size() >= toasts; });
    }

    // Types into the entry of a row, as the user would.
    void type(int row, const QString &text)
    {
        item(QStringLiteral("newValue%1").arg(row))->setProperty("text", text);
    }
    QString entry(int row)
    {
        return item(QStringLiteral("newValue%1").arg(row))->property("text").toString();
    }
    QString current(int row)
    {
        return item(QStringLiteral("currentValue%1").arg(row))->property("text").toString();
    }
    QColor entryColour(int row)
    {
        return item(QStringLiteral("newValue%1").arg(row))->property("color").value<QColor>();
    }

    // The operating-configuration writes the robot received, in order.
    QList<QByteArray> writes()
    {
        QList<QByteArray> found;
        for (const QByteArray &packet : robot->ReceivedPackets())
            if (static_cast<uint8_t>(packet[1]) == 0x03)
                found << packet;
        return found;
    }
    static uint8_t flagByte(const QByteArray &write) { return static_cast<uint8_t>(write[4 + 23]); }

    std::optional<RobotLink> robot;
};

} // namespace ConfigureTest
