import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Wexa

// The connect page: search for robots and pick one from the list, or, once one is connected, its
// card beside the round button that disconnects it.
Item {
    id: page

    required property ConnectPageLogic logic
    // The shell may release the page's logic before the page itself: every binding reads through
    // these, which fall back to the list face then.
    readonly property QtObject viewModel: logic ? logic.ViewModel : null
    readonly property bool isConnected: viewModel ? viewModel.IsConnected : false
    readonly property bool isSearching: viewModel ? viewModel.IsSearching : false

    objectName: "ConnectPage"

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 50
        spacing: 6

        ThemedButton {
            objectName: "searchButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredHeight: 50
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

        BusyIndicator {
            objectName: "searchProgress"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredHeight: 50
            Layout.preferredWidth: 200
            visible: page.isSearching
            running: true
            palette.text: "#0000FF"
        }

        NoHoverListView {
            objectName: "DeviceList"
            Layout.alignment: Qt.AlignHCenter
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !page.isConnected
            model: page.viewModel ? page.viewModel.BtDevices : null
            delegate: DeviceListCell { cells: page.viewModel.BtDevices }
        }

        RowLayout {
            objectName: "robotPanel"
            Layout.alignment: Qt.AlignHCenter | Qt.AlignTop
            Layout.preferredWidth: 850
            Layout.margins: 10
            visible: page.isConnected
            spacing: 6

            RobotCard {
                Layout.preferredWidth: 775
                Layout.alignment: Qt.AlignHCenter | Qt.AlignTop
                logic: page.logic
                updateMode: page.viewModel ? page.viewModel.firmwareUpdate : false
            }

            ThemedButton {
                objectName: "disconnectButton"
                Layout.preferredWidth: 50
                Layout.preferredHeight: 50
                Layout.alignment: Qt.AlignRight | Qt.AlignTop
                text: "x"
                font.pixelSize: 20
                font.bold: true
                textColor: "white"
                cornerRadius: 25
                backgroundColor: GlobalValues.CurrentTheme.FailColor
                onClicked: page.logic.OnDisconnectClick()
            }
        }

        Item {
            Layout.fillHeight: true
            visible: page.isConnected
        }
    }
}
