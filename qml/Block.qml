import QtQuick 2.12
import "WallGeometry.js" as Geo

// One signal window on a wall panel: the live pictures of its signal (or of
// every signal of a multi-signal), moved by its middle, resized by its edges
// and corners or by a pinch, enlarged and restored by a double click, closed
// by dragging it out of the panel. It keeps no wall state: after each
// gesture it tells the wall view, which snaps it and sends the window list.
Rectangle {
    id: block

    width: 170
    height: 100
    clip: true
    color: "black"

    property int signalIndex: -1
    property int signalType: 0
    property string signalName
    property var signalIp: []
    property var signalUrl: []
    property var signalUrl2: []
    property int row: 1
    property int col: 1
    // The tiles, row by row: { ip, url, url2, r, c }. The first `liveCount`
    // of them show a live picture; the wall view gives each panel room for a
    // bounded number, and the tiles beyond it are kept for the window list
    // only.
    property var imgArray: []
    property int liveCount: 0
    property string wId: ""
    property bool sub: false
    property int chn: 0
    property int maxbordw
    property int maxbordh
    property int step: 15
    property bool isclicked: false
    property bool isOutSide: false
    property bool isfull: false
    property var oldpos: []
    property int mouseState: 0
    property var blockOld: ({ x: 0, y: 0, w: 0, h: 0 })
    property point mouseOld
    property point mouseNew
    property bool flg_playback: false

    // The wall view that holds the block (its sizes and position-label flag).
    property var wallView: null

    property bool pinching: false
    property real pinchInitW: 0
    property real pinchInitH: 0
    property real pinchLastScale: 1
    property point pinchLastCentre

    signal isMove(Rectangle block)
    signal relese(Rectangle block, var mousex, var mousey)
    signal block_close(Rectangle block)
    signal doubleClick(Rectangle block)
    signal rightClick(Rectangle block)

    // ---- tiles

    Component {
        id: tileComponent

        PreviewTile {
            property int r: 0
            property int c: 0

            x: block.width * c / block.col
            y: block.height * r / block.row
            width: block.width / block.col
            height: block.height / block.row
        }
    }

    // A tile's rectangle inside the block.
    function tileRect(t) {
        return Geo.tileRect(width, height, row, col, t.r, t.c);
    }

    // Makes the tiles of `list` ({ ip, url, url2, r, c }), live as far as
    // the wall view has room.
    function addTiles(list) {
        var live = wallView ? wallView.liveTileRoom(list.length) : list.length;
        for (var i = 0; i < list.length; i++) {
            var t = list[i];
            if (i < live && tileComponent.createObject(block, { r: t.r, c: t.c, ip: t.ip }))
                liveCount++;
            imgArray.push(t);
        }
    }

    function tile(r, c, ip, url, url2) {
        return { ip: Geo.text(ip), url: Geo.text(url), url2: Geo.text(url2), r: r, c: c };
    }

    function buildTiles() {
        var list = [];
        for (var r = 0; r < row; r++)
            for (var c = 0; c < col; c++) {
                var i = r * col + c;
                list.push(tile(r, c, signalIp[i], signalUrl[i], signalUrl2[i]));
            }
        addTiles(list);
    }

    // Rows and columns of a multi-signal, cut to what one window shows. A
    // multi-signal of 0 rows or columns still makes one tile, so the block
    // stays in the window list.
    function setGrid(r, c) {
        var g = Geo.tileGrid(r, c);
        if (g.cut)
            console.warn("Block: multi-signal of", r, "x", c, "tiles cut to", g.row, "x", g.col);
        row = g.row;
        col = g.col;
    }

    function listOf(v) {
        var out = [];
        if (v === undefined || v === null)
            return out;
        for (var i = 0; i < v.length; i++)
            out.push(v[i]);
        return out;
    }

    // Tiles of a dropped signal or multi-signal.
    function createImage() {
        if (signalIndex < 0)
            return;
        if (signalType === 0) {
            var m = ImApi.getSignalMsg(signalIndex);
            signalName = Geo.text(m.name);
            signalIp = [Geo.text(m.ip)];
            signalUrl = [Geo.text(m.url)];
            signalUrl2 = [Geo.text(m.url2)];
        } else {
            var mm = ImApi.getMultiSignalMsg(signalIndex);
            signalName = Geo.text(mm.name);
            signalIp = listOf(mm.ip);
            signalUrl = listOf(mm.url);
            signalUrl2 = listOf(mm.url2);
            setGrid(mm.row, mm.col);
            wId = signalIndex + "_" + Date.now();
        }
        buildTiles();
    }

    // One tile for a reported single-signal window.
    function createImage2(s_ip, s_name, s_url, s_urls) {
        signalType = 0;
        signalName = Geo.text(s_name);
        addTiles([tile(0, 0, s_ip, s_url, s_urls)]);
    }

    // All tiles of a reported multi-signal window. The nodes report the
    // top-left tile's window, one per tile, so the block grows to cover all.
    function createImage3(s_index, s_id) {
        wId = Geo.text(s_id);
        signalType = 1;
        var mm = ImApi.getMultiSignalMsg(Geo.num(s_index));
        signalName = Geo.text(mm.name);
        signalIp = listOf(mm.ip);
        signalUrl = listOf(mm.url);
        signalUrl2 = listOf(mm.url2);
        setGrid(mm.row, mm.col);
        width = Geo.clampSide(width * col);
        height = Geo.clampSide(height * row);
        buildTiles();
    }

    // A reported multi-signal window whose multi-signal the project does
    // not know: the block keeps the window's own source, URLs and id, so
    // that the next window list sends it back unchanged.
    function createImageReported(s_ip, s_url, s_url2, s_id) {
        wId = Geo.text(s_id);
        signalType = 1;
        signalName = Geo.text(s_ip);
        addTiles([tile(0, 0, s_ip, s_url, s_url2)]);
    }

    function pos() {
        if (!wallView)
            return "";
        return Geo.posText(x, y, width, height, wallView.pixWidth, wallView.pixHeight,
                           wallView.cwidth, wallView.cheight);
    }

    // ---- look

    Rectangle {
        anchors.fill: parent
        z: 10
        color: "transparent"
        border.width: 2
        border.color: block.isOutSide ? "red" : "white"
    }

    Text {
        id: label
        objectName: "label"
        z: 11
        width: parent.width
        height: 25
        visible: block.isclicked
        color: "white"
        font.pointSize: 16
        fontSizeMode: Text.VerticalFit
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        text: (block.wallView && block.wallView.isShowPos)
              ? Geo.posText(block.x, block.y, block.width, block.height,
                            block.wallView.pixWidth, block.wallView.pixHeight,
                            block.wallView.cwidth, block.wallView.cheight)
              : Geo.shown(block.signalName)
    }

    // ---- gestures

    function zoneCursor(zone) {
        switch (zone) {
        case 1: case 9: return Qt.SizeFDiagCursor;
        case 3: case 7: return Qt.SizeBDiagCursor;
        case 2: case 8: return Qt.SizeHorCursor;
        case 4: case 6: return Qt.SizeVerCursor;
        default: return Qt.ArrowCursor;
        }
    }

    PinchArea {
        id: pinchArea
        anchors.fill: parent
        z: 12

        onPinchStarted: {
            block.pinching = true;
            block.pinchInitW = block.width;
            block.pinchInitH = block.height;
            block.pinchLastScale = 1;
            block.pinchLastCentre = block.mapToItem(block.parent, pinch.center.x, pinch.center.y);
        }
        onPinchUpdated: {
            var centre = block.mapToItem(block.parent, pinch.center.x, pinch.center.y);
            var scale = Math.min(10, Math.max(0.2, pinch.scale));
            var r = Geo.pinchStep({ x: block.x, y: block.y }, block.pinchLastCentre, centre,
                                  block.pinchLastScale, scale, block.pinchInitW, block.pinchInitH);
            block.x = r.x;
            block.y = r.y;
            block.width = r.width;
            block.height = r.height;
            block.pinchLastCentre = centre;
            block.pinchLastScale = scale;
        }
        onPinchFinished: {
            block.pinching = false;
            var p = block.mapToItem(block.parent, pinch.center.x, pinch.center.y);
            if (Geo.pointOutside(p.x, p.y, block.maxbordw, block.maxbordh)) {
                block.block_close(block);
                return;
            }
            var r = Geo.pinchEndRect(block.x, block.y, block.width, block.height,
                                     block.maxbordw, block.maxbordh, block.step);
            block.x = r.x;
            block.y = r.y;
            block.width = r.width;
            block.height = r.height;
            block.relese(block, p.x, p.y);
        }

        MouseArea {
            id: blockMouse
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.LeftButton | Qt.RightButton

            onPressed: {
                block.forceActiveFocus();
                block.isclicked = true;
                block.isMove(block);
                block.mouseOld = mapToItem(block.parent, mouse.x, mouse.y);
                block.blockOld = { x: block.x, y: block.y, w: block.width, h: block.height };
                block.mouseState = Geo.gripZone(mouse.x, mouse.y, block.width, block.height, block.step);
            }

            onPositionChanged: {
                if (block.pinching) {
                    block.isclicked = false;
                    return;
                }
                if (pressed) {
                    block.mouseNew = mapToItem(block.parent, mouse.x, mouse.y);
                    var r = Geo.dragStep(block.mouseState, block.blockOld,
                                         { x: block.x, y: block.y, width: block.width, height: block.height },
                                         block.mouseOld, block.mouseNew, block.step,
                                         block.maxbordw, block.maxbordh);
                    if (Geo.zoneMoves(block.mouseState))
                        block.isOutSide = r.outside;
                    block.x = r.x;
                    block.y = r.y;
                    block.width = r.width;
                    block.height = r.height;
                    block.mouseOld = block.mouseNew;
                } else if (block.activeFocus) {
                    block.mouseState = Geo.gripZone(mouse.x, mouse.y, block.width, block.height, block.step);
                    cursorShape = block.zoneCursor(block.mouseState);
                }
            }

            onReleased: {
                if (block.pinching)
                    return;
                block.isclicked = false;
                var p = mapToItem(block.parent, mouse.x, mouse.y);
                if (block.isOutSide && Geo.pointOutside(p.x, p.y, block.maxbordw, block.maxbordh)) {
                    block.block_close(block);
                    return;
                }
                block.relese(block, p.x, p.y);
            }

            onDoubleClicked: {
                if (!block.isfull) {
                    block.isfull = true;
                    block.oldpos = [block.x, block.y, block.width, block.height];
                    block.doubleClick(block);
                } else {
                    block.isfull = false;
                    if (block.oldpos.length === 4) {
                        block.x = block.oldpos[0];
                        block.y = block.oldpos[1];
                        block.width = block.oldpos[2];
                        block.height = block.oldpos[3];
                    }
                    var p = mapToItem(block.parent, mouse.x, mouse.y);
                    block.relese(block, p.x, p.y);
                }
            }
        }
    }
}
