import QtQuick
import QtQuick.Layouts

// Puts a view beside a small information icon that carries the tooltip text; place the wrapper
// where the view would have gone.
Rectangle {
    id: root

    required property string tooltipText
    // The view that the tooltip explains.
    default property Item view

    color: "white"
    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight
    onViewChanged: {
        view.parent = holder
        view.anchors.fill = holder
    }

    RowLayout {
        id: row
        anchors.fill: parent
        spacing: 0

        Item {
            id: holder
            implicitWidth: root.view ? root.view.implicitWidth : 0
            implicitHeight: root.view ? root.view.implicitHeight : 0
            Layout.fillWidth: true
            Layout.fillHeight: true
        }

        TooltipIcon {
            Layout.alignment: Qt.AlignTop
            tooltip.text: root.tooltipText
        }
    }
}
