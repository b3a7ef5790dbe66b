import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Wexa

// The connected robot: its name with the "Connected" badge, then either the information grid with
// "Clear" and "Reload", or in firmware-update mode the notice, the version last read and
// "Update Firmware". A white frame in a thin grey one.
Rectangle {
    id: card

    required property ConnectPageLogic logic
    required property bool updateMode
    readonly property InfoViewModel info: logic.Info
    readonly property int sideInset: width >= 775 ? 50 : 20

    objectName: "robotCard"
    implicitHeight: inner.implicitHeight + 2
    radius: 5
    color: GlobalValues.CurrentTheme.GreyColor

    Rectangle {
        id: inner
        anchors.fill: parent
        anchors.margins: 1
        implicitHeight: content.implicitHeight
        radius: 5
        color: "white"

        ColumnLayout {
            id: content
            anchors.fill: parent
            spacing: 0

            Rectangle {
                objectName: "robotHeader"
                Layout.fillWidth: true
                Layout.preferredHeight: 50
                color: GlobalValues.CurrentTheme.LightColor

                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 50
                    spacing: 0

                    // A long name gives way to the badge.
                    ThemedLabel {
                        objectName: "robotName"
                        Layout.alignment: Qt.AlignVCenter
                        Layout.fillWidth: true
                        elide: Text.ElideRight
                        text: GlobalValues.Notifier.ConnectedDeviceName
                    }

                    Rectangle {
                        objectName: "connectedBadge"
                        // 150 wide, or as wide as a larger theme font needs to keep the label whole.
                        Layout.preferredWidth: Math.max(150, badgeRow.anchors.leftMargin + badgeRow.implicitWidth + badgeRow.spacing)
                        Layout.preferredHeight: 50
                        color: GlobalValues.CurrentTheme.NavColor

                        RowLayout {
                            id: badgeRow
                            anchors.fill: parent
                            anchors.leftMargin: 20
                            spacing: 6

                            // Small enough that "Connected" fits the 150 in the default theme.
                            Image {
                                Layout.preferredHeight: 20
                                Layout.preferredWidth: 20
                                Layout.alignment: Qt.AlignVCenter
                                fillMode: Image.PreserveAspectFit
                                source: "qrc:/Wexa/assets/ConnectedIcon.png"
                                sourceSize.width: 100
                                sourceSize.height: 100
                            }
                            ThemedLabel {
                                objectName: "connectedLabel"
                                Layout.alignment: Qt.AlignVCenter
                                Layout.fillWidth: true
                                text: "Connected"
                                color: "white"
                            }
                        }
                    }
                }
            }

            ColumnLayout {
                objectName: "robotBody"
                Layout.fillWidth: true
                // Narrower in a card that a small window narrows, so the captions keep their words whole.
                Layout.leftMargin: card.sideInset
                Layout.topMargin: 10
                Layout.rightMargin: card.sideInset
                Layout.bottomMargin: 30
                spacing: 0

                Rectangle {
                    objectName: "informationGrid"
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignLeft | Qt.AlignVCenter
                    implicitHeight: grid.implicitHeight
                    visible: !card.updateMode
                    color: GlobalValues.CurrentTheme.GreyColor

                    GridLayout {
                        id: grid
                        anchors.fill: parent
                        columns: 3
                        rowSpacing: 1
                        columnSpacing: 0

                        // Two columns of equal width beside the one of the "Clear" button.
                        readonly property real captionWidth: (width - 100) / 2

                        InfoGridCell { text: "Hardware Version" + ":"; Layout.preferredWidth: grid.captionWidth }
                        InfoGridCell { objectName: "hardwareVersion"; text: card.info.HWVersion; Layout.preferredWidth: grid.captionWidth }
                        InfoGridCell { Layout.preferredWidth: 100 }

                        InfoGridCell { text: "Firmware Version" + ":"; Layout.preferredWidth: grid.captionWidth }
                        InfoGridCell { objectName: "firmwareVersion"; text: card.info.SWVersion; Layout.preferredWidth: grid.captionWidth }
                        InfoGridCell { Layout.preferredWidth: 100 }

                        InfoGridCell { text: "Memory Status" + ":"; Layout.preferredWidth: grid.captionWidth }
                        InfoGridCell { objectName: "memoryStatus"; text: card.info.Memory; Layout.preferredWidth: grid.captionWidth }
                        Rectangle {
                            Layout.fillHeight: true
                            Layout.preferredWidth: 100
                            implicitWidth: 100
                            implicitHeight: clear.implicitHeight + 10
                            color: "white"

                            ThemedButton {
                                id: clear
                                objectName: "clearButton"
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                width: 100
                                implicitWidth: 100
                                topPadding: 5
                                bottomPadding: 5
                                text: "Clear"
                                textColor: "black"
                                backgroundColor: "white"
                                borderWidth: 1
                                onClicked: card.logic.DeleteLogData()
                            }
                        }

                        InfoGridCell { text: "Battery Status" + ":"; Layout.preferredWidth: grid.captionWidth }
                        InfoGridCell { objectName: "batteryStatus"; text: card.info.BatteryPercentage; Layout.preferredWidth: grid.captionWidth }
                        InfoGridCell { Layout.preferredWidth: 100 }
                    }
                }

                ThemedButton {
                    objectName: "reloadButton"
                    Layout.alignment: Qt.AlignLeft
                    Layout.topMargin: 20
                    Layout.preferredHeight: 40
                    leftPadding: 20
                    rightPadding: 20
                    visible: !card.updateMode
                    text: "Reload"
                    cornerRadius: 5
                    backgroundColor: GlobalValues.CurrentTheme.SuccessColor
                    borderWidth: 2
                    onClicked: card.logic.OnUpdateClick()
                }

                ThemedLabel {
                    objectName: "updateNotice"
                    Layout.fillWidth: true
                    leftPadding: 20
                    topPadding: 20
                    rightPadding: 20
                    wrapMode: Text.WordWrap
                    visible: card.updateMode
                    color: GlobalValues.CurrentTheme.TextOnWhiteColor
                    text: "The Robot is in update firmware mode. Please click the button below to update its firmware. Restart the Robot and reconnect if you want to go back to normal operation."
                }

                ThemedLabel {
                    objectName: "robotVersion"
                    Layout.fillWidth: true
                    leftPadding: 20
                    topPadding: 20
                    rightPadding: 20
                    bottomPadding: 50
                    wrapMode: Text.WordWrap
                    font.bold: true
                    visible: card.updateMode
                    color: GlobalValues.CurrentTheme.TextOnWhiteColor
                    text: "Current Robot Version: " + card.logic.VersionText
                }

                ThemedButton {
                    objectName: "updateFirmwareButton"
                    Layout.alignment: Qt.AlignHCenter | Qt.AlignVCenter
                    leftPadding: 20
                    topPadding: 5
                    rightPadding: 20
                    bottomPadding: 5
                    visible: card.updateMode
                    text: "Update Firmware"
                    cornerRadius: 5
                    backgroundColor: GlobalValues.CurrentTheme.SuccessColor
                    borderWidth: 1
                    onClicked: card.logic.OnUpdateFWClick()
                }
            }
        }
    }
}
