// Every face of every page at the window's minimum size, long lists of stored configurations and
// long names: each control inside the window or reachable by scrolling, each label whole.

#include "ScreensFixtures.h"
#include "core/Toast.h"
#include "link/GlobalEvent.h"
#include "link/IConnectionNotifier.h"
#include "screens/App.h"
#include "screens/MainPage.h"
#include "screens/SharedObjects.h"
#include "screens/platform/DialogHost.h"
#include "support/Await.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <qcoro/qcorotask.h>

using namespace ScreensTest;

namespace {

// Written out here and not read from the window, so it has to follow any change to the window's
// minimum.
const QSize MinimumSize(900, 600);

// The nearest scrolling ancestor: what lies in its content can be scrolled into view.
QQuickItem *flickableAbove(QQuickItem *item)
{
    // Starts at the parent, so a scrolling view is itself judged by the next one around it or by
    // the window. The class is matched by name, which also covers types derived from Flickable,
    // such as ListView.
    for (QQuickItem *above = item->parentItem(); above; above = above->parentItem())
        if (above->inherits("QQuickFlickable"))
            return above;
    return nullptr;
}

// Allows half a pixel on each side for rounding in layouts: in a window 900 wide, a right edge at
// 900.4 passes and one at 900.6 does not.
bool within(const QRectF &inner, const QRectF &outer)
{
    return outer.adjusted(-0.5, -0.5, 0.5, 0.5).contains(inner);
}

// What of the window's elements is out of reach or cut: controls and texts outside the window (or
// outside the content of the view that scrolls them), texts elided, cut or spilling out of their box.
QStringList faultsIn(QQuickWindow &window)
{
    QStringList faults;
    const QRectF shown(QPointF(0, 0), window.size());
    for (QObject *object : Descendants(window.contentItem())) {
        auto *item = qobject_cast<QQuickItem *>(object);
        // isVisible takes hidden ancestors into account, but opacity is the item's own, so a child
        // of a fully transparent parent is still examined.
        if (!item || !item->isVisible() || item->opacity() == 0 || item->width() <= 0 || item->height() <= 0)
            continue;
        const bool isText = item->inherits("QQuickText") || item->inherits("QQuickTextInput");
        const QString text = isText ? item->property("text").toString() : QString();
        // Unnamed items without text are mostly layout boxes and decoration, and a message could
        // not say which one was meant.
        if (item->objectName().isEmpty() && text.isEmpty())
            continue;
        const QString name
            = item->objectName().isEmpty() ? QStringLiteral("text \"%1\"").arg(text) : item->objectName();
        const QRectF bounds(QPointF(0, 0), item->size());
        // Measured in the coordinates of the scrolled content, so the current scroll position
        // makes no difference: a row far below the visible part is fine as long as the content
        // reaches that far.
        if (QQuickItem *flickable = flickableAbove(item)) {
            auto *content = flickable->property("contentItem").value<QQuickItem *>();
            // Content smaller than its view still leaves the whole view usable: a content height
            // of 300 in a view of 500 counts as 500.
            const QRectF scrolled(0, 0,
                std::max(flickable->property("contentWidth").toReal(), flickable->width()),
                std::max(flickable->property("contentHeight").toReal(), flickable->height()));
            if (content && !within(item->mapRectToItem(content, bounds), scrolled))
                faults << name + QStringLiteral(" lies beyond what its view scrolls to");
        } else if (!within(item->mapRectToScene(bounds), shown)) {
            faults << name + QStringLiteral(" lies outside the window");
        }
        if (!isText || text.isEmpty())
            continue;
        // Asked separately because an elided text has been shortened to fit, so its measured width
        // no longer gives it away. Text inputs have no such property and read as false.
        if (item->property("truncated").toBool())
            faults << name + QStringLiteral(" is elided");
        const qreal contentWidth = item->property("contentWidth").toReal();
        const qreal contentHeight = item->property("contentHeight").toReal();
        // One pixel of tolerance: 101 in a box of 100 passes, 101.5 is reported.
        if (contentWidth > item->width() + 1)
            faults << name + QStringLiteral(" is %1 wide in %2").arg(contentWidth).arg(item->width());
        if (contentHeight > item->height() + 1)
            faults << name + QStringLiteral(" is %1 high in %2").arg(contentHeight).arg(item->height());
    }
    return faults;
}

// Every entry of every picker fits its picker.
QStringList cutPickerEntries(QQuickWindow &window)
{
    QStringList faults;
    for (QObject *object : Descendants(window.contentItem())) {
        auto *picker = qobject_cast<QQuickItem *>(object);
        if (!picker || !picker->inherits("QQuickComboBox") || !picker->isVisible())
            continue;
        const auto *content = picker->property("contentItem").value<QQuickItem *>();
        // A closed picker draws only its current entry. The others are measured with the picker's
        // own font, so that a long one is found without selecting it.
        const QFontMetricsF metrics(picker->property("font").value<QFont>());
        // The width left for text once the padding on both sides is taken off.
        const qreal room = content->width() - content->property("leftPadding").toReal()
            - content->property("rightPadding").toReal();
        for (int index = 0; index < picker->property("count").toInt(); ++index) {
            QString entry;
            // textAt gives the entry as the picker displays it, whatever kind of model lies behind
            // it.
            QMetaObject::invokeMethod(picker, "textAt", Q_RETURN_ARG(QString, entry), Q_ARG(int, index));
            if (metrics.horizontalAdvance(entry) > room + 1)
                faults << QStringLiteral("%1: \"%2\" is %3 wide in %4")
                              .arg(picker->objectName(), entry)
                              .arg(metrics.horizontalAdvance(entry))
                              .arg(room);
        }
        // The height depends on the font alone, so one check per picker is enough.
        if (metrics.height() > content->height() - content->property("topPadding").toReal()
                - content->property("bottomPadding").toReal() + 1)
            faults << picker->objectName() + QStringLiteral(" cuts its text's height");
    }
    return faults;
}

class SmallWindowTest : public WindowFixture {
protected:
    // These values are static and outlive the window, so a test that left them set would start the
    // next one in a connected state.
    void TearDown() override
    {
        GlobalValues::IsConnected = false;
        GlobalValues::firmwareUpdate = false;
        WindowFixture::TearDown();
    }

