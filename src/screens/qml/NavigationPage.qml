import QtQuick
import Wexa
import QtQuick.Controls
import QtQuick.Layouts

// The detail of the shell: a title bar holding the connection strip over one page at a time. Each
// page shown is a new object; the former one is dropped.
Rectangle {
    id: root

    required property string firstPage
    readonly property Item currentPage: stack.currentItem

    // Replaces the page with a new page of the named type.
    function show(targetType) {
        stack.replace(null, Qt.resolvedUrl(targetType + ".qml"))
    }

    objectName: "navigationPage"
    Component.onCompleted: stack.push(Qt.resolvedUrl(firstPage + ".qml"), {}, StackView.Immediate)
    color: GlobalValues.CurrentTheme.BackgroundColor

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            objectName: "titleBar"
            Layout.fillWidth: true
            Layout.preferredHeight: 56
            color: GlobalValues.CurrentTheme.NavColor

            ConnectionNotifier {
                anchors.right: parent.right
                anchors.rightMargin: 50
                anchors.verticalCenter: parent.verticalCenter
            }
        }

        StackView {
            id: stack
            objectName: "pageStack"
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
    }
}
