import QtQuick 2.12
import QtQuick.Controls 2.12
import Kova 1.0
import "WallGeometry.js" as Geo
import "WallViews.js" as Views

// The operator's picture of one video-wall panel: its cut grid or preset
// rectangles, one window block per signal window, the subtitle bar and the
// toolbar. Blocks are kept in canvas coordinates; the window list and the
// audio areas are in wall pixels. Every placement is snapped to the current
// layout and sent as the panel's window list; the nodes' report then
// rebuilds the blocks.
VNRect {
    id: root

    // ---- the panel
    property string panel_id: "001"
    property int pixWidth: 1920
    property int pixHeight: 1080
    // The picture that a signal carries while it is dragged onto a wall
    // panel, given by the file that makes this one.
    property Item dragProxy: null
    property int row: 2
    property int col: 3
    property int originalRow: 2
    property int originalCol: 2
    property int cutRow: 2
    property int cutCol: 2
    property int dock: 0
    property var dockrect
    property var audios: []
    property int freeEn: 0
    property int fullEn: 0
    property int dockEn: 0
    property int topEn: 0
    property int toolBarEn: 1
    property int sceneEn: 0
    property int publishEn: 0
    property int osdEn: 0
    property int egMode: 0
    property int stream: 0
    property var osdMap: []
    property bool isSuspend: Geo.flag(osdMap.suspend)
    property var textMap
    property var tool
    property bool yt: false
    property var component: null
    property var blockarray: []
    property int cwidth: width - egWidth
    property int cheight: height - egWidth
    property bool isShowPos: false
    property bool ismove: false
    property bool playback: false
    property bool foucs: false

    // Geometry before an enlargement, per window, kept across the nodes'
    // reports: a report rebuilds every block, and the rebuilt block of an
    // enlarged window must still restore on the next double click.
    property var enlarged: ({})
    property var enlargedBefore: ({})

    property var toolMap: tool ? tool : ({})
    property var toolBk: toolMap.bkRect ? toolMap.bkRect : ({})
    property string toolMode: Geo.text(toolMap.mode)
    property bool toolVertical: toolMode === "1" || toolMode === "2"
    property real osdBarHeight: Geo.num(osdMap.height) * cheight / pixHeight

    signal panelCheck(string id)
    signal isMove(bool ismove)
    signal bt_click(var btName)

    function selectPanel() {
        ImApi.selPanel = panel_id;
    }

    function mode() {
        return Geo.layoutMode(dock, freeEn, fullEn);
    }

    function opts() {
        return {
            canW: can.width, canH: can.height, pixW: pixWidth, pixH: pixHeight,
            suspend: isSuspend, osdHeight: Geo.num(osdMap.height),
            preset: mode() === Geo.PRESET,
            originalRow: originalRow, originalCol: originalCol, stream: stream
        };
    }

    function predraw() {
        return toolbar.preDraw;
    }

    function describe(b) {
        var tiles = [];
        for (var t = 0; t < b.imgArray.length; t++) {
            var img = b.imgArray[t];
            var g = b.tileRect(img);
            tiles.push({ ip: img.ip, url: img.url, url2: img.url2,
                         x: g.x, y: g.y, width: g.width, height: g.height });
        }
        return { x: b.x, y: b.y, width: b.width, height: b.height, signalType: b.signalType,
                 wId: b.wId, chn: b.chn, sub: b.sub, tiles: tiles };
    }

    function describeAll() {
        var list = [];
        for (var i = 0; i < blockarray.length; i++)
            list.push(describe(blockarray[i]));
        return list;
    }

    function updateMouseCan() {
        _mouse_can.visible = blockarray.length === 0;
    }

    function loadComponent() {
        if (component === null)
            component = Qt.createComponent("Block.qml");
        if (component.status !== Component.Ready) {
            console.log("VScreen: Block.qml is not ready", component.errorString());
            return false;
        }
        return true;
    }

    function connectBlock(b) {
        b.isMove.connect(changeismove);
        b.relese.connect(blockMove);
        b.block_close.connect(del_block);
        b.doubleClick.connect(fullScreen);
    }

    function keyOf(b) {
        return Geo.windowKey(b.signalType, b.wId, b.imgArray.length > 0 ? b.imgArray[0].ip : "");
    }

    // The window of the block's first tile as the window list sends it.
    function firstTileWire(b) {
        var o = opts();
        if (b.imgArray.length === 0)
            return Geo.wallRect(b.x, b.y, b.width, b.height, o);
        var t = b.tileRect(b.imgArray[0]);
        return Geo.wallRect(b.x + t.x, b.y + t.y, t.width, t.height, o);
    }

    function rememberEnlarged(b) {
        var key = keyOf(b);
        if (b.isfull)
            enlarged[key] = { oldpos: b.oldpos, wire: firstTileWire(b) };
        else
            delete enlarged[key];
    }

    // ---- live tiles

    // A panel shows Geo.MAX_LIVE_TILES live pictures at most; the tiles
    // beyond keep their place in the window list without a picture, until
    // the next report rebuilds the blocks. Set once the room ran out, so
    // that one report warns once.
    property bool liveTilesCut: false

    // How many of n new tiles may be live.
    function liveTileRoom(n) {
        var used = 0;
        for (var i = 0; i < blockarray.length; i++)
            used += blockarray[i].liveCount;
        var room = Math.max(0, Math.min(n, Geo.MAX_LIVE_TILES - used));
        if (room < n && !liveTilesCut) {
            liveTilesCut = true;
            console.warn("VScreen: panel", panel_id, "shows", Geo.MAX_LIVE_TILES,
                         "live pictures at most, further tiles without a picture");
        }
        return room;
    }

    // ---- blocks from the operator

    // A panel holds as many windows as a wall can show; beyond, nothing is
    // built.
    function roomForWindow() {
        if (blockarray.length < Geo.MAX_WINDOWS)
            return true;
        console.warn("VScreen: panel", panel_id, "shows", Geo.MAX_WINDOWS, "windows at most, window dropped");
        return false;
    }

    function dropblock(blockx, blocky, blockw, blockh, sindex, stype) {
        flushReported();
        var r = Geo.dropRect(blockx, blocky, blockw, blockh, can.width, can.height,
                             Geo.cutCount(cutRow), Geo.cutCount(cutCol), mode() === Geo.GRID);
        if (!roomForWindow())
            return;
        if (!loadComponent())
            return;
        var b = component.createObject(dropContainer, {
            x: r.x, y: r.y, width: r.width, height: r.height, z: 4,
            signalType: stype, signalIndex: sindex,
            maxbordw: can.width, maxbordh: can.height, wallView: root
        });
        if (b === null)
            return;
        connectBlock(b);
        b.createImage();
        blockarray.push(b);
        blockMove(b, r.x + r.width / 2, r.y + r.height / 2);
        updateMouseCan();
    }

    function blockMove(block, mousex, mousey) {
        var m = mode();
        if (m === Geo.GRID) {
            var g = Geo.snapGrid(block.x, block.y, block.width, block.height,
                                 can.width, can.height, Geo.cutCount(cutRow), Geo.cutCount(cutCol));
            block.x = g.x; block.y = g.y; block.width = g.width; block.height = g.height;
        } else if (m === Geo.PRESET) {
            var hit = Geo.presetAt(mousex, mousey, dockrect, opts());
            if (hit) {
                block.x = hit.rect.x; block.y = hit.rect.y;
                block.width = hit.rect.width; block.height = hit.rect.height;
                block.chn = hit.chn;
            } else {
                del_block(block);
            }
        } else if (m === Geo.FULL) {
            block.x = 0; block.y = 0; block.width = can.width; block.height = can.height;
        } else {
            var f = Geo.snapFree(block.x, block.y, block.width, block.height,
                                 block.maxbordw, can.height);
            block.x = f.x; block.y = f.y; block.width = f.width; block.height = f.height;
        }
        if (blockarray.indexOf(block) >= 0)
            rememberEnlarged(block);
        if (!predraw())
            setWindows();
    }

    function del_block(block) {
        flushReported();
        var i = blockarray.indexOf(block);
        if (i < 0)
            return;
        for (var t = 0; t < block.imgArray.length; t++)
            ImApi.serverSetSignalSnapDip(block.imgArray[t].ip, 0);
        delete enlarged[keyOf(block)];
        blockarray.splice(i, 1);
        block.visible = false;
        block.destroy();
        updateMouseCan();
        if (!predraw())
            setWindows();
    }

    function fullScreen(block) {
        flushReported();
        block.x = 0; block.y = 0; block.width = can.width; block.height = can.height;
        rememberEnlarged(block);
        if (!predraw())
            setWindows();
    }

    function restack() {
        for (var i = 0; i < blockarray.length; i++)
            blockarray[i].z = 1 + 0.1 * i;
    }

    function changeismove(block) {
        var i = blockarray.indexOf(block);
        if (i < 0)
            return;
        blockarray.splice(i, 1);
        blockarray.push(block);
        restack();
    }

    function changelayer(_row, _value) {
        flushReported();
        var i = Geo.num(_row);
        var n = blockarray.length;
        if (i < 0 || i >= n)
            return;
        var b = blockarray[i];
        if (_value === "Up" && i < n - 1) {
            blockarray[i] = blockarray[i + 1];
            blockarray[i + 1] = b;
        } else if (_value === "Down" && i > 0) {
            blockarray[i] = blockarray[i - 1];
            blockarray[i - 1] = b;
        } else if (_value === "Bottom") {
            blockarray.splice(i, 1);
            blockarray.unshift(b);
        } else if (_value === "Top") {
            blockarray.splice(i, 1);
            blockarray.push(b);
        }
        restack();
    }

    // ---- blocks from the nodes' report

    function multiSignalKnown(index) {
        var t = Geo.text(index).trim();
        if (t === "" || isNaN(Number(t)))
            return false;
        var mm = ImApi.getMultiSignalMsg(Number(t));
        return !!mm && !!mm.ip && mm.ip.length > 0;
    }

    // Reported windows wait here and are built over the following turns of
    // the event loop, each turn for up to Geo.REPORT_TURN_MS, so that a long
    // report never holds the GUI thread for all of its blocks at once.
    // Whatever reads or changes the blocks for a command builds the rest
    // first (flushReported).
    property var reportQueue: []

    Timer {
        id: reportTurn
        interval: 0
        onTriggered: root.buildReported(Geo.REPORT_TURN_MS)
    }

    function createblock(blockMap, maxbordw, maxbordh) {
        reportQueue.push({ map: blockMap, w: maxbordw, h: maxbordh });
        if (!reportTurn.running)
            reportTurn.start();
    }

    // Builds waiting windows for up to budgetMs, or all of them when
    // budgetMs is below 0.
    function buildReported(budgetMs) {
        var from = Date.now();
        while (reportQueue.length > 0) {
            var next = reportQueue.shift();
            buildReportedBlock(next.map, next.w, next.h);
            if (budgetMs >= 0 && Date.now() - from >= budgetMs)
                break;
        }
        if (reportQueue.length > 0)
            reportTurn.start();
    }

    function flushReported() {
        reportTurn.stop();
        buildReported(-1);
    }

    function buildReportedBlock(blockMap, maxbordw, maxbordh) {
        var type = Geo.num(blockMap.type);
        // A multi-signal the project does not know cannot be rebuilt from
        // the project: each reported tile stays a block of its own.
        var known = type === 1 && multiSignalKnown(blockMap.index);
        if (known) {
            for (var i = 0; i < blockarray.length; i++)
                if (blockarray[i].wId === Geo.text(blockMap.id))
                    return;
        }
        if (!roomForWindow())
            return;
        if (!loadComponent())
            return;
        var o = opts();
        var r = Geo.reportToCanvas(blockMap, o);
        var b = component.createObject(dropContainer, {
            x: r.x, y: r.y, width: r.width, height: r.height, z: 4,
            maxbordw: maxbordw, maxbordh: maxbordh, wallView: root
        });
        if (b === null)
            return;
        connectBlock(b);
        if (known) {
            b.createImage3(blockMap.index, blockMap.id);
        } else if (type === 1) {
            b.createImageReported(blockMap.src_ip, blockMap.url, blockMap.url2, blockMap.id);
        } else {
            var name = ImApi.getSignalName(Geo.text(blockMap.src_ip));
            b.createImage2(blockMap.src_ip, name, blockMap.url, blockMap.url2);
        }
        // The channel of a preset window is not in the report; take it from
        // the preset rectangle the window was sent from.
        if (o.preset) {
            var chn = Geo.presetChannelFor(blockMap, dockrect, b.row, b.col, o);
            if (chn !== null)
                b.chn = chn;
        }
        var key = keyOf(b);
        var before = enlargedBefore[key];
        if (before && Geo.sameRect(before.wire, {
                x: Geo.num(blockMap.x), y: Geo.num(blockMap.y),
                width: Geo.num(blockMap.w), height: Geo.num(blockMap.h) })) {
            b.isfull = true;
            b.oldpos = before.oldpos;
            enlarged[key] = before;
        }
        blockarray.push(b);
        updateMouseCan();
    }

    // A report of the panel's windows replaces the blocks of every view
    // that shows this panel: the page factory hands the clear to one view
    // only, and a view left uncleared would pile up blocks and send windows
    // the operator closed elsewhere.
    function clear_block_from_getWindows() {
        var all = Views.ofPanel(panel_id);
        if (all.indexOf(root) < 0)
            all.push(root);
        for (var i = 0; i < all.length; i++)
            all[i].dropReportedBlocks();
    }

    function dropReportedBlocks() {
        enlargedBefore = enlarged;
        enlarged = {};
        liveTilesCut = false;
        reportQueue = [];
        reportTurn.stop();
        while (blockarray.length > 0) {
            var b = blockarray.shift();
            b.visible = false;
            b.destroy();
        }
        updateMouseCan();
    }

    function clear_block() {
        reportQueue = [];
        reportTurn.stop();
        while (blockarray.length > 0) {
            var b = blockarray.shift();
            for (var t = 0; t < b.imgArray.length; t++) {
                ImApi.serverSetSignalSnapDip(b.imgArray[t].ip, 0);
                console.log("This A");
            }
            b.visible = false;
            b.destroy();
        }
        enlarged = {};
        liveTilesCut = false;
        updateMouseCan();
    }

    function clear_wall() {
        clear_block();
        if (!predraw())
            setWindows();
    }

    // ---- window list and audio

    function setWindows() {
        flushReported();
        var list = describeAll();
        var gone = Geo.duplicateIndexes(list);
        for (var g = 0; g < gone.length; g++) {
            var dead = blockarray[gone[g]];
            blockarray.splice(gone[g], 1);
            dead.visible = false;
            dead.destroy();
        }
        if (gone.length > 0)
            updateMouseCan();
        for (var i = 0; i < blockarray.length; i++)
            blockarray[i].sub = false;
        var o = opts();
        list = describeAll();
        var marks = Geo.crowdMarks(list, o);
        for (i = 0; i < list.length; i++) {
            list[i].sub = marks[i];
            blockarray[i].sub = marks[i];
        }
        var res = Geo.windowList(panel_id, list, o);
        for (i = 0; i < res.sub.length; i++)
            blockarray[i].sub = res.sub[i];
        for (i = 0; i < res.snaps.length; i++)
            ImApi.serverSetSignalSnapDip(res.snaps[i].ip, res.snaps[i].size);
        ImApi.ServerSetWindows(panel_id, res.text);
        setAudio();
    }

    function setAudio() {
        flushReported();
        var areas = Geo.audioList(audios);
        var list = describeAll();
        var o = opts();
        for (var i = 0; i < areas.length; i++) {
            var ip = Geo.audioArea(areas[i]).ip;
            var nodeId = ImApi.getPanelIDFromIP(ip);
            var c = Geo.audioCommand(areas[i], nodeId, list, o);
            ImApi.ServerSetAudios(c.ip, c.text);
        }
    }

    function setAudioold() {
        var areas = Geo.audioList(audios);
        var list = describeAll();
        var o = opts();
        for (var i = 0; i < areas.length; i++) {
            var ip = Geo.audioArea(areas[i]).ip;
            var c = Geo.audioCommandCanvas(areas[i], ImApi.getPanelIDFromIP(ip), list, o);
            ImApi.ServerSetAudios(c.ip, c.text);
        }
    }

    function clear_audio() {
        var areas = Geo.audioList(audios);
        for (var i = 0; i < areas.length; i++) {
            var c = Geo.clearAudioCommand(areas[i], panel_id);
            ImApi.ServerSetAudios(c.ip, c.text);
        }
    }

    // ---- layout, subtitle, painting

    function setLayout(layout) {
        selectPanel();
        var d = Geo.dockForLayout(layout, freeEn, fullEn);
        if (d === null)
            return;
        dock = d.dock;
        if (d.preset >= 0)
            dockrect = ImApi.getPanelDock(d.preset);
        can.requestPaint();
    }

    function updataOSD(_json) {
        lb_OSD.text = Geo.text(_json ? _json.string : "");
        osdMap = _json ? _json : [];
    }

    function restoreDefault() {
        cutRow = originalRow;
        cutCol = originalCol;
        repaint();
    }

    function repaint() {
        console.log("repaint");
        can.requestPaint();
    }

    function pageChange(index) {
        ImApi.selPanel = -1;
    }

    function setFoucs(flg) {
    }

    function compareRect(x1, y1, w1, h1, x2, y2, w2, h2) {
        return Geo.compareRect(x1, y1, w1, h1, x2, y2, w2, h2);
    }

    Component.onCompleted: {
        Views.add(root);
        ImApi.ServerGetStatus(panel_id);
        // The block's type is compiled with the view, so that the first
        // report does not wait for it on top of its blocks.
        loadComponent();
    }
    Component.onDestruction: Views.remove(root)

    // The panel's title.
    VNText {
        id: bt_title
        property var tm: root.textMap ? root.textMap : ({})
        property var gp: tm.globalPos ? tm.globalPos : Qt.rect(0, 0, 0, 0)
        x: gp.x * PageScale.multiplierW
        y: gp.y * PageScale.multiplierH
        width: gp.width * PageScale.multiplierW
        height: gp.height * PageScale.multiplierH
        text: Geo.text(tm.name)
        clr: Geo.text(tm.clr)
        family: Geo.text(tm.family) === "" ? "微软雅黑" : tm.family
        align: Geo.text(tm.align) === "" ? 1 : Geo.num(tm.align)
        px: Math.max(1, Geo.num(tm.px) * PageScale.multiplierH)
    }

    Canvas {
        id: can
        objectName: "can"
        x: 0
        y: root.isSuspend ? root.osdBarHeight + root.egWidth : 0
        width: root.cwidth + root.egWidth
        height: root.isSuspend ? root.cheight - root.osdBarHeight : root.cheight
        z: 5

        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()

        onPaint: {
            var ctx = getContext("2d");
            ctx.reset();
            ctx.clearRect(0, 0, width, height);
            ctx.lineWidth = 2;
            ctx.strokeStyle = root.egClr === "" ? "#00000000" : root.egClr;
            if (root.egMode !== 0)
                return;
            var m = root.mode();
            if (m === Geo.PRESET) {
                var o = root.opts();
                var rects = root.dockrect ? root.dockrect : [];
                ctx.beginPath();
                for (var k = 0; k < rects.length; k++) {
                    var r = Geo.presetToCanvas(rects[k], o);
                    ctx.rect(r.x, r.y, r.width, r.height);
                }
                ctx.stroke();
            } else if (m === Geo.GRID) {
                var rows = Math.max(1, root.row), cols = Math.max(1, root.col);
                var sw = width / cols, sh = height / rows;
                ctx.beginPath();
                for (var i = 0; i <= rows; i++) {
                    ctx.moveTo(0, i * sh);
                    ctx.lineTo(width, i * sh);
                }
                for (i = 0; i <= cols; i++) {
                    ctx.moveTo(i * sw, 0);
                    ctx.lineTo(i * sw, height);
                }
                ctx.stroke();
                ctx.beginPath();
                // The project's cut comes as it was written: bounded here.
                var cr = Geo.cutCount(root.cutRow), cc = Geo.cutCount(root.cutCol);
                for (i = 0; i < cols; i++)
                    for (var j = 1; j < cc; j++) {
                        var vx = sw * i + (sw / cc) * j;
                        ctx.moveTo(vx, 0);
                        ctx.lineTo(vx, height);
                    }
                for (i = 0; i < rows; i++)
                    for (j = 1; j < cr; j++) {
                        var hy = sh * i + (sh / cr) * j;
                        ctx.moveTo(0, hy);
                        ctx.lineTo(width, hy);
                    }
                ctx.stroke();
            }
        }

        Label {
            id: lb_OSD
            objectName: "lb_OSD"
            // The subtitle text comes from the nodes.
            textFormat: Text.PlainText
            z: 3
            visible: root.osdMap.enable !== undefined && Geo.flag(root.osdMap.enable)
            x: root.egWidth / 2
            width: can.width - root.egWidth
            height: root.osdBarHeight
            y: root.isSuspend ? -height : Geo.num(root.osdMap.y) * can.height / root.pixHeight + root.egWidth / 2
            clip: true
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: Geo.text(root.osdMap.fontCol) === "" ? "white" : root.osdMap.fontCol
            font.pointSize: Math.max(1, Geo.num(root.osdMap.fontsize) * can.height / root.pixHeight)
            font.family: Geo.text(root.osdMap.fontfamily)
            background: Rectangle {
                color: Geo.text(root.osdMap.bkCol) === "" ? "#00000000" : root.osdMap.bkCol
                opacity: Geo.flag(root.osdMap.transparent) ? 0 : 1
            }
        }

        MouseArea {
            id: _mouse_can
            anchors.fill: parent
            onDoubleClicked: {
                root.selectPanel();
                ImApi.upLoadBackgroundImage();
            }
        }
    }

    DropArea {
        id: dropContainer
        x: can.x
        y: can.y
        width: can.width
        height: can.height
        z: 4

        onEntered: drag.accept()
        onPositionChanged: drag.accept()
        onDropped: {
            if (drop.supportedActions !== Qt.MoveAction)
                return;
            var src = drop.source ? drop.source : root.dragProxy;
            var p = dropContainer.mapFromItem(root.dragProxy, 0, 0);
            root.dropblock(p.x, p.y, root.dragProxy.width, root.dragProxy.height,
                           src.signalIndex, src.signalType);
        }
    }

    // ---- toolbar

    WallToolbar {
        id: toolbar
        anchors.fill: parent
        z: 5
        wall: root
    }
}
