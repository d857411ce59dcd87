import QtQuick 2.12
import QtQuick.Controls 2.12
import QtGraphicalEffects 1.12
import Kova 1.0
import "WidgetValues.js" as WV
import "SliderRules.js" as SR

// A horizontal (mode 0), vertical (1) or circular (2) slider whose knob is a
// VNButton. Only the operator's own moves run the slider's script; values
// from creation, setValue and the nodes' status move the knob silently.
Item {
    id: root

    property int mode: 0
    property var layerNum: 0
    property var cmd: ""
    property real min: 0
    property real max: 100
    property real startAngle: 270
    property real totalAngle: 270
    property string uuid: ""
    property var textEn: 0
    property var bkRect: ({})
    property var textMap: ({})
    property var vnButton: ({})

    property alias value: slider.value
    property alias visualPosition: slider.visualPosition

    z: WV.num(layerNum)

    function setLayerVisible(layers, flg) {
        if (WV.inLayers(layers, layerNum))
            visible = flg;
    }

    function setValue(v) {
        var n = Number(WV.text(v));
        if (WV.text(v) === "" || isNaN(n)) {
            console.warn("VNSlider", uuid, "value is no number:", v);
            return;
        }
        slider.value = n;
    }

    function scriptText() {
        return WV.text(cmd);
    }

    function knobScripts(stateKey) {
        return _handle.scriptsOf(vnButton ? vnButton[stateKey] : undefined);
    }

    function updateLabel() {
        var t = WV.text(textMap ? textMap.text : "");
        if (t.indexOf(",") < 0) {
            _text.text = t;
            return;
        }
        var shown = SR.rangeLabel(t, slider.visualPosition);
        if (shown !== null)
            _text.text = shown;
    }

    // An operator's move: the value changes and the script runs with it.
    function operatorMove(px, py) {
        var r = SR.dragValue(mode, px, py, width, height, min, max, startAngle, totalAngle,
                             slider.visualPosition);
        if (!r.accepted || r.value === slider.value)
            return;
        slider.value = r.value;
        ImApi.ServerSliderCmd(uuid, scriptText(), slider.value, 0);
    }

    Rectangle {
        id: slider
        objectName: "slider"
        property real value: 0
        readonly property real visualPosition: SR.visualPosition(value, root.min, root.max)
        anchors.fill: parent
        color: "transparent"
        border.color: WV.text(root.bkRect ? root.bkRect.egClr : "")
        border.width: WV.num(root.bkRect ? root.bkRect.egWidth : 0)
        onVisualPositionChanged: {
            root.updateLabel();
            pie.requestPaint();
        }

        Item {
            id: barArea
            anchors.fill: parent
            anchors.margins: slider.border.width

            VNRect {
                id: bar
                anchors.fill: parent
                visible: false
                bkMode: WV.num(root.bkRect ? root.bkRect.bkMode : 0)
                egWidth: 0
                trans: 0
                clr: WV.text(root.bkRect ? root.bkRect.clr : "")
                clr2: WV.text(root.bkRect ? root.bkRect.clr2 : "")
                bkPic: WV.text(root.bkRect ? root.bkRect.bkPic : "")
            }

            Item {
                id: mask
                anchors.fill: parent
                visible: false

                Rectangle {
                    visible: root.mode === 0
                    x: 0
                    y: 0
                    height: parent.height
                    width: Math.max(0, slider.visualPosition * root.width)
                    color: "black"
                }
                Rectangle {
                    visible: root.mode !== 0 && root.mode !== 2
                    x: 0
                    width: parent.width
                    height: Math.max(0, slider.visualPosition * root.height)
                    y: parent.height - height
                    color: "black"
                }
                Canvas {
                    id: pie
                    visible: root.mode === 2
                    anchors.fill: parent
                    clip: true
                    onPaint: {
                        var ctx = getContext("2d");
                        ctx.reset();
                        var cx = width / 2, cy = height / 2;
                        var radius = Math.sqrt(width * width + height * height) / 2;
                        var a0 = -root.startAngle * Math.PI / 180;
                        var a1 = (-root.startAngle + slider.visualPosition * root.totalAngle) * Math.PI / 180;
                        ctx.beginPath();
                        ctx.moveTo(cx, cy);
                        ctx.arc(cx, cy, radius, a0, a1, false);
                        ctx.closePath();
                        ctx.fillStyle = "steelblue";
                        ctx.fill();
                        ctx.lineWidth = 1;
                        ctx.strokeStyle = "blue";
                        ctx.stroke();
                    }
                }
            }

            OpacityMask {
                anchors.fill: parent
                source: bar
                maskSource: mask
                opacity: 1 - WV.num(root.bkRect ? root.bkRect.trans : 0) / 100
            }
        }
    }

    VNText {
        id: _text
        objectName: "sliderText"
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

    VNButton {
        id: _handle
        objectName: "knob"
        readonly property var state0: root.vnButton && root.vnButton.state0 ? root.vnButton.state0 : ({})
        readonly property var home: WV.scaled(state0.globalPos, PageScale.multiplierW, PageScale.multiplierH)
        readonly property var place: SR.knobPosition(root.mode, slider.visualPosition, root.width, root.height,
                                                     width, height, home, root.startAngle, root.totalAngle)
        state0Map: state0
        state1Map: root.vnButton && root.vnButton.state1 ? root.vnButton.state1 : ({})
        mode: WV.num(root.vnButton ? root.vnButton.mode : 0)
        layerNum: WV.num(root.vnButton ? root.vnButton.layer : 0)
        pageSwitch: WV.num(root.vnButton ? root.vnButton.pageSwitch : 0)
        textEn: WV.num(root.vnButton ? root.vnButton.textEn : 0)
        width: home.width
        height: home.height
        x: place.x
        y: place.y
        z: 3

        MouseArea {
            id: knobArea
            objectName: "knobArea"
            anchors.fill: parent
            // A drag that ends, released or cancelled (a touch taken back, the
            // window lost): the knob's release script, then the final position.
            function endDrag() {
                _handle.down = false;
                ImApi.ServerButtonCmd(root.uuid, root.knobScripts("state0"));
                console.log("VNSlider", root.uuid, "value", slider.value);
                ImApi.ServerSliderCmd(root.uuid, root.scriptText(), slider.value, 1);
            }
            onPressed: {
                _handle.down = true;
                ImApi.ServerButtonCmd(root.uuid, root.knobScripts("state1"));
            }
            onPositionChanged: {
                if (!pressed)
                    return;
                var p = mapToItem(root, mouse.x, mouse.y);
                root.operatorMove(p.x, p.y);
            }
            onReleased: endDrag()
            onCanceled: endDrag()
        }
    }

    Component.onCompleted: {
        if (WV.text(textMap ? textMap.text : "").indexOf(",") >= 0)
            _text.text = "";
        else
            updateLabel();
        slider.value = min;
        ImApi.ServerGetStatus(uuid);
    }
}
