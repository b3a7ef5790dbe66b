import QtQuick
import Wexa

// The navigation shell: the menu always beside the page chosen from it. The shell is placed with
// anchors rather than layouts: its first frame then loads no layout module.
Item {
    id: root

    required property MainPageLogic shell

    objectName: "mainPage"

    MasterPage {
        id: menu
        width: 320
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        menu: root.shell.masterPage
        onItemSelected: item => root.shell.OnItemSelected(item)
    }

    NavigationPage {
        id: detail
        anchors.left: menu.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
    }

    Connections {
        target: root.shell
        function onDetailRequested(targetType, page) { detail.show(targetType, page) }
    }

    Component.onCompleted: root.shell.Show(root.shell.FirstPage)
}