    // Usable only between start() and app.reset(), since it dereferences the app and its window.
    QQuickWindow &window() { return *app->Window(); }
    QQuickItem *item(const QString &objectName)
    {
        return Find<QQuickItem>(window().contentItem(), objectName);
    }
    // Loaded with the first dialog.
    QObject *layer() { return Find(window().contentItem(), "dialogLayer"); }
    // The platform may apply a new size later than the call, so this waits until the window
    // reports exactly the size asked for.
    void resize(QSize size)
    {
        window().resize(size);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window().size() == size; }));
    }
    // Waits for both the right page and an idle stack, because during a transition items are still
    // moving and their positions mean nothing. If the named page is already current and the stack
    // is idle, the wait ends at once.
    void show(const QString &page)
    {
        app->MainPage().Show(page);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            auto *shown = item("navigationPage")->property("currentPage").value<QQuickItem *>();
            return shown && shown->objectName() == page && !item("pageStack")->property("busy").toBool();
        }));
    }
    // Lets the layouts settle, then writes the window to the build folder, to be looked at.
    void render(const QString &name)
    {
        QCoreApplication::processEvents();
        const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
        QDir().mkpath(folder);
        const QImage shot = window().grabWindow();
        ASSERT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(folder + "/" + name + ".png"));
    }
    // Pending events are handled first so that bindings and layouts are up to date. Both checks
    // are joined into one list, so a single failure names everything that does not fit, with the
    // face it belongs to.
    void expectAllReachable(const QString &face)
    {
        QCoreApplication::processEvents();
        const QStringList faults = faultsIn(window()) + cutPickerEntries(window());
        EXPECT_TRUE(faults.isEmpty()) << face.toStdString() << ":\n" << faults.join('\n').toStdString();
    }
    // Until the dialog has opened and laid out its contents.
    void waitUntilOpened(const QString &dialog)
    {
        // The layer is looked up again at each attempt because it may not exist before the first
        // dialog. "opened" becomes true only when the opening transition has ended, while
        // "visible" would already hold during it.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            for (QObject *object : Descendants(layer()))
                if (object->objectName() == dialog && object->property("opened").toBool())
                    return true;
            return false;
        }));
        QCoreApplication::processEvents();
    }
    // The scroll bar of a view that scrolls, which the view names as its vertical one.
    static QQuickItem *scrollBarOf(QQuickItem *flickable)
    {
        // Searches from the view's parent, since the bar can be a sibling of the view and not its
        // child. The first vertical bar found is returned, so a parent with several scrolling
        // views would need a narrower search.
        for (QObject *object : Descendants(flickable->parentItem()))
            if (object->inherits("QQuickScrollBar")
                && object->property("orientation").toInt() == Qt::Vertical)
                return qobject_cast<QQuickItem *>(object);
        return nullptr;
    }
    static void scrollToEnd(QQuickItem *flickable)
    {
        // The furthest position is the content height less the view height: 1000 in a view of 400
        // gives 600. The lower limit of 0 keeps content that fits from being pushed out of place.
        // Setting the property moves the content without a flick.
        flickable->setProperty(
            "contentY", std::max(0.0, flickable->property("contentHeight").toReal() - flickable->height()));
        QCoreApplication::processEvents();
    }
};

