import QtQuick 2.12
import QtTest 1.2
import KovaTest 1.0
import "qrc:/"
import "../harness/Fixtures.js" as F

// Level meters built by the page factory: the bar drawn for a reading.
PageScene {
    id: ma
    width: 960
    height: 540

    Rectangle {
        anchors.fill: parent
        color: "#000000"
    }

    Panel {
        id: panel
        dragProxy: ma.dragProxy
        anchors.fill: parent
    }

    TestCase {
        name: "VNListen"
        when: windowShown

        function init() {
            panel.clear();
            wait(0);
            FakeCore.reset();
        }

        function isBar(img, x, y) {
            return Qt.colorEqual(img.pixel(x, y), "#ff0000");
        }

        // A 40 x 200 meter at (100, 100) of 0..60000; (x, y) in window
        // pixels, inside the meter, above it and right of it.
        function test_bar_data() {
            return [
                { tag: "vertical half", mode: "1", reading: 30000, label: "50",
                  bar: [[120, 295], [120, 205]], empty: [[120, 195], [120, 110]] },
                { tag: "vertical above max grows past the meter", mode: "1", reading: 75000, label: "125",
                  bar: [[120, 295], [120, 110], [120, 60]], empty: [[120, 30]] },
                { tag: "vertical nothing", mode: "1", reading: 0, label: "0",
                  bar: [], empty: [[120, 295], [120, 150]] },
                { tag: "horizontal half", mode: "0", reading: 30000, label: "50",
                  bar: [[105, 200], [118, 200]], empty: [[122, 200], [135, 200]] },
                { tag: "mode 2 draws no bar", mode: "2", reading: 60000, label: "100",
                  bar: [], empty: [[120, 295], [120, 150], [105, 200]] },
            ];
        }

        function test_bar(data) {
            ImApi.callQmlCreateListen(-1, F.listenMap("l1", data.mode, 100, 100, 40, 200));
            var meter = panel.widgets.listenarray[0];
            compare(F.findAll(meter, "listenText")[0].text, "");
            ImApi.callQmlRefreshListen("l1", data.reading);
            compare(meter.value, data.reading);
            compare(F.findAll(meter, "listenText")[0].text, data.label);
            waitForRendering(panel);
            var img = grabImage(panel);
            img.save(Harness.outputDir + "/listen_" + data.tag.replace(/ /g, "_") + ".png");
            for (var i = 0; i < data.bar.length; i++)
                verify(isBar(img, data.bar[i][0], data.bar[i][1]), "bar at " + data.bar[i]);
            for (var j = 0; j < data.empty.length; j++)
                verify(!isBar(img, data.empty[j][0], data.empty[j][1]), "no bar at " + data.empty[j]);
        }

        // A graded bar runs from clr at its start to clr2 at its far end
        // (top to bottom, or left to right), over the bar's whole area.
        function test_gradientBar_data() {
            return [
                { tag: "vertical gradient", bkMode: "1", first: [120, 101], last: [120, 298] },
                { tag: "horizontal gradient", bkMode: "2", first: [101, 200], last: [138, 200] },
            ];
        }

        function test_gradientBar(data) {
            ImApi.callQmlCreateListen(-1, F.listenMap("l1", "1", 100, 100, 40, 200, {
                "BKRect": { "bkMode": data.bkMode, "bkPic": "", "egWidth": "0", "egClr": "", "clr": "#ff0000",
                            "clr2": "#0000ff", "trans": "0", "layer": "1" } }));
            ImApi.callQmlRefreshListen("l1", 60000);
            waitForRendering(panel);
            var img = grabImage(panel);
            var a = img.pixel(data.first[0], data.first[1]);
            var b = img.pixel(data.last[0], data.last[1]);
            verify(a.r > 0.9 && a.b < 0.1, "start of the bar is " + a);
            verify(b.b > 0.9 && b.r < 0.1, "far end of the bar is " + b);
        }

        // A meter makes its caption only when it shows one: a page of a
        // thousand meters without captions makes no thousand texts.
        function test_captionOnlyWhenShown_data() {
            return [ { tag: "shown", textEn: "1", texts: 1 }, { tag: "not shown", textEn: "0", texts: 0 } ];
        }

        function test_captionOnlyWhenShown(data) {
            ImApi.callQmlCreateListen(-1, F.listenMap("l1", "1", 100, 100, 40, 200, { "textEn": data.textEn }));
            var meter = panel.widgets.listenarray[0];
            var texts = F.findAll(meter, "listenText");
            compare(texts.length, data.texts);
            ImApi.callQmlRefreshListen("l1", 30000);
            if (data.texts > 0) {
                verify(texts[0].visible);
                compare(texts[0].text, "50");
            }
        }

        // Every item of the meter, its own children's children included.
        function itemsOf(item) {
            var all = [];
            for (var i = 0; i < item.children.length; i++) {
                all.push(item.children[i]);
                all = all.concat(itemsOf(item.children[i]));
            }
            return all;
        }

        // A reading far past max still draws past the meter, but never more
        // than twice its length, and no item of the meter is sized by the
        // raw reading. (x, y) in window pixels as above.
        function test_hugeReadingIsBounded_data() {
            return [
                { tag: "horizontal int max", mode: "0", reading: 2147483647, pos: [100, 100, 100, 40],
                  bar: [[105, 120], [195, 120], [295, 120]], empty: [[305, 120], [400, 120]] },
                { tag: "vertical int max", mode: "1", reading: 2147483647, pos: [100, 300, 40, 100],
                  bar: [[120, 395], [120, 305], [120, 205]], empty: [[120, 195], [120, 100]] },
                { tag: "vertical int max of 0..100", mode: "1", reading: 2147483647, pos: [100, 300, 40, 100],
                  opts: { "max": "100" }, bar: [[120, 395], [120, 205]], empty: [[120, 195]] },
                { tag: "vertical int min", mode: "1", reading: -2147483648, pos: [100, 300, 40, 100],
                  bar: [], empty: [[120, 395], [120, 305], [120, 205]] },
            ];
        }

        function test_hugeReadingIsBounded(data) {
            var p = data.pos;
            ImApi.callQmlCreateListen(-1, F.listenMap("l1", data.mode, p[0], p[1], p[2], p[3], data.opts));
            var meter = panel.widgets.listenarray[0];
            ImApi.callQmlRefreshListen("l1", data.reading);
            compare(meter.value, data.reading);
            var items = itemsOf(meter);
            for (var i = 0; i < items.length; i++) {
                verify(items[i].width <= 2 * p[2] && items[i].height <= 2 * p[3],
                       "item " + i + " of the meter is " + items[i].width + " x " + items[i].height);
            }
            waitForRendering(panel);
            var img = grabImage(panel);
            img.save(Harness.outputDir + "/listen_huge_" + data.tag.replace(/ /g, "_") + ".png");
            for (var j = 0; j < data.bar.length; j++)
                verify(isBar(img, data.bar[j][0], data.bar[j][1]), "bar at " + data.bar[j]);
            for (var k = 0; k < data.empty.length; k++)
                verify(!isBar(img, data.empty[k][0], data.empty[k][1]), "no bar at " + data.empty[k]);
            // The meter still follows a normal reading afterwards.
            ImApi.callQmlRefreshListen("l1", 30000);
            compare(meter.value, 30000);
        }

        // A meter draws its bar without an offscreen layer (an effect or a
        // texture of another item): a page of a thousand meters that move
        // every frame would otherwise render a thousand layers a frame.
        function test_noOffscreenLayer_data() {
            return [ { tag: "vertical", mode: "1" }, { tag: "horizontal", mode: "0" } ];
        }

        function test_noOffscreenLayer(data) {
            ImApi.callQmlCreateListen(-1, F.listenMap("l1", data.mode, 100, 100, 40, 200));
            var meter = panel.widgets.listenarray[0];
            ImApi.callQmlRefreshListen("l1", 30000);
            var items = [meter].concat(itemsOf(meter));
            for (var i = 0; i < items.length; i++) {
                verify(!("sourceItem" in items[i]), "item " + i + " of the meter draws another item's texture");
                verify(!("fragmentShader" in items[i]), "item " + i + " of the meter is a shader effect");
                verify(!items[i].layer.enabled, "item " + i + " of the meter is a layer");
            }
        }

        function test_readingsReachTheirMeterOnly() {
            ImApi.callQmlCreateListen(-1, F.listenMap("l1", "1", 100, 100, 40, 200));
            ImApi.callQmlCreateListen(-1, F.listenMap("-7531891", "1", 200, 100, 40, 200));
            ImApi.callQmlRefreshListen("-7531891", 4095);
            compare(panel.widgets.listenarray[0].value, 0);
            compare(panel.widgets.listenarray[1].value, 4095);
            compare(F.calls(FakeCore), []);
        }

        // Of two meters with one uuid the first gets the readings; after a
        // logout the next project's meter of that uuid gets them.
        function test_readingsAfterClearAndForSharedUuids() {
            ImApi.callQmlCreateListen(-1, F.listenMap("l1", "1", 100, 100, 40, 200));
            ImApi.callQmlCreateListen(-1, F.listenMap("l1", "1", 200, 100, 40, 200));
            ImApi.callQmlRefreshListen("l1", 12);
            compare(panel.widgets.listenarray[0].value, 12);
            compare(panel.widgets.listenarray[1].value, 0);
            panel.clear();
            ImApi.callQmlRefreshListen("l1", 13);
            ImApi.callQmlCreateListen(-1, F.listenMap("l1", "1", 300, 100, 40, 200));
            compare(panel.widgets.listenarray.length, 1);
            ImApi.callQmlRefreshListen("l1", 14);
            compare(panel.widgets.listenarray[0].value, 14);
        }

        // The meters of a load: pageIndex -1 stands on the work area, 0 on
        // the first page.
        function meterParent(pageIndex) {
            return pageIndex < 0 ? panel : panel.widgets.pagearray[pageIndex];
        }

        function loadMeters(pageIndex, prefix, n, from) {
            for (var i = from === undefined ? 0 : from; i < n; i++) {
                ImApi.callQmlCreateListen(pageIndex, F.listenMap(prefix + i, "1", (i % 40) * 20, 100 + Math.floor(i / 40) * 40,
                                                                 18, 36, { "layer": String(i % 2) }));
            }
        }

        // Every item under item, in stacking order (children first, each
        // after its parent, in the order they are painted).
        function paintOrder(item) {
            var kids = [];
            for (var k = 0; k < item.children.length; k++)
                kids.push({ "item": item.children[k], "at": k });
            kids.sort(function (a, b) { return a.item.z !== b.item.z ? a.item.z - b.item.z : a.at - b.at; });
            var all = [];
            for (var i = 0; i < kids.length; i++) {
                all.push(kids[i].item);
                all = all.concat(paintOrder(kids[i].item));
            }
            return all;
        }

        // The layers of meters from..n-1 of loadMeters(), as a load tells
        // them before their create signals.
        function waitingLayers(from, n) {
            var layers = [];
            for (var i = from; i < n; i++)
                layers.push(String(i % 2));
            return layers;
        }

        // A project of many meters holds the GUI thread for a share of them
        // only; the rest follow on the next turns of the event loop, in
        // project order, under the widgets made after them, and a layer
        // switch made while some still wait reaches those too. The load
        // makes its first meters at once (atOnce) and tells the later ones
        // by their layers first; their create signals come on later turns,
        // after what follows them. (The turns themselves are the parser's:
        // tst_widgetparser.)
        function test_manyMetersAreMadeInTurns_data() {
            return [ { tag: "work area", pageIndex: -1, atOnce: 32 }, { tag: "page", pageIndex: 0, atOnce: 32 } ];
        }

        function test_manyMetersAreMadeInTurns(data) {
            ImApi.callQmlCreatePage("1");
            panel.showPage(0);
            var n = 300;
            loadMeters(data.pageIndex, "m", data.atOnce);
            ImApi.callQmlListenWaiting(data.pageIndex, waitingLayers(data.atOnce, n));
            // A widget after the meters in the project, on the same layer as
            // half of them.
            ImApi.callQmlCreateRect(data.pageIndex, F.rect(0, 0, 200, 100, "1", "#00ff00"));
            var first = panel.widgets.listenarray.length;
            verify(first > 0 && first < n, first + " of " + n + " meters made in the load's turn");
            compare(panel.widgets.vnrectarray.length, 1);
            // Buttons of the page switch layers before the last meter is
            // made: layer 1 ends hidden, layer 0 shown again.
            var parent = meterParent(data.pageIndex);
            parent.btSetLayerVisible(["1"], false);
            parent.btSetLayerVisible(["0"], false);
            // The told meters' signals, in two later turns.
            loadMeters(data.pageIndex, "m", 150, data.atOnce);
            wait(0);
            parent.btSetLayerVisible(["0"], true);
            loadMeters(data.pageIndex, "m", n, 150);
            tryCompare(panel.widgets.listenarray, "length", n);
            var meters = panel.widgets.listenarray;
            for (var i = 0; i < n; i++) {
                compare(meters[i].uuid, "m" + i);
                compare(meters[i].visible, i % 2 === 0, "meter " + i + " of layer " + (i % 2));
            }
            // Painted as the project orders them: each layer in project
            // order, the rectangle above the meters of its layer.
            var order = paintOrder(meterParent(data.pageIndex));
            var rect = order.indexOf(panel.widgets.vnrectarray[0]);
            var last = [-1, -1];
            for (var j = 0; j < n; j++) {
                var at = order.indexOf(meters[j]);
                verify(at > last[j % 2], "meter " + j + " painted after the one before it on its layer");
                last[j % 2] = at;
                if (j % 2 === 1)
                    verify(at < rect, "meter " + j + " painted under the rectangle after it");
                else
                    verify(at < rect, "meter " + j + " of a lower layer painted under the rectangle");
            }
            // The last meter made gets its readings.
            ImApi.callQmlRefreshListen("m" + (n - 1), 30000);
            compare(meters[n - 1].value, 30000);
        }

        // A new project while told meters still wait (their create signals
        // never come): its own meters are made on their page at once, in no
        // place of the project before.
        function test_newProjectForgetsToldMeters() {
            ImApi.callQmlCreatePage("1");
            ImApi.callQmlListenWaiting(0, ["0", "1"]);
            verify(FakeCore.emitSignal("callQmlLoad", [true, 0]));
            loadMeters(0, "n", 2);
            var meters = panel.widgets.listenarray;
            compare(meters.length, 2);
            compare(meters[0].parent, panel.widgets.pagearray[0]);
            compare(meters[1].parent, panel.widgets.pagearray[0]);
        }

        // A logout while meters still wait: none of them is made, on the
        // page area or anywhere, and the next project's meters come up whole.
        function test_logoutDropsWaitingMeters_data() {
            return [ { tag: "work area", pageIndex: -1, atOnce: 32 }, { tag: "page", pageIndex: 0, atOnce: 32 } ];
        }

        function test_logoutDropsWaitingMeters(data) {
            ImApi.callQmlCreatePage("1");
            loadMeters(data.pageIndex, "m", data.atOnce);
            ImApi.callQmlListenWaiting(data.pageIndex, waitingLayers(data.atOnce, 300));
            ImApi.callQmlCreateRect(data.pageIndex, F.rect(0, 0, 200, 100, "1"));
            verify(panel.widgets.listenarray.length < 300);
            var page = panel.widgets.pagearray[0];
            panel.clear();
            ImApi.callQmlCreatePage("1");
            loadMeters(data.pageIndex, "n", 200);
            tryCompare(panel.widgets.listenarray, "length", 200);
            var meters = panel.widgets.listenarray;
            for (var i = 0; i < 200; i++)
                compare(meters[i].uuid, "n" + i);
            // Old meters made later would stand on the work area or on the
            // new page by now.
            wait(0);
            var uuids = F.findAll(panel, "listenText").map(function (t) { return t.parent.uuid; });
            compare(uuids.filter(function (u) { return u.charAt(0) === "m"; }), []);
            compare(panel.widgets.listenarray.length, 200);
        }
    }
}
