import QtQuick 2.12
import Kova 1.0
import "WidgetValues.js" as WV
import "SliderRules.js" as SR

// A level meter: a bar that follows the readings of its poll
// (mode 0 horizontal, 2 no bar, any other vertical). A reading above max
// draws a bar larger than the meter, up to twice its length.
//
// A page may hold a thousand meters, made and destroyed at every login and
// logout: the meter's item draws its frame and its bar itself, from value,
// min, max and mode (its visualPosition, meterLength and barLength), and
// holds no other item unless it shows a caption or a picture bar. Its look
// and its caption's place never change after the meter is made: they are
// set once, at completion, and bound to nothing. A meter declares no
// component of its own: the rare caption and picture bar are made from
// their files.
LevelMeterItem {
    id: root

    property var layerNum: 0
    property var cmd
    property var bkRect: ({})
    property var textMap: ({})
    property var textEn: 0
    property string uuid: ""

    // The caption, when the meter shows one.
    property VNText label: null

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

    function makeBar(look) {
        var bkMode = WV.num(look.bkMode);
        barOpacity = 1 - WV.num(look.trans) / 100;
        if (bkMode === 3) {
            barStyle = LevelMeterItem.NoFill;
            Qt.createComponent("VNListenPicture.qml").createObject(root, { "meter": root, "pic": WV.text(look.bkPic) });
            return;
        }
        barColor = WV.text(look.clr);
        if (bkMode === 0) {
            barStyle = LevelMeterItem.Solid;
            return;
        }
        barStyle = bkMode === 2 ? LevelMeterItem.HorizontalGradient : LevelMeterItem.VerticalGradient;
        barColor2 = WV.text(look.clr2);
    }

    function makeLabel() {
        var t = textMap ? textMap : {};
        var pos = WV.scaled(t.globalPos, PageScale.multiplierW, PageScale.multiplierH);
        label = Qt.createComponent("VNText.qml").createObject(root, {
            "objectName": "listenText",
            "z": 2,
            "x": pos.x,
            "y": pos.y,
            "width": pos.width,
            "height": pos.height,
            "clr": WV.text(t.textClr),
            "family": t.family ? WV.text(t.family) : PageScale.font_f,
            "align": textMap ? WV.num(textMap.align) : 1,
            "px": WV.num(t.px) * PageScale.multiplierH
        });
        visualPositionChanged.connect(updateLabel);
    }

    Component.onCompleted: {
        z = WV.num(layerNum);
        var look = bkRect ? bkRect : {};
        frameColor = WV.text(look.egClr);
        frameWidth = WV.num(look.egWidth);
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
