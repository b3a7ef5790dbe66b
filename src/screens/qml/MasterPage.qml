import QtQuick
import Wexa
import QtQuick.Shapes

// The menu: the header, the menu entries and the wordmark over the theme's gradient.
Item {
    id: root

    required property MasterPageLogic menu
    readonly property Theme theme: GlobalValues.CurrentTheme

    signal itemSelected(MasterPageItem item)

    objectName: "masterPage"

    Shape {
        anchors.fill: parent

        ShapePath {
            strokeWidth: -1
            fillGradient: RadialGradient {
                centerX: 0
                centerY: 0
                centerRadius: 1000
                focalX: 0
                focalY: 0
                GradientStop { position: 0; color: root.theme.GradColorEn }
                GradientStop { position: 0; color: root.theme.GradColorEn }
                GradientStop { position: 0.25; color: root.theme.GradColorTo }
                GradientStop { position: 1; color: root.theme.GradColorTre }
            }
            PathLine { x: root.width; y: 0 }
            PathLine { x: root.width; y: root.height }
            PathLine { x: 0; y: root.height }
            PathLine { x: 0; y: 0 }
        }
    }

    Rectangle {
        width: parent.width
        height: parent.height * 0.06
        color: Qt.rgba(1, 1, 1, 0.2)

        Text {
            anchors.centerIn: parent
            text: "WEXA Application"
            color: "white"
            font.pixelSize: root.theme.FontSize
            font.bold: root.theme.Bold
            font.italic: root.theme.Italic
        }
    }

    SelectionColorListView {
        objectName: "menuList"
        y: parent.height * 0.25
        width: parent.width
        height: parent.height * 0.55
        model: root.menu.ListView
        delegate: NavigationCell {}
        onItemSelected: item => root.itemSelected(item)
    }

    Image {
        objectName: "logo"
        y: parent.height * 0.8
        width: parent.width
        height: parent.height * 0.13
        // Decoded once, at its own size, and scaled as it is drawn: decoding it at the height shown
        // would decode it again at each change of that height, the first before the layout gives one.
        source: "qrc:/Wexa/assets/wexa_wordmark.png"
        cache: false
        fillMode: Image.PreserveAspectFit
        mipmap: true
    }
}
