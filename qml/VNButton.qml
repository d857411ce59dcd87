import QtQuick 2.12
import QtQuick.Controls 2.12
import Kova 1.0
import "WidgetValues.js" as WV

// A page button: two looks, two script lists; momentary (mode 1) or
// two-state. It can switch pages, join an exclusive group, show and hide
// layers of its page and keep its state in the nodes.
Button {
    id: root

    property int mode: 0
    property int link: -1
    property string uuid: ""
    property int pageSwitch: 0
    property var layerNum: 0
    property var linkLayer: -1
    property int textEn: 0
    property int defaultstate: 0
    property int isCheck: 0
    property bool isSendState: false
    property var state0Map: []
    property var state1Map: []
    // The press under way leads to a page the user may not open: it is
    // refused before it does anything. The button does not toggle, runs no
    // script and stores no state; its click only tells the work area, which
    // opens the warning.
    property bool refusedPress: false

    readonly property var look: (root.down || root.checked) ? root.state1Map : root.state0Map

    signal _clicked(var _layers, var flg)
    signal bt_clicked(Button button)

    checkable: mode !== 1 && !refusedPress
    z: WV.num(layerNum)
    padding: 0
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0

    function lookValue(key) {
        return look ? look[key] : undefined;
    }

    // The scripts of a state; a state the project does not give has none.
    function scriptsOf(stateMap) {
        if (!stateMap || !stateMap.cmd || typeof stateMap.cmd === "string")
            return [];
        var list = [];
        for (var i = 0; i < stateMap.cmd.length; i++)
            list.push(WV.text(stateMap.cmd[i]));
        return list;
    }

    function hasState(stateMap) {
        return !!stateMap && stateMap.cmd !== undefined && stateMap.cmd !== null;
    }

    function isNoLink(layers) {
        if (layers === undefined || layers === null || layers === "")
            return true;
        if (typeof layers === "object" && layers.length !== undefined) {
            if (layers.length === 0)
                return true;
            return layers.length === 1 && layers[0] == -1;
        }
        return layers == -1;
    }

    function sendLinkSignal(flg) {
        if (!isNoLink(linkLayer))
            root._clicked(linkLayer, flg);
    }

    function setLayerVisible(layers, flg) {
        if (WV.inLayers(layers, layerNum))
            visible = flg;
    }

    // Runs the scripts of stateMap and stores value, unless the state has no
    // scripts of its own or its first script is a command to the client.
    function runState(stateMap, value) {
        var scripts = scriptsOf(stateMap);
        ImApi.ServerButtonCmd(uuid, scripts);
        if (!hasState(stateMap))
            return;
        if (scripts.length > 0 && scripts[0].indexOf("Inline") >= 0)
            return;
        ImApi.ServerSetStatus(uuid, "B_" + uuid + "_" + value);
    }

    // A momentary button that loses its press (released outside) ends its
    // press as a release does, so the device is never left in state 1.
    function endPress() {
        if (mode !== 1 || refusedPress)
            return;
        sendLinkSignal(false);
        ImApi.ServerButtonCmd(uuid, scriptsOf(state0Map));
    }

    // Whether a press now leads to a page the user may not open.
    function pageRefused() {
        return pageSwitch !== 0 && !ImApi.checkPermission(String(pageSwitch));
    }

    onPressed: {
        refusedPress = pageRefused();
        if (mode !== 1 || refusedPress)
            return;
        sendLinkSignal(true);
        ImApi.ServerButtonCmd(uuid, scriptsOf(state1Map));
    }
    onReleased: endPress()
    onCanceled: {
        endPress();
        refusedPress = false;
    }

    // A momentary button never holds a checked state: its press and release
    // are its whole work. (Setting checked would also make it checkable, and
    // its next tap would then toggle it and run its scripts again.)
    onClicked: {
        if (refusedPress) {
            root.bt_clicked(root);
            refusedPress = false;
            return;
        }
        if (link !== -1) {
            console.log("linkLayer", JSON.stringify(linkLayer));
            if (mode !== 1)
                checked = true;
        }
        root.bt_clicked(root);
    }

    // A stored state (the answer to the button's query) shows without
    // running the scripts or writing the status.
    function showStored(value) {
        if (mode === 1)
            return;
        isSendState = false;
        checked = WV.num(value) !== 0;
        sendLinkSignal(checked);
        isSendState = true;
    }

    // Another client's state: taken only by a button that neither switches
    // pages nor shows layers.
    function showAnnounced(value) {
        if (mode === 1 || pageSwitch != 0 || (linkLayer && linkLayer.length > 0))
            return;
        isSendState = false;
        checked = WV.num(value) !== 0;
        isSendState = true;
    }

    onCheckedChanged: {
        console.log("VNButton", uuid, "checked", checked, "isSendState", isSendState);
        if (mode === 1) {
            if (checked)
                checked = false;
            return;
        }
        sendLinkSignal(checked);
        if (!isSendState)
            return;
        if (checked)
            runState(state0Map, 1);
        else
            runState(state1Map, 0);
    }

    Connections {
        target: ImApi
        function onCallQmlInitPanel() {
            if (root.checkable)
                root.checked = root.isCheck !== 0;
            root.sendLinkSignal(root.checked);
            root.isSendState = true;
            if (root.uuid !== "")
                ImApi.ServerGetStatus(root.uuid);
        }
    }

    background: VNRect {
        z: 0
        bkMode: WV.num(root.lookValue("bkMode"))
        trans: WV.num(root.lookValue("trans"))
        egWidth: WV.num(root.lookValue("egWidth"))
        egClr: WV.text(root.lookValue("egClr"))
        clr: WV.text(root.lookValue("clr"))
        clr2: WV.text(root.lookValue("clr2"))
        bkPic: WV.text(root.lookValue("bkPic"))
    }

    contentItem: Item {
        z: 1
        VNText {
            id: _t
            objectName: "buttonText"
            readonly property var pos: WV.scaled(root.lookValue("pos"), PageScale.multiplierW, PageScale.multiplierH)
            x: pos.x
            y: pos.y
            width: pos.width
            height: pos.height
            text: WV.text(root.lookValue("text"))
            clr: WV.text(root.lookValue("texClr"))
            family: root.lookValue("font") ? WV.text(root.lookValue("font")) : PageScale.font_f
            align: WV.num(root.lookValue("align"))
            px: WV.num(root.lookValue("px")) * PageScale.multiplierH
            time: 0
            visible: root.textEn === 1
        }
    }
}
