.pragma library

// Fixtures of the QML tests: widget maps as the widget parser hands them to
// the work area (the project's values as texts), a plain model the fake core
// answers from, and the calls the fake core recorded.

// ---------------------------------------------------------------- work-area widgets

function rect(x, y, w, h, layer, clr) {
    return { "globalPos": Qt.rect(x, y, w, h), "bkMode": "0", "bkPic": "", "clr": clr === undefined ? "#204060" : clr,
             "clr2": "", "egWidth": "0", "egClr": "", "trans": "0", "layer": layer === undefined ? "1" : layer };
}

function text(x, y, w, h, str, px) {
    return { "globalPos": Qt.rect(x, y, w, h), "clr": "#ffffff", "align": "1", "layer": "3", "text": str,
             "family": "DejaVu Sans", "angle": "0", "px": px === undefined ? "24" : px, "time": 0, "type": 1 };
}

function preview(uuid, x, y, w, h, mode, winNum) {
    return {
        "globalPos": Qt.rect(x, y, w, h), "layer": "2", "mode": mode === undefined ? "0" : mode, "uuid": uuid,
        "winNum": winNum === undefined ? "4" : winNum, "winOffset": "6", "textOffset": "4", "textOffsetx": "0",
        "padding": ["4", "22", "4", "4"], "textH": "16", "posEn": "1", "dragEn": "1", "scenePanel": "-1",
        "sceneMatirx": "", "textClr": "#ffffff", "scrollW": "6", "scrollClr": "#0385a1", "scrollTrans": "0",
        "audioEn": "0",
        "tabMap": { "textH": 36, "labelW": 110, "textClr": "#9fb3c8", "selTextClr": "#ffd54a" },
        "bkRect": { "bkMode": "0", "bkPic": "", "clr": "#18222e", "clr2": "", "egWidth": "1", "egClr": "#2f7fbf",
                    "trans": "0" }
    };
}

function list(uuid, x, y, w, h, pageSwitch, groupList) {
    return {
        "globalPos": Qt.rect(x, y, w, h), "layer": "2", "align": "0", "itemH": "40", "textH": "20",
        "itemOffset": "0", "clr": "#1b2a3a", "selClr": "#2f7fbf", "textClr": "#c8d6e5", "selTextClr": "#ffffff",
        "trans": "0", "selTrans": "0", "egWidth": "1", "egClr": "#2f7fbf", "pageSwitch": pageSwitch,
        "groupList": groupList, "uuid": uuid, "posEn": "1", "scrollW": "6", "scrollClr": "#0385a1",
        "scrollTrans": "0",
        "BKRect": { "bkMode": "0", "bkPic": "", "clr": "#0e1620", "clr2": "", "egWidth": "1", "egClr": "#2f7fbf",
                    "trans": "0", "layer": "2" }
    };
}

function searchBox(linkUuid, x, y, w, h) {
    return { "globalPos": Qt.rect(x, y, w, h), "linkUUID": linkUuid,
             "BKRect": { "bkMode": "0", "bkPic": "", "clr": "#0e1620", "clr2": "", "egWidth": "1",
                         "egClr": "#2f7fbf", "trans": "0", "layer": "4" } };
}

// A small model: signals "10.0.0.N-1" named as given, groups of signal indexes.
function signalsNamed(names) {
    var list = [];
    for (var i = 0; i < names.length; i++)
        list.push({ "name": names[i], "ip": "10.0.0." + (i + 1) + "-1" });
    return list;
}

// Every item below item (visual children) whose objectName is name.
function findAll(item, name) {
    var found = [];
    function walk(it) {
        if (!it)
            return;
        if (it.objectName === name)
            found.push(it);
        var kids = it.children;
        for (var i = 0; i < kids.length; i++)
            walk(kids[i]);
    }
    walk(item);
    return found;
}

// ---------------------------------------------------------------- the fake core's model
//
// install(FakeCore, model) answers the model queries and the page
// permissions from a plain model:
//   signals: [{name, ip}], multis: [{name, row, col, ip: [...]}],
//   groups: [{name, signals: [...], multis: [...]}],
//   pages: [{id, name}], user: the user's page ids, or null for no user.
// The permissions follow the program's rules: ids that name no page are
// neither listed nor counted.

function pageIndexOf(model, id) {
    for (var i = 0; i < model.pages.length; i++) {
        if (model.pages[i].id === String(id))
            return i;
    }
    return -1;
}

function listedPages(model) {
    var out = [];
    if (!model.user)
        return out;
    for (var i = 0; i < model.user.length; i++) {
        var index = pageIndexOf(model, model.user[i]);
        if (index >= 0)
            out.push(index);
    }
    return out;
}

