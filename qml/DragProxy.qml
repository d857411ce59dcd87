import QtQuick 2.7
import Kova 1.0
import "WidgetValues.js" as WV

// The picture that a signal carries while it is dragged onto a wall: the
// live previews of the signal, or of each signal of a multi-signal, in its
// rows and columns. The lists and wall views call createImage() when a
// drag starts; the drop reads the signal from the drag's mime data.
Item {
    id: followArea
    property int pcol: 1
    property int prow: 1
    property int signalIndex: 0
    property int signalType: 0
    property var imgArray: []

    visible: false
    width: PageScale.multiplierW * 200
    height: PageScale.multiplierH * 112

    Drag.supportedActions: Qt.MoveAction
    Drag.proposedAction: Qt.MoveAction
    Drag.hotSpot.x: width / 2
    Drag.hotSpot.y: height / 2

    Component {
        id: img_preview
        PreviewTile {
            property int r: 0
            property int c: 0

            x: c * followArea.width / followArea.pcol
            y: r * followArea.height / followArea.prow
            width: followArea.width / followArea.pcol
            height: followArea.height / followArea.prow
        }
    }

    function createImage(index, type) {
        signalIndex = index;
        signalType = type;
        Drag.mimeData = { "signalIndex": String(index), "signalType": String(type) };
        for (var i = 0; i < imgArray.length; i++)
            imgArray[i].destroy();
        imgArray = [];
        console.log("image", index, type);
        if (index < 0)
            return;
        var ips;
        if (type === 0) {
            ips = [ImApi.getSignalMsg(index).ip];
            prow = 1;
            pcol = 1;
        } else {
            var msg = ImApi.getMultiSignalMsg(index);
            ips = msg.ip === undefined ? [] : msg.ip;
            prow = WV.integer(msg.row);
            pcol = WV.integer(msg.col);
        }
        var tiles = [];
        for (var r = 0; r < prow; r++) {
            for (var c = 0; c < pcol; c++)
                tiles.push(img_preview.createObject(followArea, { "ip": WV.text(ips[r * pcol + c]), "r": r, "c": c }));
        }
        imgArray = tiles;
    }
}
