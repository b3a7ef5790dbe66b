/*
 * Tests the tooltip at two levels: first the C++ object and its mapping from position to
 * placement, then a QML scene in which real mouse moves open and close the popup. The scene holds
 * one wrapper with a text and one with an empty text, so the second shows that hovering alone
 * opens nothing. Steps in the scene test build on each other, since the pointer has to leave the
 * first icon for the second.
 */
#include "QmlSnippet.h"
#include "ScreensTestSupport.h"
#include "screens/Tooltip.h"

using namespace ScreensTest;

namespace {

TEST(Tooltip, PlacementFollowsThePositionAndDefaultsToTop)
{
    using Position = Tooltip::TooltipPosition;
    using Placement = Tooltip::PlacementMode;
    const struct {
        std::optional<Position> position;
        Placement placement {};
    } cases[] = {
        { Position::Bottom, Placement::Bottom },
        { Position::Left, Placement::Left },
        { Position::Right, Placement::Right },
        { Position::Top, Placement::Top },
        { std::nullopt, Placement::Top },
        { static_cast<Position>(9), Placement::Top },
    };
    // A missing position and the value 9, which matches none of the four named above, both fall
    // back to Top.
    for (const auto &c : cases)
        EXPECT_EQ(Tooltip::GetPlacementMode(c.position), c.placement);

    Tooltip effect;
    // A new object starts at Bottom, which is separate from the Top that GetPlacementMode gives
    // for a missing position.
    EXPECT_EQ(effect.Position(), Position::Bottom);
    EXPECT_FALSE(effect.Attaches()) << "no text, no tooltip";
    effect.SetText("Upper depth limit");
    EXPECT_TRUE(effect.Attaches());
}

// Whether the pointer is over the icon, as its hover handler has it.
bool hovered(QQuickItem *icon)
{
    // A hover handler is not a visual item, so it is looked up among the QObject children and
    // recognised by its class name.
    for (QObject *child : icon->children())
        if (child->inherits("QQuickHoverHandler"))
            return child->property("hovered").toBool();
    // The failure is recorded without ending the test, and false is returned, so a caller waiting
    // for hover runs into its timeout.
    ADD_FAILURE() << "the icon has no hover handler";
    return false;
}

// The wrapper puts the view first and the information icon after it; hovering the icon shows the text
// below it.
TEST(Tooltip, AWrappedViewCarriesAnIconThatShowsTheText)
{
    // Created before the scene so that warnings raised while the QML loads are caught too.
    WarningCatcher warnings;
    QmlSnippet scene(R"(
        import QtQuick
        import QtQuick.Controls
        import Wexa
        Column {
            AddToolTip {
                objectName: "wrapped"
                tooltipText: "Depth at which the robot turns"
                TextField { objectName: "entry"; text: "12" }
            }
            AddToolTip {
                objectName: "silent"
                tooltipText: ""
                Label { text: "no tip" }
            }
        }
    )");
    ASSERT_NE(scene.item(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scene.view()));
    QQuickItem *wrapped = Find<QQuickItem>(scene.item(), "wrapped");
    QQuickItem *entry = Find<QQuickItem>(scene.item(), "entry");
    QList<QQuickItem *> icons;
    for (QObject *object : Descendants(scene.item()))
        if (object->objectName() == "tooltipIcon")
            icons << qobject_cast<QQuickItem *>(object);
    ASSERT_EQ(icons.size(), 2);
    // Both icons carry the same object name. The Column stacks its wrappers downwards, so the icon
    // with the smaller y belongs to the first one, whatever order the search returned.
    QQuickItem *icon
        = icons[0]->mapToScene({ 0, 0 }).y() < icons[1]->mapToScene({ 0, 0 }).y() ? icons[0] : icons[1];
    QQuickItem *silentIcon = icon == icons[0] ? icons[1] : icons[0];

    EXPECT_EQ(wrapped->property("color").value<QColor>(), QColor("white"));
    EXPECT_EQ(icon->width(), 15);
    EXPECT_EQ(icon->height(), 15);
    // Both points are mapped to the scene because the two items may have different parents. The
    // icon's left edge must not lie before the right edge of the text field.
    EXPECT_GE(icon->mapToScene({ 0, 0 }).x(), entry->mapToScene({ entry->width(), 0 }).x())
        << "the icon follows the view";
    EXPECT_EQ(icon->mapToScene({ 0, 0 }).y(), wrapped->mapToScene({ 0, 0 }).y()) << "at the top";

    QObject *popup = Find(icon, "tooltipPopup");
    QObject *silentPopup = Find(silentIcon, "tooltipPopup");
    // The point (7, 7) is the middle of the 15 by 15 icon.
    QTest::mouseMove(&scene.view(), icon->mapToScene({ 7, 7 }).toPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup->property("visible").toBool(); }));
    EXPECT_EQ(popup->property("text").toString(), "Depth at which the robot turns");
    EXPECT_GT(popup->property("y").toReal(), icon->height() - 1) << "below the icon";

    QTest::mouseMove(&scene.view(), silentIcon->mapToScene({ 7, 7 }).toPoint());
    // Waiting for the hover on the second icon proves that the move has arrived. Without it, the
    // closed silent popup checked next could merely mean that nothing had happened yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return hovered(silentIcon) && !popup->property("visible").toBool(); }));
    EXPECT_FALSE(silentPopup->property("visible").toBool());
    EXPECT_TRUE(warnings.warnings().isEmpty()) << warnings.warnings().join('\n').toStdString();
}

} // namespace