function install(core, model) {
    if (!model.signals) model.signals = [];
    if (!model.multis) model.multis = [];
    if (!model.groups) model.groups = [];
    if (!model.pages) model.pages = [];
    if (model.user === undefined) model.user = null;
    function group(g) {
        return g >= 0 && g < model.groups.length ? model.groups[g] : null;
    }
    core.setHandler("getSignalNum", function (g) {
        var gr = group(g);
        return gr && gr.signals ? gr.signals : [];
    });
    core.setHandler("getMultiSignalNum", function (g) {
        var gr = group(g);
        return gr && gr.multis ? gr.multis : [];
    });
    core.setHandler("getSignalGroupName", function (g) {
        var gr = group(g);
        return gr ? gr.name : "";
    });
    core.setHandler("getSignalMsg", function (i) {
        if (i < 0 || i >= model.signals.length)
            return {};
        var s = model.signals[i];
        return { "ip": s.ip, "name": s.name, "url": "", "url2": "" };
    });
    core.setHandler("getMultiSignalMsg", function (i) {
        if (i < 0 || i >= model.multis.length)
            return {};
        var m = model.multis[i];
        return { "name": m.name, "row": m.row, "col": m.col, "ip": m.ip, "url": [], "url2": [] };
    });
    // Literal, case-sensitive substring over the groups, each signal once.
    core.setHandler("searchSignal", function (groups, str) {
        var found = [];
        for (var k = 0; k < groups.length; k++) {
            var gr = group(parseInt(groups[k], 10) || 0);
            if (!gr)
                continue;
            for (var j = 0; j < gr.signals.length; j++) {
                var index = gr.signals[j];
                var s = model.signals[index];
                if (s && s.name.indexOf(str) !== -1 && found.indexOf(index) < 0)
                    found.push(index);
            }
        }
        return found;
    });
    core.setHandler("checkPermission", function (id) {
        return model.user !== null && model.user.indexOf(String(id)) >= 0;
    });
    core.setHandler("pageNames", function () {
        var listed = listedPages(model);
        var names = [];
        for (var i = 0; i < listed.length; i++)
            names.push(model.pages[listed[i]].name);
        return names;
    });
    core.setHandler("setCurrentPageFromPrivate", function (position) {
        var listed = listedPages(model);
        if (position >= 0 && position < listed.length)
            core.setValue("currentPage", listed[position]);
    });
    core.setValue("currentPage", 0);
    core.setValue("windowSize", Qt.size(1920, 1080));
}

// How often the image provider was asked for a signal's preview.
function previewRequests(harness, signalId) {
    var prefix = "ip:" + signalId + "/";
    var ids = harness.providerRequests();
    var n = 0;
    for (var i = 0; i < ids.length; i++) {
        if (ids[i].indexOf(prefix) === 0)
            n++;
    }
    return n;
}

// The panel ids of every ServerGetWindows call, oldest first.
function windowRequests(core) {
    var calls = core.allArgs("ServerGetWindows");
    var out = [];
    for (var i = 0; i < calls.length; i++)
        out.push(calls[i][0]);
    return out;
}

// The texts of every searchSignal call, oldest first.
function searches(core) {
    var calls = core.allArgs("searchSignal");
    var out = [];
    for (var i = 0; i < calls.length; i++)
        out.push(calls[i][1]);
    return out;
}

// ---------------------------------------------------------------- buttons, sliders, meters, matrices

function script(data) {
    return "IP=192.0.2.20\r\nPort=5000\r\nTcp=0\r\nHex=0\r\nTime=0\r\nData=" + data + "\r\n";
}

function stateMap(x, y, w, h, text, clr, cmds) {
    var m = { "text": text, "texClr": "#ffffff", "font": "DejaVu Sans", "align": "1",
              "pos": Qt.rect(0, 0, w, h), "px": "16", "globalPos": Qt.rect(x, y, w, h), "bkMode": "0",
              "bkPic": "", "egWidth": "1", "egClr": "#58c7ee", "clr": clr, "clr2": "", "trans": "0" };
    if (cmds !== undefined)
        m.cmd = cmds;
    return m;
}

function buttonMap(uuid, opts) {
    var m = { "layer": "1", "uuid": uuid, "textEn": "1", "isCheck": "0", "pageSwitch": "0", "link": "-1",
              "mode": "0", "linkLayer": [] };
    for (var k in opts)
        m[k] = opts[k];
    return m;
}

function bkRect(clr, layer) {
    return { "bkMode": "0", "bkPic": "", "egWidth": "2", "egClr": "#58c7ee", "clr": clr, "clr2": "",
             "trans": "0", "layer": layer === undefined ? "1" : layer };
}

function textMap(text, x, y, w, h) {
    return { "text": text, "textClr": "#ffffff", "align": "1", "family": "DejaVu Sans", "px": "18",
             "globalPos": Qt.rect(x, y, w, h) };
}

