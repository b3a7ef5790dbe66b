/*
 * Drives the dialogs and toasts in a running application window and checks what their callers get
 * back. A test typically starts a dialog and keeps its task, waits until an element with a known
 * object name shows, clicks it, and then awaits the task for the answer. Closing is checked apart
 * from the answer, since the element may leave the screen later than the task ends. The last
 * fixture starts the application inside its test instead, once for each theme, because the theme
 * has to be chosen first.
 */
#include "ScreensFixtures.h"
#include "core/Toast.h"
#include "screens/App.h"
#include "screens/SharedObjects.h"
#include "screens/Theme.h"
#include "screens/platform/DialogHost.h"
#include "support/Await.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QSignalSpy>
#include <optional>
#include <qcoro/qcorotask.h>

using namespace ScreensTest;

namespace {

// The real dialog host in the real window.
class DialogsTest : public WindowFixture {
protected:
    void SetUp() override { start(); }

    // Loaded with the first dialog.
    QObject *layer() { return Find(app->Window()->contentItem(), "dialogLayer"); }
    // The element of an open dialog, once it shows.
    QQuickItem *waitFor(const QString &objectName)
    {
        // Null for an object that is no QQuickItem, too; tests that only need a dialog object to
        // be there call waitForObject.
        return qobject_cast<QQuickItem *>(waitForObject(objectName));
    }
    // Polls the dialog layer until a visible object has this name, then waits for one more frame.
    // A failure is reported but does not stop the test, as gtest's fatal checks cannot be used in
    // a function that returns a value.
    QObject *waitForObject(const QString &objectName)
    {
        QObject *found = nullptr;
        (void)QTest::qWaitFor([&] {
            // The layer is looked up again at each poll, since it may not be loaded at the first
            // one. If several visible objects share the name, the last one found is returned.
            for (QObject *object : Descendants(layer()))
                if (object->objectName() == objectName && object->property("visible").toBool())
                    found = object;
            return found != nullptr;
        });
        EXPECT_NE(found, nullptr) << "nothing named " << objectName.toStdString() << " shows";
        // Laid out only for the next frame: until then a click would miss what it aims at.
        QSignalSpy frame(app->Window(), &QQuickWindow::frameSwapped);
        // A window in which nothing changes may draw no frame, so one is asked for. The spy is
        // created before that, so that the signal cannot be missed.
        app->Window()->update();
        EXPECT_TRUE(frame.wait());
        return found;
    }
    // The colour test pairs this list with its table by index, so the order in which the toasts
    // are found matters.
    QList<QQuickItem *> toasts()
    {
        QList<QQuickItem *> shown;
        for (QObject *object : Descendants(layer()))
            if (auto *item = qobject_cast<QQuickItem *>(object); item && item->objectName() == "toast")
                shown << item;
        return shown;
    }
    // Goes by the prefix with its underscore: dialog_busy counts as an open dialog, while parts
    // such as dialogTitle or dialogInput do not.
    bool openDialogs()
    {
        for (QObject *object : Descendants(layer()))
            if (object->objectName().startsWith("dialog_") && object->property("visible").toBool())
                return true;
        return false;
    }
    // The answer of a dialog that was answered or is about to be.
    template <class T> T answered(QCoro::Task<T> &task)
    {
        // The task is moved out of the caller's variable, so this can be called once for each
        // task. An answer that never comes ends the wait after five seconds instead of hanging the
        // program.
        return Await(std::move(task), std::chrono::seconds(5));
    }
};

TEST_F(DialogsTest, AnAlertWaitsUntilDismissed)
{
    // A QCoro task runs as soon as it is created, up to its first wait, so the dialog opens
    // although nobody awaits the task yet.
    QCoro::Task<void> alert = dialogs->DisplayAlert("Bluetooth settings", "Please turn on bluetooth.", "Ok");
    EXPECT_EQ(waitFor("dialogMessage")->property("text").toString(), "Please turn on bluetooth.");
    // Gives an answer that came too early the chance to arrive before the task is looked at.
    QCoreApplication::processEvents();
    EXPECT_FALSE(alert.isReady()) << "only its button answers it";
    Click(waitFor("dialogCancel"));
    answered(alert);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !openDialogs(); }));
}

