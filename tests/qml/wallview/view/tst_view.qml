import QtQuick 2.12
import QtTest 1.2
import KovaTest 1.0
import "qrc:/WallGeometry.js" as Geo

// The wall view and its window blocks against the generated fake core object
// ("ImApi", driven through "FakeCore"), answering the model queries from the
// test's own tables. The root item stands in for the main window and sets
// the scale the view and the blocks read.
PageScene {
    id: ma
    width: 1400
    height: 860

    font_f: "DejaVu Sans"

    // The drag picture that the views are given, as a signal list drives
    // it: drawn, so that a screenshot shows it, and with the drag actions
    // each test sets.
    Rectangle {
        id: dragPicture
        z: 999
        visible: false
        width: 200
        height: 112
        color: "#8000ff00"
        property int signalIndex: 0
        property int signalType: 0
        Drag.supportedActions: Qt.MoveAction
        Drag.hotSpot.x: width / 2
        Drag.hotSpot.y: height / 2
    }

    TestCase {
        id: tc
        name: "WallView"
        when: windowShown

        property var view: null
        // What the model queries answer: signals, multi-signals, the
        // selected panel's layout presets, node ids by address.
        property var signalList: []
        property var multiList: []
        property var docks: []
        property var nodeIds: ({})
        // The canvas of the views lies at this window position.
        readonly property int vx: 60
        readonly property int vy: 60

        function answerQueries() {
            FakeCore.setHandler("getSignalMsg", function (i) {
                return i >= 0 && i < tc.signalList.length ? tc.signalList[i] : {};
            });
            FakeCore.setHandler("getMultiSignalMsg", function (i) {
                return i >= 0 && i < tc.multiList.length ? tc.multiList[i] : {};
            });
            FakeCore.setHandler("getSignalName", function (ip) {
                for (var i = 0; i < tc.signalList.length; i++) {
                    if (tc.signalList[i].ip === ip)
                        return tc.signalList[i].name;
                }
                return "";
            });
            FakeCore.setHandler("getPanelDock", function (i) {
                return i >= 0 && i < tc.docks.length ? tc.docks[i] : [];
            });
            FakeCore.setHandler("getPanelIDFromIP", function (ip) {
                return tc.nodeIds[ip] !== undefined ? String(tc.nodeIds[ip]) : "";
            });
        }

        function init() {
            FakeCore.reset();
            answerQueries();
            tc.signalList = [
                { name: "Camera A", ip: "10.0.0.5-1", url: "rtsp://a/main", url2: "rtsp://a/sub" },
                { name: "Camera B", ip: "10.0.0.6-1", url: "rtsp://b/main", url2: "rtsp://b/sub" }
            ];
            tc.multiList = [
                { name: "Quad", row: 2, col: 2, ip: ["10.0.1.1-1", "10.0.1.2-1", "10.0.1.3-1", "10.0.1.4-1"],
                  url: ["m1", "m2", "m3", "m4"], url2: ["s1", "s2", "s3", "s4"] },
                { name: "Six", row: 2, col: 3,
                  ip: ["e-0", "e-1", "e-2", "e-3", "e-4", "e-5"],
                  url: ["u0", "u1", "u2", "u3", "u4", "u5"], url2: ["v0", "v1", "v2", "v3", "v4", "v5"] }
            ];
            tc.docks = [];
            tc.nodeIds = { "10.0.0.9": "N9" };
            ImApi.selPanel = "";
            dragPicture.Drag.supportedActions = Qt.MoveAction;
            dragPicture.signalType = 0;
            dragPicture.signalIndex = 0;
        }

        function cleanup() {
            if (view)
                view.destroy();
            view = null;
            wait(0);
        }

        function makeView(extra) {
            var c = Qt.createComponent("qrc:/VScreen.qml");
            compare(c.status, Component.Ready, c.errorString());
            var p = {
                x: vx, y: vy, width: 1280, height: 720, panel_id: "P1", dragProxy: dragPicture,
                pixWidth: 3840, pixHeight: 2160, row: 1, col: 1,
                cutRow: 2, cutCol: 2, originalRow: 2, originalCol: 2,
                egClr: "#c0c0c0", clr: "#202830", toolBarEn: 1, sceneEn: 1, publishEn: 1, osdEn: 1,
                audios: ["0,0,1920x1080,10.0.0.9"],
                tool: { mode: "3", fix: 0, selClr: "#3080ff", size: { width: 40, height: 10 },
                        bkRect: { globalPos: Qt.rect(0, 0, 1280, 50), clr: "#404040", trans: 20 } }
            };
            for (var k in extra)
                p[k] = extra[k];
            view = c.createObject(ma, p);
            verify(view !== null);
            waitForRendering(view);
            FakeCore.clearCalls();
            return view;
        }

        function child(name) {
            var item = findChild(view, name);
            verify(item !== null, name);
            return item;
        }

        function windowLists() {
            var out = [];
            var calls = FakeCore.allArgs("ServerSetWindows");
            for (var i = 0; i < calls.length; i++)
                out.push(calls[i][1]);
            return out;
        }

        // Drops the drag picture with its centre on canvas point (cx, cy).
        function dropAt(cx, cy, index, type) {
            dragPicture.signalIndex = index;
            dragPicture.signalType = type;
            var can = child("can");
            var p = can.mapToItem(ma, cx, cy);
            dragPicture.x = p.x - dragPicture.width / 2;
            dragPicture.y = p.y - dragPicture.height / 2;
            dragPicture.visible = true;
            dragPicture.Drag.active = true;
            var result = dragPicture.Drag.drop();
            dragPicture.Drag.active = false;
            dragPicture.visible = false;
            return result;
        }

        // Canvas point to window point.
        function win(cx, cy) {
            return child("can").mapToItem(ma, cx, cy);
        }

        function drag(from, to) {
            var a = win(from[0], from[1]);
            var b = win(to[0], to[1]);
            mousePress(ma, a.x, a.y);
            var steps = 8;
            for (var i = 1; i <= steps; i++)
                mouseMove(ma, a.x + (b.x - a.x) * i / steps, a.y + (b.y - a.y) * i / steps);
            mouseRelease(ma, b.x, b.y);
        }

        function geometry(b) {
            return [b.x, b.y, b.width, b.height];
        }

        function save(name) {
            var img = grabImage(view);
            img.save(Harness.outputDir + "/" + name);
            return img;
        }

        // A report as the page factory hands it over, with its blocks built
        // at once instead of over the next turns.
        function report(v, items) {
            v.clear_block_from_getWindows();
            for (var i = 0; i < items.length; i++)
                v.createblock(items[i], v.cwidth, v.cheight);
            v.flushReported();
        }

        // ------------------------------------------------------------ drop

        function test_dropSnapsAndSendsTheWindowList() {
            makeView({});
            save("wallview-empty.png");
            // A 200 x 112 drop centred in the upper-left quarter.
            dropAt(320, 180, 0, 0);
            compare(view.blockarray.length, 1);
            compare(geometry(view.blockarray[0]), [0, 0, 640, 360]);
            compare(windowLists(), ["{SetWindows;P1;10.0.0.5-1,rtsp://a/main,0,0,1920,1080}"]);
            compare(FakeCore.allArgs("serverSetSignalSnapDip"), [["10.0.0.5-1", 1]]);
            compare(FakeCore.allArgs("ServerSetAudios"), [["10.0.0.9", "{SetAudios;N9;0|rtsp://a/main}"]]);

            // A second signal in the lower-right quarter; the first one's
            // encoder is now asked for the small preview.
            FakeCore.clearCalls();
            dropAt(1000, 500, 1, 0);
            compare(geometry(view.blockarray[1]), [640, 360, 640, 360]);
            compare(windowLists(), ["{SetWindows;P1;10.0.0.5-1,rtsp://a/main,0,0,1920,1080"
                                    + ";10.0.0.6-1,rtsp://b/main,1920,1080,1920,1080}"]);
            compare(FakeCore.allArgs("serverSetSignalSnapDip"), [["10.0.0.5-1", 0], ["10.0.0.6-1", 1]]);

            // The blocks show their signals' pictures (one colour each) once
            // the ticks of the main timer have fetched them.
            var first = "";
            var second = "";
            var shown = function (colour) { return colour !== "#202830" && colour !== "#000000"; };
            tryVerify(function () {
                var img = grabImage(view);
                first = String(img.pixel(320, 180));
                second = String(img.pixel(960, 540));
                return shown(first) && shown(second);
            }, 10000);
            save("wallview-two-blocks.png");
            verify(first !== second, first + " " + second);
        }

        function test_dropOfAMultiSignalBuildsItsTiles() {
            makeView({});
            dropAt(320, 180, 1, 1);
            var b = view.blockarray[0];
            compare(b.imgArray.length, 6);
            compare(b.imgArray[4].ip, "e-4");
            compare([b.imgArray[4].r, b.imgArray[4].c], [1, 1]);
            verify(/^1_\d{13}$/.test(b.wId), b.wId);
            var list = windowLists()[0];
            verify(list.indexOf(";e-4,v4,640,540,640,540," + b.wId) > 0, list);
        }

        function test_dropWithoutTheMoveActionIsIgnored() {
            makeView({});
            dragPicture.Drag.supportedActions = Qt.CopyAction;
            dropAt(320, 180, 0, 0);
            compare(view.blockarray.length, 0);
            compare(windowLists(), []);
        }

        // ------------------------------------------------------------ presets

        function test_presetReleaseOutsideEveryRectangleRemovesTheBlock() {
            tc.docks = [[{ x: 0, y: 0, width: 1920, height: 2160, chn: 0 }]];
            makeView({});
            view.setLayout(1);
            compare(ImApi.selPanel, "P1");
            compare(view.dock, 1);
            compare(FakeCore.allArgs("getPanelDock"), [[0]]);
            dropAt(300, 300, 0, 0);
            compare(geometry(view.blockarray[0]), [0, 0, 640, 720]);
            compare(windowLists(), ["{SetWindows;P1;10.0.0.5-1,rtsp://a/main,0,0,1920,2160}"]);
            FakeCore.clearCalls();
            // Moved by its middle into the right half, which no preset covers.
            drag([300, 300], [1000, 300]);
            compare(view.blockarray.length, 0);
            compare(windowLists(), ["{SetWindows;P1}", "{SetWindows;P1}"]);
        }

        // Regression: a block rebuilt from the nodes' report keeps the channel
        // of its preset rectangle, so the next list still leaves out the
        // window of a channel-3 rectangle and sends the fixed sub-stream of a
        // channel-2 one.
        function test_reportedPresetWindowKeepsItsChannel() {
            tc.docks = [[{ x: 0, y: 0, width: 1920, height: 2160, chn: 3 },
                            { x: 1920, y: 0, width: 1920, height: 2160, chn: 2 }]];
            makeView({});
            view.setLayout(1);
            report(view, [
                { src_ip: "10.0.0.5-1", url: "rtsp://a/main", url2: "rtsp://a/sub",
                  x: "0", y: "0", w: "1920", h: "2160", type: 0 },
                { src_ip: "10.0.0.6-1", url: "rtsp://b/main", url2: "rtsp://b/sub",
                  x: "1920", y: "0", w: "1920", h: "2160", type: 0 }
            ]);
            compare(view.blockarray[0].chn, 3);
            compare(view.blockarray[1].chn, 2);
            view.setWindows();
            compare(windowLists(), ["{SetWindows;P1;10.0.0.6-1,rtsp://b/sub,1920,0,1920,2160}"]);
        }

        // ------------------------------------------------------------ pre-draw

        function test_predrawSendsNothingUntilPublished() {
            makeView({});
            var yt = child("bt_yt");
            mouseClick(yt);
            verify(yt.checked);
            verify(view.yt);
            dropAt(320, 180, 0, 0);
            drag([320, 180], [900, 200]);
            compare(geometry(view.blockarray[0]), [640, 0, 640, 360]);
            compare(windowLists(), []);
            mouseClick(child("bt_show"));
            compare(windowLists(), ["{SetWindows;P1;10.0.0.5-1,rtsp://a/main,1920,0,1920,1080}"]);
            // Clear in pre-draw mode empties the screen only.
            FakeCore.clearCalls();
            var spy = createTemporaryObject(signalSpyComponent, tc, { target: view, signalName: "bt_click" });
            mouseClick(child("bt_clear"));
            compare(view.blockarray.length, 0);
            compare(windowLists(), []);
            compare(spy.count, 0);
            compare(FakeCore.allArgs("serverSetSignalSnapDip"), [["10.0.0.5-1", 0]]);
        }

        // ------------------------------------------------------------ reports

        function test_reportedMultiSignalMakesOneBlock() {
            makeView({});
            // 2 x 2 tiles of 480 x 270 canvas pixels (1440 x 810 on the wall),
            // all four with the same window id.
            var items = [];
            var pos = [["0", "0"], ["1440", "0"], ["0", "810"], ["1440", "810"]];
            for (var i = 0; i < 4; i++)
                items.push({ src_ip: tc.multiList[0].ip[i], url: "m" + (i + 1), x: pos[i][0], y: pos[i][1],
                             w: "1440", h: "810", type: 1, id: "0_1600000000123", index: "0" });
            report(view, items);
            compare(view.blockarray.length, 1);
            var b = view.blockarray[0];
            compare(geometry(b), [0, 0, 960, 540]);
            compare(b.imgArray.length, 4);
            compare(b.wId, "0_1600000000123");
            compare(windowLists(), []);
            // A second report replaces the blocks.
            report(view, items);
            compare(view.blockarray.length, 1);
        }

        // Regression: a node's list of 1,000 windows, or of windows of a
        // multi-signal of 100 x 100 tiles, built every one of them, and the
        // client grew to gigabytes. A panel holds what a wall shows, a
        // window the tiles it shows; the rest is dropped with a warning.
        function test_hostileWindowListIsCut_data() {
            return [
                { tag: "200 windows", windows: 200, multi: false,
                  warning: /VScreen: panel P1 shows 128 windows at most, window dropped/ },
                { tag: "multi-signal of 100 x 100 tiles", windows: 3, multi: true,
                  warning: /Block: multi-signal of 100 x 100 tiles cut to 1 x 64/ }
            ];
        }

        function test_hostileWindowListIsCut(d) {
            var ips = [];
            for (var t = 0; t < 10000; t++)
                ips.push("10.0.2.1-" + t);
            var list = tc.multiList;
            list.push({ name: "Huge", row: 100, col: 100, ip: ips, url: ips, url2: ips });
            tc.multiList = list;
            makeView({});
            var items = [];
            for (var i = 0; i < d.windows; i++)
                items.push(d.multi ? { src_ip: ips[0], url: ips[0], x: String(i * 10), y: "0", w: "10",
                                       h: "10", type: 1, id: "2_" + i, index: "2" }
                                   : { src_ip: "10.0.0.5-1", url: "rtsp://a/main", x: String(i), y: "0",
                                       w: "960", h: "540", type: 0 });
            ignoreWarning(d.warning);
            report(view, items);
            compare(view.blockarray.length, Math.min(d.windows, Geo.MAX_WINDOWS));
            for (var k = 0; k < view.blockarray.length; k++) {
                var b = view.blockarray[k];
                verify(b.imgArray.length <= Geo.MAX_TILES, b.imgArray.length);
                verify(b.width <= Geo.MAX_ITEM_SIDE && b.height <= Geo.MAX_ITEM_SIDE);
            }
        }

        // The live pictures of a view's blocks.
        function livePictures(v) {
            var n = 0;
            for (var i = 0; i < v.blockarray.length; i++) {
                var kids = v.blockarray[i].children;
                for (var k = 0; k < kids.length; k++)
                    if (kids[k].objectName === "preview")
                        n++;
            }
            return n;
        }

        // Regression: a report of 128 windows, each with a window id of its
        // own naming one multi-signal, made every tile of every one a live
        // picture (8,192 for a multi-signal of 8 x 8), and the client grew
        // by gigabytes. A panel shows MAX_LIVE_TILES live pictures; the
        // other tiles keep their place in the window list, which is sent as
        // before.
        function test_windowsOfMultiSignalsShareTheLivePictures_data() {
            return [
                { tag: "2 x 2", index: 0, rows: 2, cols: 2 },
                { tag: "8 x 8", index: 2, rows: 8, cols: 8 }
            ];
        }

        function test_windowsOfMultiSignalsShareTheLivePictures(d) {
            var ips = [];
            for (var t = 0; t < 64; t++)
                ips.push("10.0.3.1-" + t);
            var list = tc.multiList;
            list.push({ name: "Grid", row: 8, col: 8, ip: ips, url: ips, url2: ips });
            tc.multiList = list;
            makeView({});
            var tiles = d.rows * d.cols;
            var items = [];
            for (var i = 0; i < Geo.MAX_WINDOWS; i++)
                items.push({ src_ip: tc.multiList[d.index].ip[0], url: "m", x: String((i % 16) * 240),
                             y: String(Math.floor(i / 16) * 270), w: "240", h: "270", type: 1,
                             id: d.index + "_" + (1600000000000 + i), index: String(d.index) });
            ignoreWarning(/VScreen: panel P1 shows 128 live pictures at most, further tiles without a picture/);
            report(view, items);
            compare(view.blockarray.length, Geo.MAX_WINDOWS);
            // One live picture for each window a report can carry.
            compare(livePictures(view), Geo.MAX_WINDOWS);
            for (var k = 0; k < view.blockarray.length; k++)
                compare(view.blockarray[k].imgArray.length, tiles);
            save("wallview-multi-" + d.rows + "x" + d.cols + ".png");

            // Every tile is still in the window list, as the report gave it.
            view.setWindows();
            var sent = windowLists();
            compare(sent.length, 1);
            compare(sent[0].split(";").length - 2, Geo.MAX_WINDOWS * tiles);

            // The next report frees the room.
            report(view, items.slice(0, 1));
            compare(view.blockarray.length, 1);
            compare(livePictures(view), tiles);
        }

        // A report's blocks are built over the turns after it; whatever
        // sends the windows first builds those still waiting, and a new
        // report drops them.
        function test_reportIsBuiltOverTheNextTurns() {
            makeView({});
            var items = [];
            for (var i = 0; i < 40; i++)
                items.push({ src_ip: "10.0.0.5-1", url: "rtsp://a/main", x: String(i * 96), y: "0",
                             w: "96", h: "540", type: 0 });
            view.clear_block_from_getWindows();
            for (i = 0; i < items.length; i++)
                view.createblock(items[i], view.cwidth, view.cheight);
            compare(view.blockarray.length, 0);
            tryCompare(view.blockarray, "length", 40);

            view.clear_block_from_getWindows();
            for (i = 0; i < items.length; i++)
                view.createblock(items[i], view.cwidth, view.cheight);
            view.setWindows();
            compare(view.blockarray.length, 40);
            var sent = windowLists();
            compare(sent.length, 1);
            compare(sent[0].split(";").length - 2, 40);

            view.clear_block_from_getWindows();
            for (i = 0; i < items.length; i++)
                view.createblock(items[i], view.cwidth, view.cheight);
            report(view, items.slice(0, 2));
            wait(50);
            compare(view.blockarray.length, 2);
        }

        // Regression: a reported multi-signal window whose index the project
        // does not know became a block without source or URLs, and the next
        // window list sent ";,,x,y,w,h,id" over the other client's window.
        function test_unknownMultiSignalIsSentBackUnchanged_data() {
            return [
                { tag: "index beyond the project", index: "7" },
                { tag: "index that is no number", index: "x" },
                { tag: "no index", index: undefined }
            ];
        }

        function test_unknownMultiSignalIsSentBackUnchanged(d) {
            makeView({});
            var items = [
                { src_ip: "x-1", url: "rtsp://x/1", x: "0", y: "0", w: "1920", h: "1080", type: 1,
                  id: "7_1600000000123", index: d.index },
                { src_ip: "x-2", url: "rtsp://x/2", x: "1920", y: "0", w: "1920", h: "1080", type: 1,
                  id: "7_1600000000123", index: d.index }
            ];
            report(view, items);
            compare(view.blockarray.length, 2);
            view.setWindows();
            compare(windowLists(), ["{SetWindows;P1;x-1,rtsp://x/1,0,0,1920,1080,7_1600000000123;"
                                    + "x-2,rtsp://x/2,1920,0,1920,1080,7_1600000000123}"]);
        }

        // Regression: a multi-signal of 0 rows or columns made a block with
        // no tiles, which fell out of the window list; it has one row or
        // column at least.
        function test_dropOfAMultiSignalWithoutRowsKeepsOneTile_data() {
            return [
                { tag: "0 rows", row: 0, col: 2 },
                { tag: "0 columns", row: 2, col: 0 },
                { tag: "neither", row: 0, col: 0 }
            ];
        }

        function test_dropOfAMultiSignalWithoutRowsKeepsOneTile(d) {
            var list = tc.multiList;
            list.push({ name: "Flat", row: d.row, col: d.col, ip: ["f-0", "f-1"], url: ["g0", "g1"],
                        url2: ["h0", "h1"] });
            tc.multiList = list;
            makeView({});
            dropAt(320, 180, 2, 1);
            compare(view.blockarray.length, 1);
            var b = view.blockarray[0];
            compare(b.imgArray.length, Math.max(1, d.row) * Math.max(1, d.col));
            compare(b.imgArray[0].ip, "f-0");
            var sent = windowLists();
            compare(sent.length, 1);
            verify(sent[0].indexOf(";f-0,g0,0,0,") > 0, sent[0]);
            verify(sent[0].indexOf("," + b.wId) > 0, sent[0]);
        }

        function test_reportedSingleWindow() {
            makeView({});
            report(view, [{ src_ip: "10.0.0.6-1", url: "rtsp://b/main", url2: "rtsp://b/sub",
                            x: "1920", y: "1080", w: "960", h: "540", type: 0 }]);
            var b = view.blockarray[0];
            compare(geometry(b), [640, 360, 320, 180]);
            compare(b.signalName, "Camera B");
            compare(b.imgArray[0].url2, "rtsp://b/sub");
            compare(windowLists(), []);
            report(view, []);
            compare(view.blockarray.length, 0);
        }

        // Regression: under a docked subtitle a reported window is placed in
        // the band below it, so sending the list again does not move it.
        function test_dockedSubtitleRoundTrip() {
            makeView({ pixWidth: 1920, pixHeight: 1080 });
            view.updataOSD({ enable: true, suspend: 1, height: 120, y: 0, string: "Notice",
                             fontCol: "#ffff00", fontsize: 40, bkCol: "#000080", transparent: 0 });
            var can = child("can");
            compare(can.height, 640);
            compare(can.y, 80);
            var osd = child("lb_OSD");
            verify(osd.visible);
            compare(osd.text, "Notice");
            compare(osd.height, 80);
            report(view, [{ src_ip: "10.0.0.5-1", url: "rtsp://a/main", url2: "rtsp://a/sub",
                            x: "0", y: "120", w: "1920", h: "960", type: 0 }]);
            compare(geometry(view.blockarray[0]), [0, 0, 1280, 640]);
            view.setWindows();
            compare(windowLists(), ["{SetWindows;P1;10.0.0.5-1,rtsp://a/main,0,120,1920,960}"]);
            save("wallview-subtitle.png");
        }

        // Regression: with two views of one panel, the page factory clears
        // the first one and adds the reported windows to both; the second
        // must not keep the blocks of the earlier report.
        function test_reportClearsEveryViewOfThePanel() {
            makeView({});
            var c = Qt.createComponent("qrc:/VScreen.qml");
            var second = createTemporaryObject(c, ma, { x: 60, y: 60, width: 640, height: 360, panel_id: "P1",
                                                        pixWidth: 3840, pixHeight: 2160 });
            var other = createTemporaryObject(c, ma, { width: 640, height: 360, panel_id: "P10",
                                                       pixWidth: 3840, pixHeight: 2160 });
            var item = { src_ip: "10.0.0.5-1", url: "rtsp://a/main", url2: "rtsp://a/sub",
                         x: "0", y: "0", w: "1920", h: "1080", type: 0 };
            other.createblock(item, other.cwidth, other.cheight);
            other.flushReported();
            for (var n = 0; n < 3; n++) {
                view.clear_block_from_getWindows();
                view.createblock(item, view.cwidth, view.cheight);
                second.createblock(item, second.cwidth, second.cheight);
                view.flushReported();
                second.flushReported();
            }
            compare(view.blockarray.length, 1);
            compare(second.blockarray.length, 1);
            compare(geometry(second.blockarray[0]), [0, 0, 320, 180]);
            // A panel whose id only begins alike is left alone.
            compare(other.blockarray.length, 1);
            // A closed window stays closed on the second view too.
            view.clear_block_from_getWindows();
            compare(second.blockarray.length, 0);
            FakeCore.clearCalls();
            second.setWindows();
            compare(windowLists(), ["{SetWindows;P1}"]);
        }

        // ------------------------------------------------------------ gestures

        function test_moveOutOfThePanelCloses() {
            makeView({});
            dropAt(320, 180, 0, 0);
            FakeCore.clearCalls();
            // A move that ends inside snaps, even with the block sticking out.
            drag([320, 180], [1250, 700]);
            compare(view.blockarray.length, 1);
            compare(geometry(view.blockarray[0]), [640, 360, 640, 360]);
            FakeCore.clearCalls();
            // Out over the left edge of the panel: closed.
            drag([900, 500], [-30, 500]);
            compare(view.blockarray.length, 0);
            compare(windowLists(), ["{SetWindows;P1}"]);
            compare(FakeCore.allArgs("serverSetSignalSnapDip"), [["10.0.0.5-1", 0]]);
            compare(FakeCore.allArgs("ServerSetAudios"), [["10.0.0.9", "{SetAudios;N9}"]]);
        }

        // Regression: restore works after the nodes' report has rebuilt the
        // enlarged block.
        function test_doubleClickEnlargesAndRestores() {
            makeView({});
            dropAt(320, 180, 0, 0);
            FakeCore.clearCalls();
            var p = win(320, 180);
            mouseDoubleClickSequence(ma, p.x, p.y);
            compare(geometry(view.blockarray[0]), [0, 0, 1280, 720]);
            var lists = windowLists();
            compare(lists[lists.length - 1], "{SetWindows;P1;10.0.0.5-1,rtsp://a/main,0,0,3840,2160}");
            // The nodes report the enlarged window back.
            report(view, [{ src_ip: "10.0.0.5-1", url: "rtsp://a/main", url2: "rtsp://a/sub",
                            x: "0", y: "0", w: "3840", h: "2160", type: 0 }]);
            compare(geometry(view.blockarray[0]), [0, 0, 1280, 720]);
            FakeCore.clearCalls();
            mouseDoubleClickSequence(ma, p.x, p.y);
            compare(geometry(view.blockarray[0]), [0, 0, 640, 360]);
            lists = windowLists();
            compare(lists[lists.length - 1], "{SetWindows;P1;10.0.0.5-1,rtsp://a/main,0,0,1920,1080}");
            // Restored and reported again: the next double click enlarges.
            report(view, [{ src_ip: "10.0.0.5-1", url: "rtsp://a/main", url2: "rtsp://a/sub",
                            x: "0", y: "0", w: "1920", h: "1080", type: 0 }]);
            mouseDoubleClickSequence(ma, p.x, p.y);
            compare(geometry(view.blockarray[0]), [0, 0, 1280, 720]);
        }

        function test_resizeByTheLeftEdgeInTheFreeLayout() {
            makeView({ freeEn: 1 });
            view.setLayout(-2);
            compare(view.dock, 1);
            dropAt(400, 300, 0, 0);
            var b = view.blockarray[0];
            compare(geometry(b), [300, 244, 200, 112]);
            // The left grip band, dragged past the right edge.
            drag([305, 300], [700, 310]);
            compare(geometry(b), [470, 244, 30, 112]);
            // The bottom-right corner, dragged below the panel.
            drag([495, 350], [800, 780]);
            compare(geometry(b), [470, 244, 330, 720 - 244]);
            compare(windowLists()[windowLists().length - 1],
                    "{SetWindows;P1;10.0.0.5-1,rtsp://a/main,1410,732,990,1428}");
        }

        function test_labelShowsNameOrPosition() {
            makeView({});
            dropAt(320, 180, 0, 0);
            var b = view.blockarray[0];
            var label = findChild(b, "label");
            var p = win(320, 180);
            mousePress(ma, p.x, p.y);
            verify(label.visible);
            compare(label.text, "Camera A");
            view.isShowPos = true;
            compare(label.text, "0,0,1920x1080");
            mouseRelease(ma, p.x, p.y);
            verify(!label.visible);
        }

        function test_sameRectangleTwiceKeepsTheUpper() {
            makeView({});
            dropAt(320, 180, 0, 0);
            dropAt(330, 190, 1, 0);
            compare(view.blockarray.length, 1);
            compare(view.blockarray[0].signalName, "Camera B");
            var lists = windowLists();
            compare(lists[lists.length - 1], "{SetWindows;P1;10.0.0.6-1,rtsp://b/main,0,0,1920,1080}");
        }

        function test_crowdedCellTakesTheSubStream() {
            makeView({ stream: 1, cutRow: 4, cutCol: 4 });
            dropAt(160, 90, 0, 0);
            dropAt(480, 90, 1, 0);
            var lists = windowLists();
            compare(lists[lists.length - 1], "{SetWindows;P1;10.0.0.5-1,rtsp://a/main,0,0,960,540"
                                             + ";10.0.0.6-1,rtsp://b/sub,960,0,960,540}");
            verify(view.blockarray[1].sub);
            verify(!view.blockarray[0].sub);
        }

        // ------------------------------------------------------------ toolbar and layout

        property Component signalSpyComponent: SignalSpy {}

        function test_toolbarButtons() {
            makeView({});
            var spy = createTemporaryObject(signalSpyComponent, tc, { target: view, signalName: "bt_click" });
            var names = ["bt_preset", "bt_line", "bt_refresh", "bt_clear"];
            for (var i = 0; i < names.length; i++) {
                ImApi.selPanel = "";
                mouseClick(child(names[i]));
                compare(ImApi.selPanel, "P1");
                compare(spy.signalArguments[spy.count - 1][0], names[i]);
            }
            mouseClick(child("bt_osd"));
            compare(spy.signalArguments[spy.count - 1][0], "bt_osd");
            compare(FakeCore.allArgs("ServerGetStatus"), [["P1"]]);
            // Along the row bar: 5 from the start, 40 wide, 10 apart; the
            // clear button 5 from the far end and refresh one spacing before.
            compare(child("bt_preset").x, 5);
            compare(child("bt_line").x, 55);
            compare(child("bt_yt").x, 105);
            compare(child("bt_show").x, 155);
            compare(child("bt_osd").x, 205);
            compare(child("bt_clear").x, 1280 - 5 - 40);
            compare(child("bt_refresh").x, 1280 - 5 - 40 - 10 - 40);
            compare(child("bt_line").y, 5);
            // Folding the bar away and back.
            var tab = child("bt_tool");
            verify(tab.visible);
            mouseClick(tab);
            verify(!child("toolRect").visible);
            mouseClick(tab);
            verify(child("toolRect").visible);
        }

        function test_hiddenButtonsTakeNoRoom() {
            makeView({ sceneEn: 0, publishEn: 0, osdEn: 1 });
            // The scene button is gone but its spacing stays.
            compare(child("bt_line").x, 15);
            compare(child("bt_osd").x, 65);
            compare(child("bt_preset").width, 0);
            verify(!child("bt_yt").visible);
        }

        function test_setLayoutAndClearAudio() {
            makeView({ freeEn: 1, fullEn: 1, audios: ["0,0,1920x1080,10.0.0.9", "1920,0,1920x1080,10.0.0.10"] });
            view.setLayout(-1);
            compare(view.dock, 2);
            dropAt(320, 180, 0, 0);
            compare(geometry(view.blockarray[0]), [0, 0, 1280, 720]);
            view.setLayout(9);
            compare(view.dock, 2);
            view.setLayout(0);
            compare(view.dock, 0);
            FakeCore.clearCalls();
            view.clear_audio();
            compare(FakeCore.allArgs("ServerSetAudios"), [["10.0.0.9", "{SetAudios;P1}"], ["10.0.0.10", "{SetAudios;P1}"]]);
        }

        function test_viewAsksForItsSubtitleOnCreation() {
            var c = Qt.createComponent("qrc:/VScreen.qml");
            FakeCore.clearCalls();
            view = c.createObject(ma, { panel_id: "P7", width: 100, height: 100 });
            compare(FakeCore.allArgs("ServerGetStatus"), [["P7"]]);
        }
    }
}
