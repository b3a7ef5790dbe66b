import QtQuick
import Wexa
import QtQuick.Layouts

// The navigation shell: the menu always beside the page chosen from it.
Item {
    id: root

    required property MainPageLogic shell

    objectName: "mainPage"

    RowLayout {
        anchors.fill: parent
        spacing: 0

        MasterPage {
            Layout.preferredWidth: 320
            Layout.fillHeight: true
            menu: root.shell.masterPage
            onItemSelected: item => root.shell.OnItemSelected(item)
        }

        NavigationPage {
            id: detail
            Layout.fillWidth: true
            Layout.fillHeight: true
            firstPage: root.shell.FirstPage
        }
    }

    Connections {
        target: root.shell
        function onDetailRequested(targetType) { detail.show(targetType) }
    }
}