TEST_F(DialogsTest, AConfirmTellsWhichButtonWasChosen)
{
    for (const bool accept : { true, false }) {
        QCoro::Task<bool> confirm
            = dialogs->DisplayConfirm("File system access", "Open the settings?", "Ok", "Cancel");
        EXPECT_EQ(waitFor("dialogAccept")->property("text").toString(), "Ok");
        Click(waitFor(accept ? "dialogAccept" : "dialogCancel"));
        EXPECT_EQ(answered(confirm), accept);
        // The next round looks for buttons of the same names, so this dialog has to be gone first,
        // or waitFor could return one of its buttons.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !openDialogs(); }));
    }
}

TEST_F(DialogsTest, APromptHidesItsInputWhenAskedAndGivesNothingOnCancel)
{
    QCoro::Task<std::optional<QString>> prompt
        = dialogs->DisplayPrompt("", "Please enter password.", "Ok", "Cancel", "password", true);
    QQuickItem *input = waitFor("dialogInput");
    EXPECT_EQ(input->property("echoMode").toInt(), 2) << "password echo";
    // Setting the property replaces whatever text the field began with, so the answer expected
    // below is exactly this word.
    input->setProperty("text", "qorml");
    Click(waitFor("dialogAccept"));
    EXPECT_EQ(answered(prompt), std::optional<QString>("qorml"));

    QCoro::Task<std::optional<QString>> cancelled
        = dialogs->DisplayPrompt("Name", "The configuration's name", "Ok", "Cancel", "", false);
    QQuickItem *plain = waitFor("dialogInput");
    // 0 is the normal echo mode of a QML text input, which shows what is typed; the 2 above masks
    // it.
    EXPECT_EQ(plain->property("echoMode").toInt(), 0);
    // Text is entered before the cancel so that the empty optional proves it was discarded, not
    // merely that the field held nothing.
    plain->setProperty("text", "typed and dropped");
    Click(waitFor("dialogCancel"));
    EXPECT_EQ(answered(cancelled), std::nullopt);
}

// BlueZ cancels a pairing while its PIN prompt waits: the prompt closes. The robot's name in it is
// outside text, shown as it is.
TEST_F(DialogsTest, APromptClosesAndGivesNothingWhenItsTokenIsCancelled)
{
    CancellationTokenSource closer;
    QCoro::Task<std::optional<QString>> prompt = dialogs->DisplayPrompt(
        "Pairing", "Enter the PIN code of <b>WEXA</b> 7.", "OK", "Cancel", "", false, closer.Token());
    // Waiting for the message also makes sure that the prompt is open before the token is
    // cancelled; otherwise this would test the same case as the late prompt below.
    EXPECT_EQ(waitFor("dialogMessage")->property("textFormat").toInt(), Qt::PlainText);
    closer.Cancel();
    EXPECT_EQ(answered(prompt), std::nullopt);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !openDialogs(); }));

    closer.Cancel();
    // Its token comes from a source that is already cancelled, so the task has to end without a
    // click and without a dialog left open.
    QCoro::Task<std::optional<QString>> late
        = dialogs->DisplayPrompt("Pairing", "Too late.", "OK", "Cancel", "", false, closer.Token());
    EXPECT_EQ(answered(late), std::nullopt) << "a prompt cancelled before it opens does not open";
    EXPECT_FALSE(openDialogs());
}

TEST_F(DialogsTest, AnActionSheetGivesTheChosenButtonOrCancel)
{
    QCoro::Task<QString> sheet = dialogs->DisplayActionSheet("Plot", "Cancel", "", { "Depth", "Battery" });
    Click(waitFor("sheetButton_Battery"));
    EXPECT_EQ(answered(sheet), "Battery");

    QCoro::Task<QString> dismissed = dialogs->DisplayActionSheet("Plot", "Cancel", "", { "Depth" });
    Click(waitFor("dialogCancel"));
    // A dismissed sheet answers with the cancel text its caller passed in, not with an empty
    // string.
    EXPECT_EQ(answered(dismissed), "Cancel");
}

