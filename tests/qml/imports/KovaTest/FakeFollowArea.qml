import QtQuick 2.12

// Stand-in for the main window's drag picture `followArea`: the same members
// and drag set-up; createImage records its calls instead of making tiles.
Item {
    id: root
    property int pcol: 1
    property int prow: 1
    property int signalIndex: 0
    property int signalType: 0
    property var imgArray: []
    // [index, type] of every createImage call, oldest first.
    property var createImageCalls: []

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
        var calls = createImageCalls;
        calls.push([index, type]);
        createImageCalls = calls;
    }
}