TEST_F(SmallWindowTest, EveryFaceAtTheMinimumSizeKeepsItsControlsInTheWindowAndItsLabelsWhole)
{
    for (const QString &theme : SettingsViewModel::Instance().AvailableThemes()) {
        SCOPED_TRACE(theme.toStdString());
        SettingsViewModel::Instance().setSelectedTheme(theme);
        SettingsViewModel::Instance().setAdvancedConfig(true);
        SettingsViewModel::Instance().setLast_Connnected_Robot_Version(93);
        start();
        resize(MinimumSize);
        // Keeps the pictures of the themes apart: "High Contrast" makes
        // small-configure-high-contrast.png.
        const QString suffix = "-" + QString(theme).replace(' ', '-').toLower();
        // The connect page has three faces, chosen by the two flags, so it appears three times
        // under different names.
        const struct {
            const char *face;
            const char *page;
            bool connected;
            bool firmwareUpdate;
        } faces[] = {
            { "connect-search", "ConnectPage", false, false },
            { "connect-card", "ConnectPage", true, false },
            { "connect-firmware-update", "ConnectPage", true, true },
            { "configure", "ConfigurePage", false, false },
            { "evaluate", "DiagnosticsPage", false, false },
            { "settings", "SettingsPage", false, false },
        };
        for (const auto &face : faces) {
            SCOPED_TRACE(face.face);
            // Set before the page is asked for, and set in every pass, so no face inherits the
            // flags of the one before.
            GlobalValues::IsConnected = face.connected;
            GlobalValues::firmwareUpdate = face.firmwareUpdate;
            show(face.page);
            // The connect page keeps its name in all three faces, so show() cannot tell them
            // apart. Waiting for a button that belongs to the wanted face keeps the check from
            // measuring the previous one.
            if (face.connected)
                WaitForShown(
                    window().contentItem(), face.firmwareUpdate ? "updateFirmwareButton" : "reloadButton");
            expectAllReachable(face.face);
            render(QStringLiteral("small-") + face.face + suffix);
        }
        app.reset();
    }
}

// Ten rows do not fit a small window: the table scrolls, shows that it does, and keeps its headers.
TEST_F(SmallWindowTest, TheConfigureTableShowsAScrollBarWhileRowsAreHiddenAndKeepsItsHeaders)
{
    SettingsViewModel::Instance().setAdvancedConfig(true);
    start();
    for (const QSize size : { QSize(1280, 800), MinimumSize }) {
        SCOPED_TRACE(size.width());
        resize(size);
        show("ConfigurePage");
        QCoreApplication::processEvents();
        QQuickItem *table = item("configTableScroll");
        // Makes sure rows really are hidden at this size; otherwise a visible scroll bar would
        // prove nothing.
        ASSERT_GT(table->property("contentHeight").toReal(), table->height()) << "rows are hidden";
        QQuickItem *bar = scrollBarOf(table);
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(bar->isVisible());
        EXPECT_EQ(bar->opacity(), 1) << "shown while nothing moves";
        EXPECT_TRUE(
            within(bar->mapRectToScene(QRectF(QPointF(), bar->size())), QRectF(QPointF(), window().size())));

        // Remembered in window coordinates before scrolling. A header that lay inside the scrolled
        // content would move and fail the comparison.
        const QPointF header = item("header2")->mapToScene(QPointF());
        scrollToEnd(table);
        EXPECT_EQ(item("header2")->mapToScene(QPointF()), header) << "the headers stay";
        // Rows are numbered from 0, so this belongs to the tenth and last.
        QQuickItem *lastEntry = item("newValue9");
        // Mapped to the view itself and not to its content, so here the scroll position does
        // count.
        const QRectF entry = lastEntry->mapRectToItem(table, QRectF(QPointF(), lastEntry->size()));
        EXPECT_TRUE(within(entry, QRectF(QPointF(), table->size()))) << "the last row scrolls into view";
        const QRectF headerRect = item("header2")->mapRectToScene(QRectF(QPointF(), item("header2")->size()));
        // A row that slid under the headers would be within reach and still hard to read.
        EXPECT_FALSE(headerRect.intersects(lastEntry->mapRectToScene(QRectF(QPointF(), lastEntry->size()))));
        expectAllReachable("configure");
    }
    render("configure-scrolled-to-the-end");
}

