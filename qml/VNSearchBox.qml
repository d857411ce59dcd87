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

    BackgroundRect {
        id: background
        anchors.fill: parent
        look: root.bkRect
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
