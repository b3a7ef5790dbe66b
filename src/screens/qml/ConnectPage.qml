pragma ComponentBehavior: Bound
import QtQuick
import Wexa

// The connect page: search for robots and pick one from the list, or, once one is connected, its
// card beside the round button that disconnects it.
Item {
    id: page

    required property ConnectPageLogic logic
    readonly property ConnectViewModel viewModel: logic.ViewModel
    readonly property bool isConnected: viewModel.IsConnected
    readonly property bool isSearching: viewModel.IsSearching

    objectName: "ConnectPage"

    // Anchors rather than layouts, and no Qt Quick Controls on the list face: it is the application's
    // first frame. The card loads when a robot is connected.
    Item {
        id: content
        anchors.fill: parent
        anchors.margins: 50

        ThemedButton {
            id: searchButton
            objectName: "searchButton"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            height: 50
            leftPadding: 50
            rightPadding: 50
            visible: !page.isConnected
            enabled: !page.isSearching
            text: "Search For Devices"
            font.pixelSize: 20
            cornerRadius: 5
            borderWidth: 2
            onClicked: page.logic.OnSearchClick()
        }

        Spinner {
            id: searchProgress
            objectName: "searchProgress"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: searchButton.bottom
            anchors.topMargin: 6
            width: 200
            height: 50
            visible: page.isSearching
        }

        NoHoverListView {
            objectName: "DeviceList"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: searchProgress.bottom
            anchors.topMargin: 6
            anchors.bottom: parent.bottom
            visible: !page.isConnected
            model: page.viewModel.BtDevices
            delegate: DeviceListCell { cells: page.viewModel.BtDevices }
        }

        // 850 wide with the card 775, or as wide as a narrower window leaves, the card giving way; a
        // window too low for the card scrolls it.
        Flickable {
            id: panelScroll
            objectName: "robotPanelScroll"
            anchors.fill: parent
            contentWidth: width
            contentHeight: panel.height + 10
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            visible: page.isConnected
            interactive: contentHeight > height

            Item {
                id: panel
                objectName: "robotPanel"
                anchors.horizontalCenter: parent.horizontalCenter
                y: 10
                width: Math.min(850 - 20, panelScroll.width)
                height: Math.max(card.height, disconnectButton.height)

                Loader {
                    id: card
                    anchors.left: parent.left
                    width: Math.min(775, parent.width - disconnectButton.width - 5)
                    active: page.isConnected
                    Component.onCompleted: setSource(Qt.resolvedUrl("RobotCard.qml"), {
                        logic: page.logic,
                        updateMode: page.viewModel.firmwareUpdate
                    })
                }

                Binding {
                    target: card.item
                    property: "updateMode"
                    value: page.viewModel.firmwareUpdate
                    when: card.item !== null
                }

                ThemedButton {
                    id: disconnectButton
                    objectName: "disconnectButton"
                    anchors.right: parent.right
                    anchors.top: parent.top
                    width: 50
                    height: 50
                    text: "x"
                    font.pixelSize: 20
                    font.bold: true
                    textColor: "white"
                    cornerRadius: 25
                    backgroundColor: GlobalValues.CurrentTheme.FailColor
                    onClicked: page.logic.OnDisconnectClick()
                }
            }
        }
    }
}