function sliderMap(uuid, mode, x, y, w, h, opts) {
    var knob = mode === "2" ? Qt.rect(w / 2 - 15, 5, 30, 30)
                            : (mode === "0" ? Qt.rect(0, 0, 30, h) : Qt.rect(0, 0, w, 30));
    var m = { "globalPos": Qt.rect(x, y, w, h), "layer": "1", "min": "0", "max": "100", "mode": mode,
              "ip": "", "uuid": uuid, "textEn": "1", "startAngle": "225", "totalAngle": "270",
              "textMap": textMap("0,100%", 0, -30, w, 24), "BKRect": bkRect("#2f7fbf"),
              "Button": { "layer": "2", "textEn": "0", "pageSwitch": "0", "mode": "0",
                          "state0": { "globalPos": knob, "bkMode": "0", "clr": "#d0d0d0", "egWidth": "0",
                                      "egClr": "", "clr2": "", "trans": "0", "bkPic": "",
                                      "cmd": [script("knob-up")] },
                          "state1": { "globalPos": knob, "bkMode": "0", "clr": "#ffd54a", "egWidth": "0",
                                      "egClr": "", "clr2": "", "trans": "0", "bkPic": "",
                                      "cmd": [script("knob-down")] } },
              "cmd": script("{SetVolume;$v}").replace("Data=", "Key=$v\r\nData=") };
    for (var k in opts)
        m[k] = opts[k];
    return m;
}

function listenMap(uuid, mode, x, y, w, h, opts) {
    var m = { "globalPos": Qt.rect(x, y, w, h), "layer": "1", "min": "0", "max": "60000", "mode": mode,
              "ip": "", "uuid": uuid, "textEn": "1", "textMap": textMap("0,100", 0, -26, w, 22),
              "BKRect": { "bkMode": "0", "bkPic": "", "egWidth": "0", "egClr": "#58c7ee", "clr": "#ff0000",
                          "clr2": "", "trans": "0", "layer": "1" } };
    for (var k in opts)
        m[k] = opts[k];
    return m;
}

function entries(prefix, n) {
    var list = [];
    for (var i = 0; i < n; i++)
        list.push("192.0.2." + (30 + i) + ";" + prefix + " " + (i + 1) + ";" + (i + 1) + ";;;");
    return list;
}

function matrixMap(uuid, x, y, w, h, opts) {
    var m = { "globalPos": Qt.rect(x, y, w, h), "row": "4", "col": "4", "fullLine": "1", "spaceX": "4",
              "spaceY": "4", "textH": "16", "textClr": "#71f4f8", "egWidth": "1", "egClr": "#58c7ee",
              "toolBarEn": "1", "sceneEn": "1", "layer": "1", "uuid": uuid,
              "ylist": entries("In", 4), "xlist": entries("Out", 4), "BKRect": bkRect("#0e1620"),
              "Button": { "layer": "1", "textEn": "0", "pageSwitch": "0", "mode": "0",
                          "state0": { "text": "", "texClr": "#ffffff", "globalPos": Qt.rect(0, 0, 0, 0),
                                      "bkMode": "0", "clr": "#303030", "egWidth": "0", "egClr": "",
                                      "clr2": "", "trans": "0", "bkPic": "",
                                      "cmd": [script("off;$Y_CD1;$X_CD1")] },
                          "state1": { "text": "", "texClr": "#ffffff", "globalPos": Qt.rect(0, 0, 0, 0),
                                      "bkMode": "0", "clr": "#20a060", "egWidth": "1", "egClr": "#ffffff",
                                      "clr2": "", "trans": "0", "bkPic": "",
                                      "cmd": [script("on;$Y_CD1;$X_CD1")] } },
              "tool": { "mode": "0", "size": Qt.size(30, 30), "fix": "1", "selClr": "#13f83a",
                        "bkRect": { "globalPos": Qt.rect(0, h + 4, w, 36), "bkMode": "0", "bkPic": "",
                                    "egWidth": "1", "egClr": "#58c7ee", "clr": "#10304a", "clr2": "",
                                    "trans": "0" } } };
    for (var k in opts)
        m[k] = opts[k];
    return m;
}

var watched = ["ServerButtonCmd", "ServerSetStatus", "ServerGetStatus", "ServerSliderCmd", "ServerMatrixCmd",
               "ServerSaveMatrixPreset", "ServerDelMatrixPreset", "ServerCallMatrixPreset"];

// The recorded calls of the widget operations, in order, each as
// [name, arg, ...]; script lists are shown by their "Data=" lines.
function calls(core) {
    var names = core.callNames();
    var seen = {};
    var out = [];
    for (var i = 0; i < names.length; i++) {
        var n = names[i];
        if (watched.indexOf(n) < 0)
            continue;
        var k = seen[n] === undefined ? 0 : seen[n];
        seen[n] = k + 1;
        var args = core.allArgs(n)[k];
        var row = [n];
        for (var j = 0; j < args.length; j++)
            row.push(shown(args[j]));
        out.push(JSON.stringify(row));
    }
    return out;
}

function dataOf(text) {
    var m = /Data=([^\r]*)/.exec(String(text));
    return m ? m[1] : String(text);
}

function shown(arg) {
    if (typeof arg === "string")
        return arg.indexOf("Data=") >= 0 ? "data:" + dataOf(arg) : arg;
    if (arg && typeof arg === "object" && arg.length !== undefined) {
        var list = [];
        for (var i = 0; i < arg.length; i++)
            list.push(shown(arg[i]));
        return list;
    }
    return arg;
}
