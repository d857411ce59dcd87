import QtQuick 2.12
import QtQuick.Controls 2.12
import Kova 1.0
import "WidgetValues.js" as WV

// A crosspoint matrix: rows are the inputs (ylist), columns the outputs
// (xlist); each column takes at most one row. A click switches a crosspoint
// and runs its scripts; the state is kept in the nodes with named presets.
Item {
    id: root
    objectName: "matrix"

    property var bkRect: ({})
    property var tool: ({})
    property var vnButton: ({})
    property var layerNum: 0
    property int egWidth: 0
    property string egClr: ""
    property int row: 0
    property int col: 0
    property var xlist: []
    property var ylist: []
    property int textH: 0
    property string textClr: ""
    property int sceneEn: 0
    property int fullLine: 0
    property int toolBarEn: 0
    property int spaceX: 0
    property int spaceY: 0
    property string uuid: ""
    property var cells: []
    property int stepW: col > 0 ? Math.floor(width / col) : 0
    property int stepH: row > 0 ? Math.floor(height / row) : 0
    property int sel_col: -1
    property int sel_row: -1
    property bool timming: true
    // The node's preset names, for the preset dialog.
    property var presetNames: []

    readonly property var state0: vnButton && vnButton.state0 ? vnButton.state0 : ({})
    readonly property var state1: vnButton && vnButton.state1 ? vnButton.state1 : ({})

    z: WV.num(layerNum)

    function setLayerVisible(layers, flg) {
        if (WV.inLayers(layers, layerNum))
            visible = flg;
    }

    function clickMatrix(_r, _c) {}

    function cellAt(r, c) {
        return cells[r * col + c];
    }

    function scriptsOf(stateMap) {
        if (!stateMap || !stateMap.cmd || typeof stateMap.cmd === "string")
            return [];
        return stateMap.cmd;
    }

    // One core call per script of the state: a joined list would be sent
    // as one text.
    function runScripts(stateMap, c, r) {
        var scripts = scriptsOf(stateMap);
        var x = WV.text(xlist[c]);
        var y = WV.text(ylist[r]);
        for (var i = 0; i < scripts.length; i++)
            ImApi.ServerMatrixCmd(uuid, WV.text(scripts[i]), x, y);
    }

    // "M_", the key, then per column "_" and the first connected row.
    function setStatus() {
        var value = "M_" + uuid;
        for (var c = 0; c < col; c++) {
            var found = -1;
            for (var r = 0; r < row; r++) {
                var cell = cellAt(r, c);
                if (cell && cell.checked) {
                    found = r;
                    break;
                }
            }
            value += "_" + found;
        }
        return value;
    }

    // A row number of the nodes' texts; anything else names no row.
    function rowNumber(v) {
        var t = WV.text(v).trim();
        if (!/^-?\d+$/.test(t))
            return -1;
        return parseInt(t, 10);
    }

    function cellClicked(cell) {
        for (var r = 0; r < row; r++) {
            var other = cellAt(r, cell._c);
            if (other && other !== cell)
                other.checked = false;
        }
        if (cell.checked)
            runScripts(state1, cell._c, cell._r);
        else
            runScripts(state0, cell._c, cell._r);
        ImApi.ServerSetStatus(uuid, setStatus());
    }

    function headerClicked(header) {
        if (header._r < 0 || fullLine !== 1)
            return;
        for (var c = 0; c < col; c++) {
            var cell = cellAt(header._r, c);
            cell.checked = true;
            cellClicked(cell);
        }
    }

    function offAllCell() {
        var value = "M_" + uuid;
        for (var c = 0; c < col; c++)
            value += "_-1";
        for (c = 0; c < col; c++) {
            for (var r = 0; r < row; r++) {
                cellAt(r, c).checked = false;
                runScripts(state0, c, r);
            }
        }
        ImApi.ServerSetStatus(uuid, value);
    }

    function setPreset(presets) {
        presetNames = presets;
        if (presetLoader.item !== null)
            presetLoader.item.addScene(presets);
    }

    // The preset dialog, made when it first opens.
    function presetDialog() {
        presetLoader.active = true;
        return presetLoader.item;
    }

    function setValue(value) {
        if (!value || value.length === undefined || typeof value === "string")
            return;
        timming = false;
        var n = Math.min(value.length, col);
        for (var c = 0; c < n; c++) {
            var want = rowNumber(value[c]);
            for (var r = 0; r < row; r++)
                cellAt(r, c).checked = r === want;
        }
        timming = true;
    }

    function recallPreset(index) {
        var list = ImApi.ServerCallMatrixPreset(uuid, index);
        if (!list)
            return;
        var n = Math.min(list.length, col);
        for (var c = 0; c < n; c++) {
            var want = rowNumber(list[c]);
            for (var r = 0; r < row; r++) {
                var cell = cellAt(r, c);
                if (r === want) {
                    cell.checked = true;
                    runScripts(state1, c, r);
                } else {
                    cell.checked = false;
                    runScripts(state0, c, r);
                }
            }
        }
    }

    function createTab() {
        var started = Date.now();
        for (var r = 0; r < row; r++)
            cp_tab.createObject(root, { "_r": r, "_c": -1, "text": WV.text(ylist[r]).split(";")[1] || "" });
        for (var c = 0; c < col; c++)
            cp_tab.createObject(root, { "_r": -1, "_c": c, "text": WV.text(xlist[c]).split(";")[1] || "" });
        var list = [];
        for (r = 0; r < row; r++) {
            for (c = 0; c < col; c++)
                list.push(cp_cell.createObject(root, { "_r": r, "_c": c }));
        }
        cells = list;
        console.log("createTab", Date.now() - started, "ms");
    }

    // The index of the cell under (x, y); presses outside the grid (the
    // strip that whole-pixel cells leave at the right and bottom edges
    // included) select nothing.
    function selectAt(x, y) {
        if (stepW <= 0 || stepH <= 0 || x < 0 || y < 0) {
            sel_col = -1;
            sel_row = -1;
            return;
        }
        var c = Math.floor(x / stepW);
        var r = Math.floor(y / stepH);
        if (c >= col || r >= row) {
            sel_col = -1;
            sel_row = -1;
            return;
        }
        sel_col = c;
        sel_row = r;
    }

    VNRect {
        id: bk_rect
        anchors.fill: parent
        z: 0
        bkMode: WV.num(root.bkRect ? root.bkRect.bkMode : 0)
        trans: WV.num(root.bkRect ? root.bkRect.trans : 0)
        egWidth: WV.num(root.bkRect ? root.bkRect.egWidth : 0)
        egClr: WV.text(root.bkRect ? root.bkRect.egClr : "")
        clr: WV.text(root.bkRect ? root.bkRect.clr : "")
        clr2: WV.text(root.bkRect ? root.bkRect.clr2 : "")
        bkPic: WV.text(root.bkRect ? root.bkRect.bkPic : "")
    }

    Component {
        id: cp_cell
        Button {
            id: cell
            objectName: "matrixCell"
            property int _r: 0
            property int _c: 0
            property var state0Map: root.state0
            property var state1Map: root.state1
            checkable: true
            z: 1
            x: _c * root.stepW + root.spaceX / 2
            y: _r * root.stepH + root.spaceY / 2
            width: root.stepW - root.spaceX
            height: root.stepH - root.spaceY
            padding: 0
            topInset: 0
            bottomInset: 0
            leftInset: 0
            rightInset: 0
            contentItem: Item {}
            background: Item {
                visible: cell.checked
                opacity: 1 - WV.num(cell.state1Map.trans) / 100
                Rectangle {
                    anchors.fill: parent
                    visible: WV.num(cell.state1Map.bkMode) !== 3
                    color: WV.text(cell.state1Map.clr)
                    border.color: WV.text(cell.state1Map.egClr)
                    border.width: WV.num(cell.state1Map.egWidth)
                }
                Image {
                    anchors.fill: parent
                    visible: WV.num(cell.state1Map.bkMode) === 3
                    source: visible ? "image://myprovider/pic:" + WV.text(cell.state1Map.bkPic) + "/" + Math.random() : ""
                    cache: false
                    smooth: false
                    fillMode: Image.PreserveAspectFit
                }
            }
        }
    }

    Component {
        id: cp_tab
        Text {
            id: tab
            objectName: "matrixHeader"
            property int _r: -1
            property int _c: -1
            color: root.textClr
            font.pixelSize: root.textH * PageScale.multiplierH
            font.family: PageScale.font_f
            fontSizeMode: Text.VerticalFit
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            height: _r >= 0 ? root.stepH : implicitHeight
            width: _r >= 0 ? implicitWidth : root.stepW
            x: _r >= 0 ? -width - 2 : _c * root.stepW
            y: _r >= 0 ? _r * root.stepH : -height - 2
            MouseArea {
                anchors.fill: parent
                onClicked: root.headerClicked(tab)
            }
        }
    }

    MouseArea {
        id: pointer
        objectName: "matrixPointer"
        anchors.fill: parent
        z: 4
        onPressed: root.selectAt(mouse.x, mouse.y)
        onPositionChanged: {
            if (!pressed)
                return;
            if (mouse.x < 0 || mouse.x > width || mouse.y < 0 || mouse.y > height) {
                root.sel_col = -1;
                root.sel_row = -1;
            } else {
                root.selectAt(mouse.x, mouse.y);
            }
        }
        onReleased: {
            if (root.sel_col > -1 && root.sel_row > -1) {
                var cell = root.cellAt(root.sel_row, root.sel_col);
                cell.checked = !cell.checked;
                root.cellClicked(cell);
            }
            root.sel_col = -1;
            root.sel_row = -1;
        }
        onCanceled: {
            root.sel_col = -1;
            root.sel_row = -1;
        }
    }

    Canvas {
        id: grid
        objectName: "matrixCanvas"
        anchors.fill: parent
        z: 5
        enabled: false
        onPaint: {
            var ctx = getContext("2d");
            ctx.reset();
            if (root.sel_col > -1 && root.sel_row > -1) {
                ctx.fillStyle = "#40F78E03";
                ctx.fillRect(0, root.sel_row * root.stepH, width, root.stepH);
                ctx.fillRect(root.sel_col * root.stepW, 0, root.stepW, height);
            }
            if (root.egWidth <= 0)
                return;
            ctx.setLineDash([3, 2]);
            ctx.lineWidth = root.egWidth;
            ctx.strokeStyle = root.egClr;
            ctx.beginPath();
            for (var r = 1; r < root.row; r++) {
                ctx.moveTo(0, r * root.stepH);
                ctx.lineTo(width, r * root.stepH);
            }
            for (var c = 1; c < root.col; c++) {
                ctx.moveTo(c * root.stepW, 0);
                ctx.lineTo(c * root.stepW, height);
            }
            ctx.stroke();
        }
    }
    onSel_colChanged: grid.requestPaint()
    onSel_rowChanged: grid.requestPaint()
    onStepWChanged: grid.requestPaint()
    onStepHChanged: grid.requestPaint()

    // ---------------------------------------------------------------- tool bar
    Item {
        id: toolArea
        objectName: "matrixTool"
        readonly property var pos: WV.scaled(root.tool && root.tool.bkRect ? root.tool.bkRect.globalPos : undefined,
                                             PageScale.multiplierW, PageScale.multiplierH)
        readonly property var look: root.tool && root.tool.bkRect ? root.tool.bkRect : ({})
        readonly property real side: root.tool && root.tool.size ? WV.num(root.tool.size.width) : 0
        visible: root.toolBarEn !== 0
        x: pos.x
        y: pos.y
        width: pos.width
        height: pos.height
        z: 6

        VNRect {
            id: toolBar
            objectName: "matrixToolBar"
            width: parent.width
            height: parent.height
            clip: true
            bkMode: WV.num(toolArea.look.bkMode)
            trans: WV.num(toolArea.look.trans)
            egWidth: WV.num(toolArea.look.egWidth)
            egClr: WV.text(toolArea.look.egClr)
            clr: WV.text(toolArea.look.clr)
            clr2: WV.text(toolArea.look.clr2)
            bkPic: WV.text(toolArea.look.bkPic)
            Behavior on height { NumberAnimation { duration: 100 } }

            Button {
                id: btPreset
                objectName: "btPreset"
                x: 5
                // Anchored by id: while the matrix is taken apart, `parent`
                // reads as undefined and an anchor to it throws.
                anchors.verticalCenter: toolBar.verticalCenter
                width: toolArea.side
                height: toolArea.side
                background: Rectangle {
                    radius: 5
                    color: btPreset.pressed ? WV.text(root.tool.selClr) : "transparent"
                    Image {
                        anchors.fill: parent
                        source: "image://myprovider/pic:toolbar_scene.png/" + PageScale.picturePack
                        fillMode: Image.PreserveAspectFit
                    }
                }
                onClicked: root.presetDialog().open()
            }
            Button {
                id: btClear
                objectName: "btClear"
                anchors.right: toolBar.right
                anchors.rightMargin: 5
                anchors.verticalCenter: toolBar.verticalCenter
                width: toolArea.side
                height: toolArea.side
                background: Rectangle {
                    radius: 5
                    color: btClear.pressed ? WV.text(root.tool.selClr) : "transparent"
                    Image {
                        anchors.fill: parent
                        source: "image://myprovider/pic:toolbar_clear.png/" + PageScale.picturePack
                        fillMode: Image.PreserveAspectFit
                    }
                }
                onClicked: root.offAllCell()
            }
        }

        Image {
            id: arrow
            objectName: "matrixFold"
            anchors.top: toolBar.bottom
            anchors.horizontalCenter: toolBar.horizontalCenter
            width: toolBar.width
            height: 15
            fillMode: Image.PreserveAspectFit
            source: "qrc:/image/img/arrowdown.png"
            rotation: 180
            MouseArea {
                anchors.fill: parent
                onClicked: {
                    if (toolBar.height === 0) {
                        toolBar.height = toolArea.height;
                        toolBar.visible = true;
                        arrow.rotation = 180;
                    } else {
                        toolBar.height = 0;
                        toolBar.visible = false;
                        arrow.rotation = 0;
                    }
                }
            }
        }
    }

    // A page may hold many matrices, and few of their preset lists are ever
    // opened: each list is made when it first opens, with the presets the
    // node sent before.
    Loader {
        id: presetLoader
        anchors.fill: parent
        active: false
        sourceComponent: VNMatrixPresetDialog {
            id: dlg
            visible: false
            Component.onCompleted: addScene(root.presetNames)
            onSaveScene: {
                var refusal = ImApi.ServerSaveMatrixPreset(root.uuid, WV.text(sceneName), root.setStatus());
                if (refusal !== "")
                    dlg.refuseName(refusal);
            }
            onDelScene: ImApi.ServerDelMatrixPreset(root.uuid, sceneIndex, root.setStatus())
            onCallScene: root.recallPreset(sceneIndex)
        }
    }

    Component.onCompleted: ImApi.ServerGetStatus(uuid)
}
