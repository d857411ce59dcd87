import QtQuick 2.12
import QtTest 1.2
import KovaTest 1.0
import "qrc:/"
import "../harness/Fixtures.js" as F

// Page buttons built by the page factory: what the operator's presses and
// the nodes' status values make the button call.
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
        name: "VNButton"
        when: windowShown

        function init() {
            panel.clear();
            wait(0);
            FakeCore.reset();
            FakeCore.setHandler("checkPermission", function (id) { return true; });
            FakeCore.setHandler("pageNames", function () { return ["Page 1", "Page 2"]; });
        }

        function c() {
            return JSON.stringify(Array.prototype.slice.call(arguments));
        }

        function makeButton(page, uuid, opts, cmd0, cmd1, x) {
            var s0 = cmd0 === null ? {} : F.stateMap(x || 20, 20, 120, 40, "off", "#304050", cmd0);
            var s1 = cmd1 === null ? {} : F.stateMap(x || 20, 20, 120, 40, "on", "#20a060", cmd1);
            ImApi.callQmlCreateButton(page, F.buttonMap(uuid, opts), s0, s1);
            return panel.widgets.buttonarray[panel.widgets.buttonarray.length - 1];
        }

        function run(button, events) {
            for (var i = 0; i < events.length; i++) {
                var e = events[i];
                if (e === "init")
                    ImApi.callQmlInitPanel();
                else if (e === "press")
                    mousePress(button);
                else if (e === "release")
                    mouseRelease(button);
                else if (e === "click")
                    mouseClick(button);
                else if (e.indexOf("refresh:") === 0)
                    ImApi.callQmlRefreshButton({ "uuid": button.uuid, "value": e.substring(8) });
                else if (e.indexOf("act:") === 0)
                    ImApi.callQmlRefreshButtonAct({ "uuid": button.uuid, "value": e.substring(4) });
            }
        }

        function test_events_data() {
            var s0 = [F.script("s0")];
            var s1 = [F.script("s1")];
            var inline = ["IP=127.0.0.1\r\nPort=0\r\nData={InlineClearPanel;3}\r\n"];
            return [
                { tag: "momentary, scripts only in state 0", opts: { "mode": "1" }, cmd0: s0, cmd1: [],
                  events: ["press", "release"], checked: false,
                  calls: [c("ServerButtonCmd", "b1", []), c("ServerButtonCmd", "b1", ["data:s0"])] },
                { tag: "init with isCheck 1: checked, nothing sent but the query",
                  opts: { "isCheck": "1" }, cmd0: s0, cmd1: s1, events: ["init"], checked: true,
                  calls: [c("ServerGetStatus", "b1")] },
                { tag: "toggle off runs the state-1 scripts and writes _0", opts: { "isCheck": "1" },
                  cmd0: s0, cmd1: s1, events: ["init", "click"], checked: false,
                  calls: [c("ServerGetStatus", "b1"), c("ServerButtonCmd", "b1", ["data:s1"]),
                          c("ServerSetStatus", "b1", "B_b1_0")] },
                { tag: "toggle on runs the state-0 scripts and writes _1", opts: {}, cmd0: s0, cmd1: s1,
                  events: ["init", "click"], checked: true,
                  calls: [c("ServerGetStatus", "b1"), c("ServerButtonCmd", "b1", ["data:s0"]),
                          c("ServerSetStatus", "b1", "B_b1_1")] },
                { tag: "Inline first script writes no status", opts: {}, cmd0: inline, cmd1: s1,
                  events: ["init", "click"], checked: true,
                  calls: [c("ServerGetStatus", "b1"), c("ServerButtonCmd", "b1", ["data:{InlineClearPanel;3}"])] },
                { tag: "before init a change runs nothing", opts: {}, cmd0: s0, cmd1: s1, events: ["click"],
                  checked: true, calls: [] },
                { tag: "stored value 1 checks without scripts", opts: {}, cmd0: s0, cmd1: s1,
                  events: ["init", "refresh:1"], checked: true, calls: [c("ServerGetStatus", "b1")] },
                { tag: "stored value 0 unchecks without scripts", opts: { "isCheck": "1" }, cmd0: s0, cmd1: s1,
                  events: ["init", "refresh:0"], checked: false, calls: [c("ServerGetStatus", "b1")] },
                { tag: "announcement checks a plain button", opts: {}, cmd0: s0, cmd1: s1,
                  events: ["init", "act:1"], checked: true, calls: [c("ServerGetStatus", "b1")] },
                { tag: "announcement leaves a page button", opts: { "pageSwitch": "2" }, cmd0: s0, cmd1: s1,
                  events: ["init", "act:1"], checked: false, calls: [c("ServerGetStatus", "b1")] },
                { tag: "announcement leaves a layer button", opts: { "linkLayer": ["5"] }, cmd0: s0, cmd1: s1,
                  events: ["init", "act:1"], checked: false, calls: [c("ServerGetStatus", "b1")] },
                { tag: "checked group button clicked: off, then on again", opts: { "link": "4", "isCheck": "1" },
                  cmd0: s0, cmd1: s1, events: ["init", "click"], checked: true,
                  calls: [c("ServerGetStatus", "b1"), c("ServerButtonCmd", "b1", ["data:s1"]),
                          c("ServerSetStatus", "b1", "B_b1_0"), c("ServerButtonCmd", "b1", ["data:s0"]),
                          c("ServerSetStatus", "b1", "B_b1_1")] },
                // A momentary button holds no state: each tap is one press
                // and one release, whatever its group or stored value.
                { tag: "grouped momentary: each tap presses and releases once", opts: { "mode": "1", "link": "4" },
                  cmd0: s0, cmd1: s1, events: ["init", "click", "click"], checked: false,
                  calls: [c("ServerGetStatus", "b1"), c("ServerButtonCmd", "b1", ["data:s1"]),
                          c("ServerButtonCmd", "b1", ["data:s0"]), c("ServerButtonCmd", "b1", ["data:s1"]),
                          c("ServerButtonCmd", "b1", ["data:s0"])] },
                { tag: "momentary after a stored 1", opts: { "mode": "1" }, cmd0: s0, cmd1: s1,
                  events: ["init", "refresh:1", "click"], checked: false,
                  calls: [c("ServerGetStatus", "b1"), c("ServerButtonCmd", "b1", ["data:s1"]),
                          c("ServerButtonCmd", "b1", ["data:s0"])] },
                { tag: "grouped momentary after a stored 1", opts: { "mode": "1", "link": "4" }, cmd0: s0, cmd1: s1,
                  events: ["init", "refresh:1", "click", "click"], checked: false,
                  calls: [c("ServerGetStatus", "b1"), c("ServerButtonCmd", "b1", ["data:s1"]),
                          c("ServerButtonCmd", "b1", ["data:s0"]), c("ServerButtonCmd", "b1", ["data:s1"]),
                          c("ServerButtonCmd", "b1", ["data:s0"])] },
                { tag: "momentary after an announced 1", opts: { "mode": "1" }, cmd0: s0, cmd1: s1,
                  events: ["init", "act:1", "click"], checked: false,
                  calls: [c("ServerGetStatus", "b1"), c("ServerButtonCmd", "b1", ["data:s1"]),
                          c("ServerButtonCmd", "b1", ["data:s0"])] },
                { tag: "momentary with isCheck 1", opts: { "mode": "1", "isCheck": "1" }, cmd0: s0, cmd1: s1,
                  events: ["init", "click"], checked: false,
                  calls: [c("ServerGetStatus", "b1"), c("ServerButtonCmd", "b1", ["data:s1"]),
                          c("ServerButtonCmd", "b1", ["data:s0"])] },
                { tag: "a state the project does not give runs nothing and writes nothing", opts: {},
                  cmd0: s0, cmd1: null, events: ["init", "click", "click"], checked: false,
                  calls: [c("ServerGetStatus", "b1"), c("ServerButtonCmd", "b1", ["data:s0"]),
                          c("ServerSetStatus", "b1", "B_b1_1"), c("ServerButtonCmd", "b1", [])] },
            ];
        }

        function test_events(data) {
            var button = makeButton(-1, "b1", data.opts, data.cmd0, data.cmd1);
            verify(button !== undefined && button !== null);
            FakeCore.clearCalls();
            run(button, data.events);
            compare(F.calls(FakeCore), data.calls);
            compare(button.checked, data.checked);
        }

        // The finger or the mouse leaves a held momentary button before it
        // lets go: the release still runs once, after the press, and the
        // layers shown while it was held are hidden again.
        function test_momentaryLeft_data() {
            return [
                { tag: "mouse released outside", touch: false, back: false, group: "-1" },
                { tag: "mouse left and came back", touch: false, back: true, group: "-1" },
                { tag: "grouped, mouse released outside", touch: false, back: false, group: "4" },
                { tag: "finger lifted outside", touch: true, back: false, group: "-1" },
                { tag: "finger left and came back", touch: true, back: true, group: "-1" },
            ];
        }

        function test_momentaryLeft(data) {
            ImApi.callQmlCreateRect(-1, { "globalPos": Qt.rect(300, 20, 50, 50), "bkMode": "0", "bkPic": "",
                                          "clr": "#ff0000", "clr2": "", "egWidth": "0", "egClr": "",
                                          "trans": "0", "layer": "5" });
            var layer = panel.widgets.vnrectarray[0];
            var button = makeButton(-1, "b1", { "mode": "1", "link": data.group, "linkLayer": ["5"] },
                                    [F.script("s0")], [F.script("s1")]);
            ImApi.callQmlInitPanel();
            verify(!layer.visible);
            FakeCore.clearCalls();
            var inX = button.width / 2, inY = button.height / 2;
            var outX = button.width + 60, outY = button.height + 60;
            var touch = data.touch ? touchEvent(button) : null;
            if (touch)
                touch.press(0, button, inX, inY).commit();
            else
                mousePress(button, inX, inY);
            compare(F.calls(FakeCore), [c("ServerButtonCmd", "b1", ["data:s1"])]);
            verify(layer.visible);
            for (var i = 1; i <= 4; i++) {
                if (touch)
                    touch.move(0, button, inX + (outX - inX) * i / 4, inY + (outY - inY) * i / 4).commit();
                else
                    mouseMove(button, inX + (outX - inX) * i / 4, inY + (outY - inY) * i / 4);
            }
            var endX = data.back ? inX : outX, endY = data.back ? inY : outY;
            if (data.back) {
                if (touch)
                    touch.move(0, button, endX, endY).commit();
                else
                    mouseMove(button, endX, endY);
            }
            if (touch)
                touch.release(0, button, endX, endY).commit();
            else
                mouseRelease(button, endX, endY);
            compare(F.calls(FakeCore), [c("ServerButtonCmd", "b1", ["data:s1"]), c("ServerButtonCmd", "b1", ["data:s0"])]);
            verify(!layer.visible);
            verify(!button.checked);
            verify(!button.down);
        }

        // The look follows state 1 while the button is on.
        function test_look() {
            var button = makeButton(-1, "b1", {}, [], []);
            ImApi.callQmlInitPanel();
            compare(button.background.clr, "#304050");
            compare(F.findAll(button, "buttonText")[0].text, "off");
            mouseClick(button);
            compare(button.background.clr, "#20a060");
            compare(F.findAll(button, "buttonText")[0].text, "on");
        }

        // Layers listed in linkLayer show while a two-state button is on,
        // also when the state comes from the nodes.
        function test_linkLayers_data() {
            return [
                { tag: "operator toggles", events: ["init", "click"], shown: true },
                { tag: "operator toggles twice", events: ["init", "click", "click"], shown: false },
                { tag: "stored value 1", events: ["init", "refresh:1"], shown: true },
                { tag: "stored value 0", events: ["init", "refresh:1", "refresh:0"], shown: false },
            ];
        }

        function test_linkLayers(data) {
            ImApi.callQmlCreateRect(-1, { "globalPos": Qt.rect(300, 20, 50, 50), "bkMode": "0", "bkPic": "",
                                          "clr": "#ff0000", "clr2": "", "egWidth": "0", "egClr": "",
                                          "trans": "0", "layer": "5" });
            var layer = panel.widgets.vnrectarray[0];
            var button = makeButton(-1, "b1", { "linkLayer": ["5"] }, [], []);
            Harness.clearQmlWarnings();
            run(button, data.events);
            compare(layer.visible, data.shown);
            // Every layer switch carries its flag: none is refused on the way.
            compare(Harness.qmlWarnings(), []);
        }

        function test_radioGroup() {
            var a = makeButton(-1, "ra", { "link": "1" }, [], [], 20);
            var b = makeButton(-1, "rb", { "link": "1" }, [], [], 200);
            var other = makeButton(-1, "rc", { "link": "2" }, [], [], 380);
            ImApi.callQmlInitPanel();
            mouseClick(a);
            mouseClick(other);
            verify(a.checked);
            mouseClick(b);
            verify(b.checked);
            verify(!a.checked);
            verify(other.checked);
            mouseClick(b);
            verify(b.checked);
        }

        // The user may open page "2" only. A press on the button of page "1"
        // opens the warning and nothing else: no script of the button runs,
        // no state is stored, the button stays as it was. The next login,
        // which shows what the node stored, lights the button of the page
        // shown and no other.
        function test_refusedPageButton_data() {
            return [
                { tag: "two-state, of the page buttons' group", opts: { "link": "1" }, by: "mouse" },
                { tag: "two-state, alone", opts: {}, by: "mouse" },
                { tag: "two-state, by the space key", opts: { "link": "1" }, by: "key" },
                { tag: "two-state, released outside", opts: { "link": "1" }, by: "outside" },
                { tag: "momentary", opts: { "mode": "1" }, by: "mouse" },
            ];
        }

        function test_refusedPageButton(data) {
            FakeCore.setHandler("checkPermission", function (id) { return id === "2"; });
            FakeCore.setHandler("pageNames", function () { return ["Page 2"]; });
            // What the node keeps: page 2's button was stored on.
            var stored = { "p2": "B_p2_1" };
            FakeCore.setHandler("ServerSetStatus", function (key, value) { stored[key] = value; });
            var s0 = [F.script("off")], s1 = [F.script("on")];

            function login() {
                ImApi.callQmlCreateRect(-1, F.rect(0, 0, 1920, 1080, "0", "#0a1830"));
                ImApi.callQmlCreatePage("1");
                ImApi.callQmlCreatePage("2");
                var opts = JSON.parse(JSON.stringify(data.opts));
                opts.pageSwitch = "1";
                ImApi.callQmlCreateButton(-1, F.buttonMap("p1", opts),
                                          F.stateMap(40, 40, 400, 120, "Page 1", "#1e3c64", s0),
                                          F.stateMap(40, 40, 400, 120, "Page 1", "#14965a", s1));
                ImApi.callQmlCreateButton(-1, F.buttonMap("p2", { "pageSwitch": "2", "link": "1", "isCheck": "1" }),
                                          F.stateMap(460, 40, 400, 120, "Page 2", "#1e3c64", s0),
                                          F.stateMap(460, 40, 400, 120, "Page 2", "#14965a", s1));
                ImApi.callQmlInitPanel();
                panel.updatePagelist();
                for (var uuid in stored)
                    ImApi.callQmlRefreshButton({ "uuid": uuid, "value": stored[uuid].substring(stored[uuid].length - 1) });
                return panel.widgets.buttonarray;
            }

            var buttons = login();
            compare([buttons[0].checked, buttons[1].checked], [false, true]);
            var warning = findChild(panel, "warning_dialog");
            FakeCore.clearCalls();
            var b = buttons[0];
            if (data.by === "key") {
                b.forceActiveFocus();
                keyClick(Qt.Key_Space);
            } else if (data.by === "outside") {
                mousePress(b, 10, 10);
                mouseMove(b, b.width + 40, b.height + 40);
                mouseRelease(b, b.width + 40, b.height + 40);
            } else {
                mouseClick(b);
            }
            if (data.by !== "outside") {
                tryCompare(warning, "visible", true);
                warning.clicks("OK");
                tryCompare(warning, "visible", false);
            }
            var sent = [FakeCore.callCount("ServerButtonCmd"), FakeCore.callCount("ServerSetStatus")];
            var after = [buttons[0].checked, buttons[1].checked, buttons[0].down, buttons[0].checkable];

            // The next login.
            panel.clear();
            wait(0);
            buttons = login();
            waitForRendering(ma);
            grabImage(ma).save(Harness.outputDir + "/page_buttons_next_login_" + data.tag.replace(/[^a-z]+/g, "_") + ".png");
            compare([buttons[0].checked, buttons[1].checked], [false, true]);
            compare(sent, [0, 0]);
            // Not held down, and, for the next press, checkable again.
            compare(after, [false, true, false, data.opts.mode !== "1"]);
        }

        function test_pageSwitchByPageId() {
            ImApi.callQmlCreatePage("1");
            ImApi.callQmlCreatePage("2");
            var toSecond = makeButton(-1, "p2", { "pageSwitch": "2", "link": "1" }, [], [], 20);
            var toFirst = makeButton(-1, "p1", { "pageSwitch": "1", "link": "1" }, [], [], 200);
            ImApi.callQmlInitPanel();
            panel.updatePagelist();
            verify(panel.widgets.pagearray[0].visible);
            mouseClick(toSecond);
            verify(!panel.widgets.pagearray[0].visible);
            verify(panel.widgets.pagearray[1].visible);
            compare(ImApi.currentPage, 1);
            mouseClick(toFirst);
            verify(panel.widgets.pagearray[0].visible);
            verify(!panel.widgets.pagearray[1].visible);
            verify(!toSecond.checked);
        }
    }
}
