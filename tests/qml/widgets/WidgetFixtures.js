.pragma library

// Widget maps as the widget parser hands them over (project values as
// texts), and the calls the fake core recorded, in order.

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

// Every item below item whose objectName is name.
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
