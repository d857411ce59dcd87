import QtQuick 2.12
import "WidgetValues.js" as WV

// A one-line search input; when editing finishes the page factory filters
// the preview or list widget whose UUID is linkUuid.
Item {
    id: root

    property string linkUuid
    property var bkRect
    property string currentTxt: input.text

    signal searchEnter(var _box)

    readonly property var bkLayer: bkRect ? bkRect.layer : 0
    z: WV.num(bkLayer)

    function clearText() {
        input.text = "";
    }

    function setLayerVisible(layers, flg) {
        if (WV.inLayers(layers, bkLayer))
            visible = flg;
    }

    VNRect {
        id: background
        anchors.fill: parent
        bkMode: root.bkRect ? WV.num(root.bkRect.bkMode) : 0
        bkPic: root.bkRect ? WV.text(root.bkRect.bkPic) : ""
        egWidth: root.bkRect ? WV.num(root.bkRect.egWidth) : 0
        egClr: root.bkRect ? WV.text(root.bkRect.egClr) : ""
        clr: root.bkRect ? WV.text(root.bkRect.clr) : ""
        clr2: root.bkRect ? WV.text(root.bkRect.clr2) : ""
        trans: root.bkRect ? WV.num(root.bkRect.trans) : 0
        layerNum: WV.num(root.bkLayer)

        TextInput {
            id: input
            objectName: "input"
            anchors.fill: parent
            color: "white"
            font.pixelSize: Math.max(1, root.height * 0.65)
            verticalAlignment: TextInput.AlignVCenter
            clip: true
            selectByMouse: true
            onEditingFinished: root.searchEnter(root)
        }
    }
}
