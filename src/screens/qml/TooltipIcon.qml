import QtQuick
import Wexa
import QtQuick.Controls

// The small information icon that shows its tooltip while the pointer rests on it.
Image {
    id: icon

    property alias tooltip: effect

    objectName: "tooltipIcon"
    width: 15
    height: 15
    sourceSize.width: 15
    sourceSize.height: 15
    source: "qrc:/Wexa/assets/tooltip_icon.png"
    cache: false

    Tooltip {
        id: effect
        position: Tooltip.TooltipPosition.Bottom
    }

    HoverHandler {
        id: hover
    }

    ToolTip {
        objectName: "tooltipPopup"
        visible: effect.attaches && hover.hovered
        text: effect.text
        x: effect.placement === Tooltip.PlacementMode.Left ? -width - 4
         : effect.placement === Tooltip.PlacementMode.Right ? icon.width + 4
         : (icon.width - width) / 2
        y: effect.placement === Tooltip.PlacementMode.Bottom ? icon.height + 4
         : effect.placement === Tooltip.PlacementMode.Top ? -height - 4
         : (icon.height - height) / 2
    }
}