// Forty stored configurations and one with a very long name: the sheet scrolls to every one of them,
// and its "Cancel" stays in the window.
TEST_F(SmallWindowTest, TheActionSheetOfFortyConfigurationsScrollsAndKeepsCancelInView)
{
    start();
    QStringList names;
    for (int number = 1; number <= 40; ++number)
        names << QStringLiteral("Configuration %1").arg(number);
    // The long name comes after the forty numbered ones, so the list holds 41 entries and
    // "Configuration 40" is the last but one.
    names << QStringLiteral("A configuration whose name is far longer than any window is wide, ").repeated(3);
    for (const QSize size : { QSize(1280, 800), MinimumSize }) {
        SCOPED_TRACE(size.width());
        resize(size);
        // The task begins at the call and stays pending until a button is chosen. It is kept in a
        // variable so that the test can work on the open sheet and collect the answer at the end.
        QCoro::Task<QString> sheet
            = dialogs->DisplayActionSheet("Please select configuration: ", "Cancel", "", names);
        waitUntilOpened("dialog_sheet");
        QQuickItem *cancel = WaitForShown(layer(), "dialogCancel");
        ASSERT_NE(cancel, nullptr);
        // This local name hides the method window(), hence the explicit this-> here.
        const QRectF window(QPointF(), this->window().size());
        EXPECT_TRUE(within(cancel->mapRectToScene(QRectF(QPointF(), cancel->size())), window));
        QQuickItem *dialog = WaitForShown(layer(), "dialogBackground");
        EXPECT_TRUE(within(dialog->mapRectToScene(QRectF(QPointF(), dialog->size())), window));

        QQuickItem *list = WaitForShown(layer(), "sheetButtons");
        ASSERT_NE(list, nullptr);
        QQuickItem *bar = scrollBarOf(list);
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(bar->isVisible());
        EXPECT_EQ(bar->opacity(), 1);
        // Found by name alone, without waiting for it to be shown, because it lies beyond the
        // visible part of the list.
        QQuickItem *longName = Find<QQuickItem>(list, "sheetButton_" + names.last());
        const QRectF longRect = longName->mapRectToItem(dialog, QRectF(QPointF(), longName->size()));
        EXPECT_GE(longRect.left(), 0) << "a long name elides inside the sheet";
        EXPECT_LE(longRect.right(), dialog->width());

        scrollToEnd(list);
        QQuickItem *last = Find<QQuickItem>(list, "sheetButton_Configuration 40");
        const QRectF lastRect = last->mapRectToItem(list, QRectF(QPointF(), last->size()));
        EXPECT_TRUE(within(lastRect, QRectF(QPointF(), list->size()))) << "scrolled into view";
        // Checked a second time because scrolling the list must not carry the button along.
        EXPECT_TRUE(within(cancel->mapRectToScene(QRectF(QPointF(), cancel->size())), window));
        if (size == MinimumSize)
            render("sheet-of-forty-small");
        Click(last);
        // The sheet answers with the text of the button clicked. Awaiting it here also closes this
        // sheet's task before the next size opens another.
        EXPECT_EQ(Await(std::move(sheet), std::chrono::seconds(5)), "Configuration 40");
    }
}

// A window made small while a dialog shows keeps the whole dialog, its message and its buttons.
TEST_F(SmallWindowTest, ADialogStaysWholeWhenTheWindowShrinksUnderIt)
{
    start();
    // Twelve repetitions give a message of many lines, so its height matters once the window gets
    // smaller. The dialog opens at the starting size and is resized only afterwards.
    QCoro::Task<bool> confirm = dialogs->DisplayConfirm("Partial download",
        QStringLiteral("The download stopped before the whole file could be retrieved. ").repeated(12), "Yes",
        "No");
    waitUntilOpened("dialog_confirm");
    QQuickItem *accept = WaitForShown(layer(), "dialogAccept");
    ASSERT_NE(accept, nullptr);
    resize(MinimumSize);
    QCoreApplication::processEvents();
    expectAllReachable("confirm");
    render("confirm-small");
    // Clicking after the resize shows that the button still works where it now lies, not only that
    // it is drawn there.
    Click(accept);
    EXPECT_TRUE(Await(std::move(confirm), std::chrono::seconds(5)));
}

