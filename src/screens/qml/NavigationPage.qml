import QtQuick
import Wexa

// The detail of the shell: a title bar holding the connection strip over one page at a time. Each
// page shown is a new object that slides in; the former one is dropped. Anchors rather than a layout,
// as in the rest of the shell.
Rectangle {
    id: root

    property Item currentPage: null

    // Replaces the page with a new page of the named type, bound to its page object when it has one.
    function show(targetType, logic) {
        const component = Qt.createComponent(Qt.resolvedUrl(targetType + ".qml"))
        const page = logic ? component.createObject(pages, { logic: logic }) : component.createObject(pages)
        page.width = Qt.binding(() => pages.width)
        page.height = Qt.binding(() => pages.height)
        const former = currentPage
        currentPage = page
        if (former) {
            former.destroy()
            arrival.restart()
        }
    }

    objectName: "navigationPage"
    color: GlobalValues.CurrentTheme.BackgroundColor

    Rectangle {
        id: titleBar
        objectName: "titleBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 56
        color: GlobalValues.CurrentTheme.NavColor

        // The title view's inset of 50 on either side; the strip keeps to its end.
        ConnectionNotifier {
            width: Math.min(implicitWidth, titleBar.width - 100)
            anchors.right: parent.right
            anchors.rightMargin: 50
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    Item {
        id: pages

        readonly property bool busy: arrival.running

        objectName: "pageStack"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: titleBar.bottom
        anchors.bottom: parent.bottom
        clip: true
    }

    ParallelAnimation {
        id: arrival
        NumberAnimation { target: root.currentPage; property: "x"; from: 40; to: 0; duration: 200; easing.type: Easing.OutCubic }
        NumberAnimation { target: root.currentPage; property: "opacity"; from: 0; to: 1; duration: 200 }
    }
}
