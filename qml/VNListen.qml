import QtQuick 2.12
import Kova 1.0
import "WidgetValues.js" as WV
import "SliderRules.js" as SR

// A level meter: a bar that follows the readings of its level-meter thread
// (mode 0 horizontal, 2 no bar, any other vertical). A reading above max
// draws a bar larger than the meter.
Rectangle {
    id: root

    property int mode: 0
    property var layerNum: 0
    property var cmd
    property var min: 0
    property var max: 100
    property var bkRect: ({})
    property var textMap: ({})
    property var value: 0
    property var textEn: 0
    property var visualPosition: SR.visualPosition(value, min, max)
    property string uuid: ""

    // The meter's own length along its bar. A reading past max draws past
    // the meter, but the bar stops at twice this length: a reading from the
    // LAN may be any 32-bit number, and no item may grow with it unbounded.
    readonly property real meterLength: mode === 0 ? width : height
    readonly property real barLength: {
        var p = Number(visualPosition);
        if (!isFinite(p) || p <= 0)
            return 0;
        return Math.min(p, 2) * meterLength;
    }

    color: "transparent"
    border.color: WV.text(bkRect ? bkRect.egClr : "")
    border.width: WV.num(bkRect ? bkRect.egWidth : 0)
    z: WV.num(layerNum)

    function setLayerVisible(layers, flg) {
        if (WV.inLayers(layers, layerNum))
            visible = flg;
    }

    function setValue(v) {
        var n = Number(WV.text(v));
        if (WV.text(v) === "" || isNaN(n)) {
            console.warn("VNListen", uuid, "reading is no number:", v);
            return;
        }
        value = n;
    }

    function updateLabel() {
        var t = WV.text(textMap ? textMap.text : "");
        if (t.indexOf(",") < 0) {
            _text.text = t;
            return;
        }
        var shown = SR.rangeLabel(t, visualPosition);
        if (shown !== null)
            _text.text = shown;
    }

    onVisualPositionChanged: updateLabel()

    // The bar's area grows past the meter with the reading. The bar is
    // drawn at the area's full size and clipped to the reading's share of
    // it: a clip to a rectangle costs no offscreen layer, however many
    // meters a page holds and however often they move.
    Item {
        id: barArea
        visible: root.mode !== 2
        x: 0
        width: root.mode === 0 ? Math.max(root.width, root.barLength) : root.width
        height: root.mode === 0 ? root.height : Math.max(root.height, root.barLength)
        y: root.height - height

        Item {
            id: shown
            clip: true
            x: 0
            y: root.mode === 0 ? 0 : parent.height - height
            width: root.mode === 0 ? root.barLength : parent.width
            height: root.mode === 0 ? parent.height : root.barLength
            opacity: 1 - WV.num(root.bkRect ? root.bkRect.trans : 0) / 100

            VNRect {
                id: bar
                x: -shown.x
                y: -shown.y
                width: barArea.width
                height: barArea.height
                bkMode: WV.num(root.bkRect ? root.bkRect.bkMode : 0)
                egWidth: 0
                trans: 0
                clr: WV.text(root.bkRect ? root.bkRect.clr : "")
                clr2: WV.text(root.bkRect ? root.bkRect.clr2 : "")
                bkPic: WV.text(root.bkRect ? root.bkRect.bkPic : "")
            }
        }
    }

    VNText {
        id: _text
        objectName: "listenText"
        readonly property var pos: WV.scaled(root.textMap ? root.textMap.globalPos : undefined, PageScale.multiplierW,
                                             PageScale.multiplierH)
        x: pos.x
        y: pos.y
        width: pos.width
        height: pos.height
        clr: WV.text(root.textMap ? root.textMap.textClr : "")
        family: root.textMap && root.textMap.family ? WV.text(root.textMap.family) : PageScale.font_f
        align: WV.num(root.textMap ? root.textMap.align : 1)
        px: WV.num(root.textMap ? root.textMap.px : 0) * PageScale.multiplierH
        visible: WV.num(root.textEn) === 1
        z: 2
    }

    Component.onCompleted: {
        if (WV.text(textMap ? textMap.text : "").indexOf(",") >= 0)
            _text.text = "";
        else
            updateLabel();
    }
}
