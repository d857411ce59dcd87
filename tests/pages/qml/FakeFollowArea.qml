import QtQuick 2.12

// The main window's drag picture, recording what the lists ask of it.
Item {
    id: follow
    property int pcol: 1
    property int prow: 1
    property int signalIndex: 0
    property int signalType: 0
    property var imgArray: []
    property var created: []

    visible: false
    z: 999
    width: 200
    height: 112

    Drag.supportedActions: Qt.MoveAction
    Drag.proposedAction: Qt.MoveAction
    Drag.hotSpot.x: width / 2
    Drag.hotSpot.y: height / 2

    function createImage(index, type) {
        signalIndex = index;
        signalType = type;
        Drag.mimeData = { "signalIndex": String(index), "signalType": String(type) };
        var list = created;
        list.push([index, type]);
        created = list;
    }
}
