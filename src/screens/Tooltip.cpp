/*
 * Turns a tooltip's position into the side where it appears, and announces each write of the text
 * or the position, even of an equal value.
 */
#include "screens/Tooltip.h"

Tooltip::PlacementMode Tooltip::GetPlacementMode(std::optional<TooltipPosition> Position)
{
    // The enumerations number their sides differently, Top being 2 in one and 3 in the other, so a
    // cast would not do.
    switch (Position.value_or(TooltipPosition::Top)) {
    case TooltipPosition::Bottom:
        return PlacementMode::Bottom;
    case TooltipPosition::Left:
        return PlacementMode::Left;
    case TooltipPosition::Right:
        return PlacementMode::Right;
    case TooltipPosition::Top:
        break;
    }
    return PlacementMode::Top;
}

void Tooltip::SetText(const QString &value)
{
    m_Text = value;
    // Also makes QML read attaches again, which depends on the text.
    emit textChanged();
}

void Tooltip::SetPosition(TooltipPosition value)
{
    m_Position = value;
    emit positionChanged();
}
