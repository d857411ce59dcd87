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
