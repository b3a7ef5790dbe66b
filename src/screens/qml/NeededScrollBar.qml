import QtQuick
import QtQuick.Controls

// A scroll bar that shows, and stays shown, whenever part of what it scrolls is hidden, and only then.
ScrollBar {
    policy: size < 1 ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
    visible: policy === ScrollBar.AlwaysOn
}