// Dialogs and toasts show names from outside (stored configurations, robots, files): markup in them
// is text, never an image to fetch or a style.
TEST_F(DialogsTest, EveryDialogTextAndToastIsPlainText)
{
    // The image address points back to this machine, so even a text wrongly shown as markup would
    // fetch nothing from outside.
    const QString markup = "<img src=\"http://127.0.0.1:9/x.png\"><b>Latest</b>";
    // Checks each text element below the root and returns their texts. Callers then look for their
    // own text in the list, because a root without any text element would pass the format check
    // unnoticed. The class is matched by name, which needs none of Qt's private headers.
    const auto plainTexts = [](QObject *root) {
        QStringList texts;
        for (QObject *object : Descendants(root))
            if (object->inherits("QQuickText")) {
                EXPECT_EQ(object->property("textFormat").toInt(), Qt::PlainText)
                    << object->property("text").toString().toStdString();
                texts << object->property("text").toString();
            }
        return texts;
    };
    QCoro::Task<QString> sheet = dialogs->DisplayActionSheet(markup, "Cancel", "", { markup });
    // The object name of a sheet button is this prefix and the button's text, here with the markup
    // unchanged.
    QQuickItem *button = waitFor("sheetButton_" + markup);
    EXPECT_EQ(waitFor("dialogTitle")->property("text").toString(), markup);
    EXPECT_EQ(waitFor("dialogTitle")->property("textFormat").toInt(), Qt::PlainText);
    EXPECT_TRUE(plainTexts(button).contains(markup));
    Click(button);
    EXPECT_EQ(answered(sheet), markup);

    QCoro::Task<void> alert = dialogs->DisplayAlert(markup, markup, "Ok");
    EXPECT_EQ(waitFor("dialogMessage")->property("textFormat").toInt(), Qt::PlainText);
    EXPECT_EQ(waitFor("dialogTitle")->property("textFormat").toInt(), Qt::PlainText);
    Click(waitFor("dialogCancel"));
    answered(alert);

    Toast::ShowToast("info", markup);
    // Has to be fatal: taking the first element of an empty list below would be invalid.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !toasts().isEmpty(); }));
    EXPECT_TRUE(plainTexts(toasts().first()).contains(markup));
}

// Escape closes the sheet with no button chosen: the answer is the cancel text, which the sheet holds
// itself, since the caller's string is gone by then, and which a caller that dropped the task never reads.
TEST_F(DialogsTest, AnActionSheetDismissedWithEscapeGivesItsCancelText)
{
    for (const bool callerWaits : { true, false }) {
        SCOPED_TRACE(callerWaits ? "the caller waits" : "the caller dropped the task");
        // Declared outside the inner block so that a kept task outlives the cancel string, which
        // is destroyed at the block's end. A task that is not kept is destroyed there too, before
        // Escape is pressed.
        std::optional<QCoro::Task<QString>> sheet;
        {
            const QString cancel = QStringLiteral("Not now");
            QCoro::Task<QString> started = dialogs->DisplayActionSheet("Plot", cancel, "", { "Depth" });
            if (callerWaits)
                sheet.emplace(std::move(started));
        }
        waitFor("sheetButton_Depth");
        QTest::keyClick(app->Window(), Qt::Key_Escape);
        if (sheet) {
            EXPECT_EQ(answered(*sheet), "Not now");
        }
        // When the task was dropped, the closing sheet is all that can still be observed.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !openDialogs(); }));
    }
}

TEST_F(DialogsTest, BusyAndProgressDialogsCloseWhenReleased)
{
    {
        // The dialog lives as long as this handle: the end of the block releases it, and the check
        // after the block waits for the dialog to go.
        const auto busy = dialogs->ShowBusy("Reading configuration");
        waitForObject("dialog_busy");
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return !openDialogs(); }));

    int cancelled = 0;
    // The callback only counts the click. The handle is still held then, and the closing is
    // awaited after its reset.
    auto progress = dialogs->ShowProgress("Downloading", "Cancel", [&] { ++cancelled; });
    progress->SetPercentage(40);
    EXPECT_EQ(progress->Percentage(), 40);
    EXPECT_EQ(waitFor("progressPercentage")->property("text").toString(), "40 %");
    Click(waitFor("progressCancel"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return cancelled == 1; }));
    progress.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !openDialogs(); }));

    const auto withoutCancel = dialogs->ShowProgress("Updating firmware", "", nullptr);
    waitForObject("dialog_progress");
    // Goes through all objects instead of calling waitFor, which would fail on a hidden button.
    // The test passes whether the button is missing or present but invisible.
    for (QObject *object : Descendants(layer())) {
        if (object->objectName() == "progressCancel") {
            EXPECT_FALSE(object->property("visible").toBool());
        }
    }
}

