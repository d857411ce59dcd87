.pragma library

// Widget maps as the widget parser hands them to the work area, with the
// project's values as texts.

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
