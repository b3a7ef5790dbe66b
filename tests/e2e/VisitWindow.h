#pragma once

// The whole application in its window with the real dialog host, driven as a service engineer drives
// it: menu entries, buttons and the dialogs' own buttons, found by their object names. Every wait is
// on a condition, with limits generous enough for a loaded machine.

#include "screens/App.h"
#include "screens/MainPage.h"
#include "screens/ScreensTestSupport.h"
#include "screens/platform/DialogHost.h"

#include <QDir>
#include <QImage>
#include <QTest>
#include <algorithm>
#include <functional>

namespace VisitWindow {

inline constexpr int WaitLimit = 60000;

// The real dialog host, which also keeps the toasts it was asked to show, as "#colour: text".
class RecordingDialogHost : public DialogHost {
public:
    QStringList toasts;

    void ShowToast(const QString &message, const ToastStyle &style) override
    {
        toasts << style.background + QStringLiteral(": ") + message;
        DialogHost::ShowToast(message, style);
    }
};

class Window {
public:
    explicit Window(App &app)
        : app(app)
    {
    }

    QQuickItem *root() const { return app.Window()->contentItem(); }
    QQuickItem *page() const
    {
        return ScreensTest::Find<QQuickItem>(root(), QStringLiteral("navigationPage"))
            ->property("currentPage")
            .value<QQuickItem *>();
    }
    QQuickItem *item(const QString &objectName) const
    {
        return ScreensTest::Find<QQuickItem>(root(), objectName);
    }
    QString text(const QString &objectName) const { return item(objectName)->property("text").toString(); }
    // False also while the element is not built: the robot card loads with the connection.
    bool shows(const QString &objectName) const
    {
        const QList<QObject *> all = ScreensTest::Descendants(root());
        return std::any_of(all.begin(), all.end(), [&objectName](QObject *object) {
            const auto *shown = qobject_cast<QQuickItem *>(object);
            return shown && object->objectName() == objectName && shown->isVisible();
        });
    }
    void click(const QString &objectName) const { ScreensTest::Click(item(objectName)); }

    // Opens the page of the menu entry and waits until it has slid in.
    void open(const QString &menuEntry, const QString &pageName) const
    {
        click(QStringLiteral("menuEntry_") + menuEntry);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                QQuickItem *shown = page();
                return shown && shown->objectName() == pageName
                    && !item(QStringLiteral("pageStack"))->property("busy").toBool();
            },
            WaitLimit))
            << pageName.toStdString() << " did not open";
    }

    // The elements of the open dialog whose message begins so, once it shows; null when none shows.
    QQuickItem *dialog(const QString &messageStart) const
    {
        QQuickItem *elements = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                for (QObject *object : ScreensTest::Descendants(root()))
                    if (auto *message = qobject_cast<QQuickItem *>(object); message
                        && message->objectName() == QLatin1String("dialogMessage") && message->isVisible()
                        && message->property("text").toString().startsWith(messageStart))
                        elements = message->parentItem();
                return elements != nullptr;
            },
            WaitLimit);
        EXPECT_NE(elements, nullptr) << "no dialog shows " << messageStart.toStdString();
        return elements;
    }

    // Types into the text field with the keyboard, replacing what it held.
    void type(QQuickItem *field, const QString &text) const
    {
        field->forceActiveFocus();
        QMetaObject::invokeMethod(field, "selectAll");
        for (const QChar character : text)
            QTest::keyClick(app.Window(), character.toLatin1());
        EXPECT_EQ(field->property("text").toString(), text);
    }

    // Answers the dialog whose message begins so: types the text when given, then presses the button.
    void answer(
        const QString &messageStart, const QString &button, const std::optional<QString> &typed = {}) const
    {
        QQuickItem *elements = dialog(messageStart);
        if (!elements)
            return;
        if (typed)
            type(ScreensTest::Find<QQuickItem>(elements, QStringLiteral("dialogInput")), *typed);
        ScreensTest::Click(ScreensTest::Find<QQuickItem>(elements, button));
    }

    bool waitFor(const std::function<bool()> &done) const { return QTest::qWaitFor(done, WaitLimit); }

    // The window as it is now, in the build folder, to be looked at.
    void render(const QString &name) const
    {
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
        QDir().mkpath(folder);
        const QImage shot = app.Window()->grabWindow();
        ASSERT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

private:
    App &app;
};

} // namespace VisitWindow