TEST_F(DialogsTest, ToastsShowTheColourOfTheirKindAtTheBottomForTwoSeconds)
{
    // Success and warning are recognised with either spelling of their first letter; error and the
    // empty kind have no colour of their own and get the same blue as info.
    const struct {
        const char *kind;
        const char *colour;
    } kinds[] = {
        { "success", "#53A653" },
        { "Success", "#53A653" },
        { "failure", "#DC3545" },
        { "warning", "#FFC107" },
        { "Warning", "#FFC107" },
        { "info", "#007BFF" },
        { "error", "#007BFF" },
        { "", "#007BFF" },
    };
    // Started before the first toast is asked for, so the time read at the end covers the whole
    // life of each toast.
    QElapsedTimer shown;
    shown.start();
    for (const auto &kind : kinds)
        Toast::ShowToast(kind.kind, QStringLiteral("toast of kind ") + kind.kind);
    // All eight toasts have to be there in the same poll, so the first must still show when the
    // last appears.
    ASSERT_TRUE(QTest::qWaitFor([&] { return toasts().size() == int(std::size(kinds)); }));
    // Positions and pixels are read below, and they are only stable once the popups have stopped
    // moving.
    ASSERT_TRUE(WaitForSettledPopups(app->Window()));

    const QList<QQuickItem *> shownToasts = toasts();
    for (qsizetype i = 0; i < shownToasts.size(); ++i) {
        SCOPED_TRACE(kinds[i].kind);
        QQuickItem *toast = shownToasts[i];
        EXPECT_EQ(toast->property("color").value<QColor>(), QColor(kinds[i].colour));
        EXPECT_EQ(toast->property("textColor").toString(), "#FFFFFF");
        EXPECT_EQ(toast->property("seconds").toInt(), 2);
        // Scene coordinates grow downwards: in a window 600 high, the toast's lower edge has to
        // lie below 300.
        const QPointF bottom = toast->mapToScene(QPointF(0, toast->height()));
        EXPECT_GT(bottom.y(), app->Window()->height() * 0.5) << "in the lower half of the window";
    }
    const QImage shot = app->Window()->grabWindow();
    const QQuickItem *first = shownToasts.first();
    // A point 4 pixels inside the left edge at half height. Its pixel in the picture shows that
    // the toast is really visible above the page, which its properties alone cannot tell.
    const QPointF inside = first->mapToScene(QPointF(4, first->height() / 2));
    EXPECT_EQ(shot.pixelColor(inside.toPoint()), QColor("#53A653")) << "drawn over the page";

    EXPECT_TRUE(QTest::qWaitFor([&] { return toasts().isEmpty(); }, 6000));
    // Only a lower bound, as the time also includes opening and closing; the wait above sets the
    // upper one.
    EXPECT_GE(shown.elapsed(), 2000);
}

TEST_F(DialogsTest, WithoutAWindowNothingWaits)
{
    // This host was never given a window, so its dialogs have to answer at once, with what a
    // cancel would give.
    DialogHost unattached;
    QCoro::Task<bool> confirm = unattached.DisplayConfirm("t", "m", "Ok", "Cancel");
    // Looked at before any event is served: awaiting the task alone would not tell an immediate
    // answer from a late one.
    EXPECT_TRUE(confirm.isReady());
    EXPECT_FALSE(Await(std::move(confirm)));
    EXPECT_EQ(Await(unattached.DisplayActionSheet("t", "Cancel", "", { "a" })), "Cancel");
    EXPECT_TRUE(LogLines().contains("Dialog not shown: t"));
}

// Both answers come before the event loop runs again: each reaches the task that waits for it.
TEST_F(DialogsTest, TwoDialogsAnsweredAtOnceEachGiveTheirOwnAnswer)
{
    QCoro::Task<bool> first = dialogs->DisplayConfirm("First", "Open the settings?", "Ok", "Cancel");
    QCoro::Task<bool> second = dialogs->DisplayConfirm("Second", "Erase the log?", "Ok", "Cancel");
    QList<QObject *> boxes;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // The condition runs many times, so the list starts empty each time. Without this, a
        // single open box would be counted twice after two polls and end the wait too early.
        boxes.clear();
        for (QObject *object : Descendants(layer()))
            if (object->objectName() == "dialog_confirm")
                boxes << object;
        return boxes.size() == 2;
    }));
    // Tells the boxes apart by the title in their request, so the order in which they are found
    // does not matter.
    const auto isFirst
        = [](QObject *box) { return box->property("request").toMap().value("title").toString() == "First"; };
    // Calls the boxes' own finish method instead of clicking, so that no events are served between
    // the two answers. One gets true and the other false, so swapped answers would fail both
    // checks below.
    for (QObject *box : boxes)
        QMetaObject::invokeMethod(box, "finish", Q_ARG(QVariant, QVariant(isFirst(box))));
    EXPECT_TRUE(answered(first));
    EXPECT_FALSE(answered(second));
}

// Every kind of dialog takes the colours and the font size of the theme the application started with.
class ThemedDialogsTest : public WindowFixture {
protected:
    QQuickItem *shown(const QString &objectName)
    {
        return WaitForShown(app->Window()->contentItem(), objectName);
    }
};

