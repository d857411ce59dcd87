import QtQuick 2.12
import QtTest 1.2
import Kova 1.0
import KovaTest 1.0
import "qrc:/"
import "../harness/Fixtures.js" as F

// A 4 x 4 matrix built by the page factory: 100 x 50 cells at (100, 60).
PageScene {
    id: ma
    width: 960
    height: 540

    Panel {
        id: panel
        dragProxy: ma.dragProxy
        anchors.fill: parent
    }

    TestCase {
        name: "VNMatrix"
        when: windowShown

        property var x0: F.entries("Out", 4)
        property var y0: F.entries("In", 4)

        function init() {
            panel.clear();
            wait(0);
            FakeCore.reset();
            ma.resetScale();
        }

        function c() {
            return JSON.stringify(Array.prototype.slice.call(arguments));
        }

        function on(r, col) {
            return c("ServerMatrixCmd", "m1", "data:on;$Y_CD1;$X_CD1", x0[col], y0[r]);
        }

        function off(r, col) {
            return c("ServerMatrixCmd", "m1", "data:off;$Y_CD1;$X_CD1", x0[col], y0[r]);
        }

        function status(v) {
            return c("ServerSetStatus", "m1", "M_m1" + v);
        }

        function makeMatrix(opts, w, h) {
            ImApi.callQmlCreateMatrix(-1, F.matrixMap("m1", 100, 60, w || 400, h || 200, opts || {}));
            return panel.widgets.matrixarray[panel.widgets.matrixarray.length - 1];
        }

        function pointer(m) {
            return F.findAll(m, "matrixPointer")[0];
        }

        function checkedCells(m) {
            var out = [];
            for (var i = 0; i < m.cells.length; i++) {
                if (m.cells[i].checked)
                    out.push([m.cells[i]._r, m.cells[i]._c]);
            }
            return JSON.stringify(out);
        }

        function topItem() {
            var top = ma;
            while (top.parent)
                top = top.parent;
            return top;
        }

        function test_created() {
            var m = makeMatrix();
            compare(m.cells.length, 16);
            compare(m.stepW, 100);
            compare(m.stepH, 50);
            compare(F.findAll(m, "matrixHeader").length, 8);
            compare(F.calls(FakeCore), [c("ServerGetStatus", "m1")]);
        }

        // (state before, press and release points in matrix coordinates) to
        // the calls and the cells on afterwards.
        function test_clicks_data() {
            return [
                { tag: "row 2 of column 0 while row 1 is on", before: ["1", "-1", "-1", "-1"],
                  press: [50, 125], release: [50, 125], after: [[2, 0]],
                  calls: [on(2, 0), status("_2_-1_-1_-1")] },
                { tag: "the same crosspoint again", before: ["2", "-1", "-1", "-1"],
                  press: [50, 125], release: [50, 125], after: [],
                  calls: [off(2, 0), status("_-1_-1_-1_-1")] },
                { tag: "press inside, release outside", before: ["-1", "-1", "-1", "-1"],
                  press: [150, 25], release: [150, -40], after: [], calls: [] },
                { tag: "press and release on another cell", before: ["-1", "-1", "-1", "-1"],
                  press: [150, 25], release: [350, 175], after: [[3, 3]],
                  calls: [on(3, 3), status("_-1_-1_-1_3")] },
            ];
        }

        function test_clicks(data) {
            var m = makeMatrix();
            m.setValue(data.before);
            FakeCore.clearCalls();
            var area = pointer(m);
            mousePress(area, data.press[0], data.press[1]);
            mouseMove(area, data.release[0], data.release[1]);
            mouseRelease(area, data.release[0], data.release[1]);
            compare(F.calls(FakeCore), data.calls);
            compare(checkedCells(m), JSON.stringify(data.after));
            compare(m.sel_col, -1);
            compare(m.sel_row, -1);
        }

        // Cells are whole pixels: a 403 x 203 matrix leaves a strip at the
        // right and at the bottom that belongs to no crosspoint.
        function test_edgeStripSelectsNothing_data() {
            return [
                { tag: "right strip", x: 401.5, y: 25 },
                { tag: "bottom strip", x: 50, y: 201.5 },
                { tag: "corner", x: 401.5, y: 201.5 },
            ];
        }

        function test_edgeStripSelectsNothing(data) {
            var m = makeMatrix({}, 403, 203);
            FakeCore.clearCalls();
            var area = pointer(m);
            mousePress(area, data.x, data.y);
            compare(m.sel_col, -1);
            mouseRelease(area, data.x, data.y);
            compare(F.calls(FakeCore), []);
            compare(checkedCells(m), "[]");
        }

        function test_rowHeaderFullLine_data() {
            return [
                { tag: "fullLine 1", fullLine: "1",
                  calls: [on(3, 0), status("_3_-1_-1_-1"), on(3, 1), status("_3_3_-1_-1"),
                          on(3, 2), status("_3_3_3_-1"), on(3, 3), status("_3_3_3_3")] },
                { tag: "fullLine 0", fullLine: "0", calls: [] },
            ];
        }

        function test_rowHeaderFullLine(data) {
            var m = makeMatrix({ "fullLine": data.fullLine });
            FakeCore.clearCalls();
            var headers = F.findAll(m, "matrixHeader");
            var rowHeader = null;
            var colHeader = null;
            for (var i = 0; i < headers.length; i++) {
                if (headers[i]._r === 3)
                    rowHeader = headers[i];
                if (headers[i]._c === 1)
                    colHeader = headers[i];
            }
            compare(rowHeader.text, "In 4");
            compare(colHeader.text, "Out 2");
            mouseClick(colHeader);
            mouseClick(rowHeader);
            compare(F.calls(FakeCore), data.calls);
        }

        function test_clearAll() {
            var m = makeMatrix();
            m.setValue(["1", "0", "-1", "3"]);
            FakeCore.clearCalls();
            mouseClick(F.findAll(m, "btClear")[0]);
            var expected = [];
            for (var col = 0; col < 4; col++) {
                for (var r = 0; r < 4; r++)
                    expected.push(off(r, col));
            }
            expected.push(status("_-1_-1_-1_-1"));
            compare(F.calls(FakeCore), expected);
            compare(checkedCells(m), "[]");
        }

        function test_setValue_data() {
            return [
                { tag: "two columns on", value: ["1", "-1", "0", "-1"], after: [[0, 2], [1, 0]] },
                { tag: "fewer entries than columns", value: ["3"], after: [[3, 0], [0, 2]] },
                { tag: "texts that are no row", value: ["", "x", "-1", "2"], after: [[2, 3]] },
            ];
        }

        function test_setValue(data) {
            var m = makeMatrix();
            m.setValue(["-1", "-1", "0", "-1"]);
            FakeCore.clearCalls();
            ImApi.callQmlRefreshMatrix({ "uuid": "m1", "value": data.value, "preset": ["A", "B"] });
            var want = data.after.slice().sort();
            var got = JSON.parse(checkedCells(m)).sort();
            compare(JSON.stringify(got), JSON.stringify(want));
            compare(F.calls(FakeCore), []);
            compare(m.setStatus().indexOf("M_m1_"), 0);
        }

        function test_twoScriptsPerState() {
            var map = F.matrixMap("m1", 100, 60, 400, 200, {});
            map.Button.state1.cmd = [F.script("on-a"), F.script("on-b")];
            ImApi.callQmlCreateMatrix(-1, map);
            var m = panel.widgets.matrixarray[0];
            FakeCore.clearCalls();
            var area = pointer(m);
            mouseClick(area, 250, 75);
            compare(F.calls(FakeCore), [c("ServerMatrixCmd", "m1", "data:on-a", x0[2], y0[1]),
                                        c("ServerMatrixCmd", "m1", "data:on-b", x0[2], y0[1]),
                                        status("_-1_-1_1_-1")]);
        }

        function dialog() {
            return F.findAll(topItem(), "presetDialog")[0];
        }

        function openPresets(m) {
            mouseClick(F.findAll(m, "btPreset")[0]);
            var d = dialog();
            tryCompare(d, "opacity", 1);
            return d;
        }

        function test_recall() {
            var m = makeMatrix();
            FakeCore.setHandler("ServerCallMatrixPreset", function (uuid, index) {
                return index === 1 ? ["2", "-1"] : [];
            });
            ImApi.callQmlRefreshMatrix({ "uuid": "m1", "value": ["0", "0", "0", "0"], "preset": ["A", "B"] });
            FakeCore.clearCalls();
            var d = openPresets(m);
            var list = F.findAll(d, "presetList")[0];
            mouseClick(list, list.width / 2, 35 + 17);
            var expected = [c("ServerCallMatrixPreset", "m1", 1)];
            for (var r = 0; r < 4; r++)
                expected.push(r === 2 ? on(r, 0) : off(r, 0));
            for (r = 0; r < 4; r++)
                expected.push(off(r, 1));
            compare(F.calls(FakeCore), expected);
            var got = JSON.parse(checkedCells(m)).sort();
            compare(JSON.stringify(got), JSON.stringify([[0, 2], [0, 3], [2, 0]]));
            compare(list.currentIndex, 1);
            // Delete removes the current row, the preset just recalled.
            FakeCore.clearCalls();
            mouseClick(F.findAll(d, "btDel")[0]);
            var del = F.findAll(topItem(), "delDialog")[0];
            tryCompare(del, "opacity", 1);
            mouseClick(F.findAll(del, "btOk")[0]);
            compare(F.calls(FakeCore), [c("ServerDelMatrixPreset", "m1", 1, "M_m1_2_-1_0_0")]);
            // A recall the core does not know switches nothing.
            tryCompare(del, "visible", false);
            FakeCore.clearCalls();
            mouseClick(list, list.width / 2, 17);
            compare(F.calls(FakeCore), [c("ServerCallMatrixPreset", "m1", 0)]);
        }

        function test_presetList() {
            var m = makeMatrix();
            // The presets sent before the list is first opened are listed
            // when it opens; the list is made then.
            m.setPreset(["A", "B"]);
            compare(F.findAll(m, "presetDialog").length, 0);
            var d = openPresets(m);
            var list = F.findAll(d, "presetList")[0];
            compare(list.count, 2);
            list.currentIndex = 1;
            m.setPreset(["A", "B"]);
            compare(list.currentIndex, 1);
            compare(list.count, 2);
            m.setPreset(["A", "C", "D"]);
            compare(list.count, 3);
            compare(list.model.get(1).name, "C");
        }

        function test_save_data() {
            return [
                { tag: "a name", name: "Morning", closed: true },
                { tag: "an empty name", name: "", closed: true },
                { tag: "a name the presets cannot carry", name: "a;b", closed: false },
            ];
        }

        function test_save(data) {
            var m = makeMatrix();
            m.setValue(["1", "-1", "-1", "2"]);
            FakeCore.setHandler("ServerSaveMatrixPreset", function (uuid, name, value) {
                return /\*&|&\*|[;,{}]/.test(name) ? "refused" : "";
            });
            var d = openPresets(m);
            FakeCore.clearCalls();
            mouseClick(F.findAll(d, "btSave")[0]);
            var save = F.findAll(topItem(), "saveDialog")[0];
            tryCompare(save, "opacity", 1);
            var field = F.findAll(save, "presetName")[0];
            mouseClick(field);
            for (var i = 0; i < data.name.length; i++)
                keyClick(data.name[i]);
            compare(field.text, data.name);
            mouseClick(F.findAll(save, "btOk")[0]);
            compare(F.calls(FakeCore), [c("ServerSaveMatrixPreset", "m1", data.name, "M_m1_1_-1_-1_2")]);
            var message = F.findAll(save, "presetRefusal")[0];
            compare(message.visible, !data.closed);
            if (data.closed) {
                tryCompare(save, "visible", false);
                tryCompare(d, "visible", false);
            } else {
                compare(message.text, "refused");
                verify(save.visible);
                verify(d.visible);
                save.close();
                d.close();
                tryCompare(d, "visible", false);
            }
        }

        // The preset strip, drawn as the sample project has it (a clear fill
        // inside its edge), shows its whole edge: the fold arrow below it
        // covers none of it.
        function test_toolBarEdges_data() {
            return [
                { tag: "whole pixels", scale: 1 },
                { tag: "a 1280 x 720 screen", scale: 2 / 3 },
                { tag: "a 1366 x 768 screen", scale: 768 / 1080 },
            ];
        }

        function test_toolBarEdges(data) {
            PageScale.multiplierW = data.scale;
            PageScale.multiplierH = data.scale;
            var opts = { "tool": { "mode": "0", "size": Qt.size(30, 30), "fix": "1", "selClr": "#13f83a",
                                   "bkRect": { "globalPos": Qt.rect(0, 204, 400, 36), "bkMode": "0", "bkPic": "",
                                               "egWidth": "1", "egClr": "#ff0000", "clr": "#10304a",
                                               "clr2": "", "trans": "100" } } };
            var m = makeMatrix(opts);
            var bar = F.findAll(m, "matrixToolBar")[0];
            waitForRendering(ma);
            var shot = grabImage(ma);
            var at = bar.mapToItem(ma, 0, 0);
            grabImage(ma).save(Harness.outputDir + "/matrix_tool_strip_" + data.tag.replace(/[^a-z0-9]+/g, "_") + ".png");
            function red(x, y) {
                var p = shot.pixel(x, y);
                return p.r > 0.8 && p.g < 0.2 && p.b < 0.2;
            }
            var left = Math.round(at.x), top = Math.round(at.y);
            var right = Math.round(at.x + bar.width) - 1, bottom = Math.round(at.y + bar.height) - 1;
            var missing = [];
            for (var x = left + 2; x < right - 2; x += 7) {
                if (!red(x, top)) missing.push("top " + x);
                if (!red(x, bottom)) missing.push("bottom " + x);
            }
            for (var y = top + 2; y < bottom - 2; y += 5) {
                if (!red(left, y)) missing.push("left " + y);
                if (!red(right, y)) missing.push("right " + y);
            }
            ma.resetScale();
            compare(missing, []);
        }

        function test_toolBarFolds() {
            var m = makeMatrix();
            var bar = F.findAll(m, "matrixToolBar")[0];
            var fold = F.findAll(m, "matrixFold")[0];
            compare(bar.height, 36);
            mouseClick(fold);
            compare(bar.visible, false);
            tryCompare(bar, "height", 0);
            mouseClick(fold);
            verify(bar.visible);
            tryCompare(bar, "height", 36);
        }
    }
}