// A stored name of one long word, as the overwrite question and a toast show it: it breaks inside the
// dialog and the toast rather than run past them.
TEST_F(SmallWindowTest, AnUnbrokenLongNameWrapsInsideTheDialogAndTheToast)
{
    start();
    resize(MinimumSize);
    // 280 letters without a space: wrapping at word boundaries alone would find no place to break.
    const QString name = QStringLiteral("Harbour").repeated(40);
    QCoro::Task<bool> confirm = dialogs->DisplayConfirm(
        QString(), name + " already exists. Do you want to override this configuration?", "Yes", "No");
    waitUntilOpened("dialog_confirm");
    // Shown while the dialog is open, so one check covers both at once.
    Toast::ShowToast(QStringLiteral("info"), name);
    ASSERT_NE(WaitForShown(layer(), "toast"), nullptr);
    expectAllReachable("confirm and toast");
    render("long-name-small");
    Click(WaitForShown(layer(), "dialogCancel"));
    // Cancelling answers false. Awaiting the answer also finishes the task before the fixture
    // takes the window down.
    EXPECT_FALSE(Await(std::move(confirm), std::chrono::seconds(5)));
}

// A robot with a very long name, found and connected, in the small window: the name elides before
// the button or badge beside it.
TEST_F(SmallWindowTest, ALongRobotNameElidesBesideItsButtonAndItsBadge)
{
    start();
    resize(MinimumSize);
    const QString name = QStringLiteral("WEXA ") + QStringLiteral("with a very long name ").repeated(6);
    show("ConnectPage");
    auto device = std::make_shared<BluetoothDevice>();
    device->Name = name;
    device->Id = QStringLiteral("id-long");
    // Hands the device in through the same event that reports a changed device list, so no
    // Bluetooth search is needed.
    GlobalEvent::FireDeviceListUpdatedHandler(
        nullptr, { std::make_shared<BluetoothDeviceList>(BluetoothDeviceList { device }), Operation::Added });
    const struct {
        const char *face;
        const char *label;
        const char *neighbour;
    } faces[] = { { "list", "deviceName", "connectButton" }, { "card", "robotName", "connectedBadge" } };
    // The order matters: the list is checked while nothing is connected, and the second pass then
    // switches to the connected state and shows the page again.
    for (const auto &face : faces) {
        SCOPED_TRACE(face.face);
        // The conversion to std::string compares the characters; == between two char pointers
        // would compare addresses.
        if (face.face == std::string("card")) {
            GlobalValues::IsConnected = true;
            GlobalValues::Notifier->SetConnectedDeviceName(name);
            show("ConnectPage");
        }
        QQuickItem *label = WaitForShown(window().contentItem(), face.label);
        ASSERT_NE(label, nullptr);
        QQuickItem *neighbour = item(face.neighbour);
        QCoreApplication::processEvents();
        const QRectF labelRect = label->mapRectToScene(QRectF(QPointF(), label->size()));
        // Here eliding is what is wanted, unlike in the tests that use expectAllReachable, which
        // would report this label.
        EXPECT_TRUE(label->property("truncated").toBool());
        // The label's right edge may touch its neighbour's left edge but not pass it.
        EXPECT_LE(labelRect.right(), neighbour->mapToScene(QPointF()).x()) << "no overlap";
        EXPECT_TRUE(within(labelRect, QRectF(QPointF(), window().size())));
        QQuickItem *strip = item("connectionString");
        // The strip shows the same long name. Its left edge must not move past the start of the
        // navigation page, where it would run over the menu.
        EXPECT_GE(strip->mapToScene(QPointF()).x(), item("navigationPage")->mapToScene(QPointF()).x())
            << "the connection strip keeps to the title bar";
        render(QStringLiteral("small-long-name-") + face.face);
    }
    // The notifier is shared beyond this test and TearDown does not reset the name, while the
    // shell tests expect "Connected To: None" at the start.
    GlobalValues::Notifier->SetConnectedDeviceName(QStringLiteral("None"));
}

} // namespace
