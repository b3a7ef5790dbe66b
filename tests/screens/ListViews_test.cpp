/*
 * Loads small QML scenes to check that the two styled list views carry their named styles, and
 * that a clicked menu row becomes current and is coloured apart from its neighbour. A
 * WarningCatcher is in place before QmlSnippet builds the scene, so warnings from loading count
 * too, and each test ends by requiring that none came.
 */
#include "QmlSnippet.h"
#include "ScreensTestSupport.h"

using namespace ScreensTest;

namespace {

QString styleOf(QObject *list)
{
    // A type without this property gives an invalid QVariant, reported as "none". Where the
    // property exists it must hold an object, as its name is read at once.
    const QVariant style = list->property("itemContainerStyle");
    return style.isValid() ? style.value<QObject *>()->objectName() : QStringLiteral("none");
}

TEST(ListViews, EachKindCarriesItsNamedStyleAndAPlainListNone)
{
    WarningCatcher warnings;
    QmlSnippet scene(R"(
        import QtQuick
        import Wexa
        Item {
            property alias loader: loader
            SelectionColorListView { objectName: "menu" }
            NoHoverListView { objectName: "devices" }
            ListView { objectName: "plain" }
            Loader { id: loader; sourceComponent: NoHoverListView { objectName: "recreated" } }
        }
    )");
    ASSERT_NE(scene.item(), nullptr);
    EXPECT_EQ(styleOf(Find(scene.item(), "menu")), "ItemSelectedStyle");
    EXPECT_EQ(styleOf(Find(scene.item(), "devices")), "DisableHoverStyle");
    EXPECT_EQ(styleOf(Find(scene.item(), "plain")), "none");

    auto *loader = scene.item()->property("loader").value<QObject *>();
    QPointer<QObject> first = Find(scene.item(), "recreated");
    loader->setProperty("active", false);
    loader->setProperty("active", true);
    // Loader frees its old item later, from the event loop. Until the QPointer clears, Find could
    // still return the old list, which had its style already.
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }));
    EXPECT_EQ(styleOf(Find(scene.item(), "recreated")), "DisableHoverStyle")
        << "a new list gets the style again";
    EXPECT_TRUE(warnings.warnings().isEmpty()) << warnings.warnings().join('\n').toStdString();
}

TEST(ListViews, TheChosenMenuRowKeepsItsHighlightAndOtherRowsDoNot)
{
    WarningCatcher warnings;
    QmlSnippet scene(R"(
        import QtQuick
        import Wexa
        Rectangle {
            width: 300; height: 300
            color: "#05394A"
            property alias list: list
            SelectionColorListView {
                id: list
                anchors.fill: parent
                model: 3
                delegate: ListItemContainer { objectName: "row" + index; height: 50 }
            }
        }
    )");
    ASSERT_NE(scene.item(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scene.view()));
    QQuickItem *row = Find<QQuickItem>(scene.item(), "row1");
    Click(row);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return scene.item()->property("list").value<QObject *>()->property("currentIndex").toInt() == 1;
    }));
    // Three rows of 50 take about 150 of the height, so this point lies below them. With the
    // pointer still on a row, a hover colour could make the two differ without any selection.
    QTest::mouseMove(&scene.view(), QPoint(250, 290));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return !row->property("hovered").toBool()
            && !Find<QQuickItem>(scene.item(), "row2")->property("hovered").toBool();
    }));
    const QImage shot = scene.view().grabWindow();
    const QColor chosen = shot.pixelColor(row->mapToScene({ 5, 25 }).toPoint());
    const QColor other
        = shot.pixelColor(Find<QQuickItem>(scene.item(), "row2")->mapToScene({ 5, 25 }).toPoint());
    EXPECT_NE(chosen, other);
    EXPECT_TRUE(warnings.warnings().isEmpty()) << warnings.warnings().join('\n').toStdString();
}

} // namespace
