import QtQuick 2.12
import Kova 1.0
import "WidgetValues.js" as WV
import "SliderRules.js" as SR

// A level meter: a bar that follows the readings of its level-meter thread
// (mode 0 horizontal, 2 no bar, any other vertical). A reading above max
// draws a bar larger than the meter.
//
// A page may hold a thousand meters, made and destroyed at every login and
// logout: a meter is a frame, the clip of the reading's share and the bar,
// and its caption only when it shows one. What never changes after the
// meter is made (its look, its caption's place) is set once, at completion.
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

    // The caption, when the meter shows one.
    property VNText label: null

    color: "transparent"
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
        if (label === null)
            return;
        var t = WV.text(textMap ? textMap.text : "");
        if (t.indexOf(",") < 0) {
            label.text = t;
            return;
        }
        var shown = SR.rangeLabel(t, visualPosition);
        if (shown !== null)
            label.text = shown;
    }

    onVisualPositionChanged: updateLabel()

    // The bar is drawn at the size of the area it grows in (past the meter
    // with the reading) and clipped to the reading's share of it: a clip to
    // a rectangle costs no offscreen layer, however many meters a page
    // holds and however often they move. The area's far end stays at the
    // meter's start: its left edge when horizontal, its bottom when
    // vertical.
    Item {
        id: shown
        visible: root.mode !== 2
        clip: true
        x: 0
        y: root.mode === 0 ? 0 : root.height - root.barLength
        width: root.mode === 0 ? root.barLength : root.width
        height: root.mode === 0 ? root.height : root.barLength

        Rectangle {
            id: bar
            x: 0
            y: root.mode === 0 ? 0 : root.barLength - height
            width: root.mode === 0 ? Math.max(root.width, root.barLength) : root.width
            height: root.mode === 0 ? root.height : Math.max(root.height, root.barLength)
            // Left at the rectangle's own white under a gradient: a
            // rectangle whose colour is transparent draws no gradient.
        }
    }

    Component {
        id: gradientMaker
        Gradient {
            id: grad
            property color from
            property color to
            GradientStop { position: 0; color: grad.from }
            GradientStop { position: 1; color: grad.to }
        }
    }

    // A bar of a picture keeps the page background's own picture layer.
    Component {
        id: pictureMaker
        VNRect {
            anchors.fill: parent
            bkMode: 3
        }
    }

    Component {
        id: labelMaker
        VNText {
            objectName: "listenText"
            z: 2
        }
    }

    function makeBar(look) {
        var bkMode = WV.num(look.bkMode);
        shown.opacity = 1 - WV.num(look.trans) / 100;
        if (bkMode === 3) {
            bar.color = "#00000000";
            pictureMaker.createObject(bar, { "bkPic": WV.text(look.bkPic) });
            return;
        }
        var clr = WV.text(look.clr);
        if (bkMode === 0) {
            bar.color = clr;
            return;
        }
        bar.gradient = gradientMaker.createObject(bar, {
            "orientation": bkMode === 2 ? Gradient.Horizontal : Gradient.Vertical,
            "from": clr,
            "to": WV.text(look.clr2)
        });
    }

    function makeLabel() {
        var t = textMap ? textMap : {};
        var pos = WV.scaled(t.globalPos, PageScale.multiplierW, PageScale.multiplierH);
        label = labelMaker.createObject(root, {
            "x": pos.x,
            "y": pos.y,
            "width": pos.width,
            "height": pos.height,
            "clr": WV.text(t.textClr),
            "family": t.family ? WV.text(t.family) : PageScale.font_f,
            "align": textMap ? WV.num(textMap.align) : 1,
            "px": WV.num(t.px) * PageScale.multiplierH
        });
    }

    Component.onCompleted: {
        var look = bkRect ? bkRect : {};
        border.color = WV.text(look.egClr);
        border.width = WV.num(look.egWidth);
        if (mode !== 2)
            makeBar(look);
        if (WV.num(textEn) !== 1)
            return;
        makeLabel();
        if (WV.text(textMap ? textMap.text : "").indexOf(",") >= 0)
            label.text = "";
        else
            updateLabel();
    }
}
