import QtQuick 2.12
import QtQuick.Controls 2.12

// An image button of the signal tool dialog: one picture while idle, the
// other while pressed (or checked, for a checkable button).
AbstractButton {
    id: control

    property string idleSource
    property string activeSource
    readonly property bool active: checkable ? checked : pressed

    width: 25
    height: 25
    padding: 0
    focusPolicy: Qt.NoFocus

    contentItem: Image {
        source: control.active ? control.activeSource : control.idleSource
        fillMode: Image.PreserveAspectFit
    }
    background: Item {}
}