TEST_F(ThemedDialogsTest, EveryDialogTakesTheThemesColoursAndFontSize)
{
    const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
    // Also succeeds when the folder exists already; saving the picture below would fail without
    // it.
    QDir().mkpath(folder);
    for (const QString theme : { "Default", "Dark" }) {
        SCOPED_TRACE(theme.toStdString());
        // Has to come before start(), which is why this fixture does not start the application in
        // a SetUp.
        SettingsViewModel::Instance().setSelectedTheme(theme);
        start();
        const Theme &colours = *GlobalValues::CurrentTheme;
        const auto expectThemed = [&](const char *kind) {
            SCOPED_TRACE(kind);
            QQuickItem *background = shown("dialogBackground");
            EXPECT_EQ(background->property("color").value<QColor>(), colours.BackgroundColor());
            QQuickItem *title = shown("dialogTitle");
            EXPECT_EQ(title->property("color").value<QColor>(), colours.TextOnBackgroundColor());
            // A title may be larger than the theme's font size but not smaller, while the message
            // and the button below have to match it exactly.
            EXPECT_GE(title->property("font").value<QFont>().pixelSize(), colours.FontSize());
            EXPECT_EQ(title->property("font").value<QFont>().bold(), true);
        };
        QCoro::Task<bool> confirm = dialogs->DisplayConfirm("Erase", "Erase the log?", "Ok", "Cancel");
        expectThemed("confirm");
        QQuickItem *message = shown("dialogMessage");
        EXPECT_EQ(message->property("color").value<QColor>(), colours.TextOnBackgroundColor());
        EXPECT_EQ(message->property("font").value<QFont>().pixelSize(), colours.FontSize());
        EXPECT_EQ(message->property("font").value<QFont>().bold(), colours.Bold());
        EXPECT_EQ(shown("dialogAccept")->property("font").value<QFont>().pixelSize(), colours.FontSize());
        Click(shown("dialogCancel"));
        EXPECT_FALSE(Await(std::move(confirm), std::chrono::seconds(5)));

        // Waits for the popup to settle before the click, since a button still moving could slip
        // away from the point aimed at. A failed ASSERT here leaves only this lambda, not the
        // test.
        const auto answer = [&](const char *button) {
            QQuickItem *pressed = shown(button);
            ASSERT_TRUE(WaitForSettledPopups(app->Window()));
            Click(pressed);
        };
        QCoro::Task<void> alert
            = dialogs->DisplayAlert("Bluetooth settings", "Please turn on bluetooth.", "Ok");
        expectThemed("alert");
        answer("dialogCancel");
        Await(std::move(alert), std::chrono::seconds(5));
        QCoro::Task<QString> sheet
            = dialogs->DisplayActionSheet("Plot", "Cancel", "Erase", { "Depth", "Battery" });
        expectThemed("sheet");
        answer("sheetButton_Depth");
        EXPECT_EQ(Await(std::move(sheet), std::chrono::seconds(5)), "Depth");
        {
            // Held in its own block so that the busy dialog is released before the prompt opens.
            const auto busy = dialogs->ShowBusy("Reading configuration");
            expectThemed("busy");
        }

        // This prompt stays unanswered while the progress dialog is opened, so both are open when
        // the picture is taken. It is answered after the progress handle has been released at the
        // end of the block.
        QCoro::Task<std::optional<QString>> prompt
            = dialogs->DisplayPrompt("", "Please enter password.", "Ok", "Cancel", "", true);
        shown("dialogInput")->setProperty("text", "secret");
        {
            auto progress = dialogs->ShowProgress("Downloading", "Cancel", [] {});
            progress->SetPercentage(40);
            expectThemed("progress");
            ASSERT_TRUE(WaitForSettledPopups(app->Window()));
            const QImage shot = app->Window()->grabWindow();
            // One picture for each theme, named in lower case: Dark gives dialogs-dark.png.
            EXPECT_TRUE(shot.save(folder + "/dialogs-" + theme.toLower() + ".png"));
        }
        answer("dialogAccept");
        EXPECT_EQ(Await(std::move(prompt), std::chrono::seconds(5)), std::optional<QString>("secret"));
        // Ends the application so that the next round starts a new one with the other theme.
        app.reset();
    }
    // The settings object is shared, so without this a later test in the same program would start
    // with the dark theme.
    SettingsViewModel::Instance().setSelectedTheme("Default");
}

} // namespace
