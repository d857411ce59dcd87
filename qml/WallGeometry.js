.pragma library
.import "WidgetValues.js" as Values

// Geometry and command texts of the wall view and its window blocks.
//
// Everything here is plain arithmetic on plain objects, so the rules can be
// checked as tables without a scene. Two coordinate systems meet here:
// canvas coordinates (screen pixels of the wall view's drawing canvas) and
// wall pixels (the panel's own pixel grid). Values that come from the nodes,
// the project or a subtitle object arrive as texts and go through num()
// first: "+" on a text would concatenate.
//
// A block, as the window-list functions see it:
//   { x, y, width, height,          canvas coordinates
//     signalType,                   0 single signal, 1 multi-signal
//     wId,                          window id of a multi-signal block
//     chn,                          channel of the preset rectangle
//     sub,                          sub-stream mark
//     tiles: [ { ip, url, url2, x, y, width, height } ] }   tile x, y inside the block
//
// Options ("o") carry the view's sizes:
//   { canW, canH, pixW, pixH, suspend, osdHeight, preset,
//     originalRow, originalCol, stream }

var GRID = "grid";
var FREE = "free";
var FULL = "full";
var PRESET = "preset";

// What a wall can show: windows of one panel, tiles of one window, and the
// largest side of any item in screen pixels. The window list of a node and
// the multi-signals of a project are cut to these.
var MAX_WINDOWS = 128;
var MAX_TILES = 64;
var MAX_ITEM_SIDE = 16384;

// Live pictures of one panel: one for each window a report can carry (the
// nodes report one window per tile), so that a wall the nodes really hold
// shows every picture, while a list of MAX_WINDOWS windows that each name a
// multi-signal of MAX_TILES tiles cannot make thousands.
var MAX_LIVE_TILES = MAX_WINDOWS;

// Longest turn of the event loop that a wall view spends building the
// blocks of a report, in ms; the rest wait for the next turn.
var REPORT_TURN_MS = 8;

// The rectangle of tile (r, c) inside a block of w x h cut into rows x cols.
function tileRect(w, h, rows, cols, r, c) {
    return { x: w * c / cols, y: h * r / rows, width: w / cols, height: h / rows };
}

// A window's name as its label shows it: no more characters than could show.
function shown(v) {
    var s = text(v);
    return s.length > 256 ? s.substring(0, 256) : s;
}

// The most cells a cut of a panel has a side. A script or a project may
// name any count; the grid is drawn, snapped and crowded cell by cell, and a
// cut finer than this leaves cells of a few wall pixels, which no window
// could use.
var MAX_CUT = 256;

// A cut count from a script or a project: a whole number within 1..MAX_CUT.
function cutCount(v) {
    var n = Math.floor(num(v));
    return n < 1 ? 1 : Math.min(MAX_CUT, n);
}

// A side in screen pixels kept within 0..MAX_ITEM_SIDE.
function clampSide(v) {
    return Math.max(0, Math.min(MAX_ITEM_SIDE, num(v)));
}

// A multi-signal's rows and columns cut to at most MAX_TILES tiles (and at
// least one): the columns first, then the rows that still fit.
function tileGrid(row, col) {
    var c = Math.max(1, Math.min(MAX_TILES, Math.floor(num(col))));
    var r = Math.max(1, Math.min(Math.floor(MAX_TILES / c), Math.floor(num(row))));
    return { row: r, col: c, cut: r * c < num(row) * num(col) };
}

// A tile smaller than this (in wall pixels) is sent with its sub-stream.
var MAIN_STREAM_AREA = 960 * 540;

// Number of a value that may be a text; missing or not a number counts 0.
function num(v) {
    return Values.num(v);
}

// Switch value that may arrive as a boolean, a number or a text.
function flag(v) {
    if (v === true)
        return true;
    if (v === false || v === undefined || v === null)
        return false;
    if (String(v) === "true")
        return true;
    return Number(v) === 1;
}

// A cell count or a size used as a divisor: at least 1, so that a project
// or report giving 0 (or nothing) never divides by zero.
function atLeastOne(v) {
    var n = num(v);
    return n >= 1 ? n : 1;
}

// The subtitle band's height when it leaves room below it; a band as high
// as the panel or higher (or none) leaves the whole height to the windows.
function osdBand(o) {
    var osd = num(o.osdHeight);
    return (o.suspend && osd > 0 && osd < num(o.pixH)) ? osd : 0;
}

function text(v) {
    return Values.text(v);
}

// ------------------------------------------------------------ layout modes

// The layout mode that the number `dock` stands for, given the panel's free
// and full-screen switches (grid 0, free = freeEn, full = freeEn + fullEn,
// preset k = freeEn + fullEn + k).
function layoutMode(dock, freeEn, fullEn) {
    dock = num(dock);
    freeEn = num(freeEn);
    fullEn = num(fullEn);
    if (dock - 1 - freeEn - fullEn >= 0)
        return PRESET;
    if ((dock === 1 && freeEn === 0) || dock === 2)
        return FULL;
    if (dock !== 0)
        return FREE;
    return GRID;
}

// The `dock` number for a layout request of setLayout (0 grid, -1 full
// screen, -2 free, 1 to 7 preset), and the preset index to fetch; null when
// the request changes nothing.
function dockForLayout(layout, freeEn, fullEn) {
    var l = Number(layout);
    freeEn = num(freeEn);
    fullEn = num(fullEn);
    if (isNaN(l) || String(layout).trim() === "" || Math.floor(l) !== l)
        return null;
    if (l >= 1 && l <= 7)
        return { dock: freeEn + fullEn + l, preset: l - 1 };
    if (l === 0)
        return { dock: 0, preset: -1 };
    if (l === -1 && fullEn === 1)
        return { dock: freeEn + fullEn, preset: -1 };
    if (l === -2 && freeEn === 1)
        return { dock: freeEn, preset: -1 };
    return null;
}

// ------------------------------------------------------------ rectangles

// True when two rectangles overlap; touching along an edge is no overlap.
function compareRect(x1, y1, w1, h1, x2, y2, w2, h2) {
    x1 = num(x1); y1 = num(y1); w1 = num(w1); h1 = num(h1);
    x2 = num(x2); y2 = num(y2); w2 = num(w2); h2 = num(h2);
    var spanX = Math.max(x1 + w1, x2 + w2) - Math.min(x1, x2);
    var spanY = Math.max(y1 + h1, y2 + h2) - Math.min(y1, y2);
    return spanX < w1 + w2 && spanY < h1 + h2;
}

function sameRect(a, b) {
    return a.x === b.x && a.y === b.y && a.width === b.width && a.height === b.height;
}

// The tiles of a block of W x H holding `row` x `col` signals, row by row.
function tileRects(W, H, row, col) {
    row = Math.max(1, num(row));
    col = Math.max(1, num(col));
    var tiles = [];
    for (var r = 0; r < row; r++)
        for (var c = 0; c < col; c++)
            tiles.push({ r: r, c: c, x: W * c / col, y: H * r / row, width: W / col, height: H / row });
    return tiles;
}

// ------------------------------------------------------------ placing blocks

// A dropped rectangle in the grid layout is narrowed (and lowered) to one
// cell about its centre; other layouts keep it as dropped.
function dropRect(x, y, w, h, canW, canH, cutRow, cutCol, grid) {
    var r = { x: x, y: y, width: w, height: h };
    if (!grid)
        return r;
    var cw = canW / atLeastOne(cutCol);
    var ch = canH / atLeastOne(cutRow);
    if (r.width > cw) {
        r.x += (r.width - cw) / 2;
        r.width = cw;
    }
    if (r.height > ch) {
        r.y += (r.height - ch) / 2;
        r.height = ch;
    }
    return r;
}

// Snaps a rectangle to whole cells of the cutRow x cutCol grid: each edge to
// the nearest cell line; a block thinner than half a cell keeps the cell it
// mostly lies in rather than vanishing.
function snapGrid(x, y, w, h, canW, canH, cutRow, cutCol) {
    cutRow = atLeastOne(cutRow);
    cutCol = atLeastOne(cutCol);
    var cw = canW / cutCol;
    var ch = canH / cutRow;
    if (cw <= 0 || ch <= 0)
        return { x: x, y: y, width: w, height: h };
    var c = snapSpan(x / cw, (x + w) / cw, cutCol);
    var r = snapSpan(y / ch, (y + h) / ch, cutRow);
    return { x: c[0] * cw, y: r[0] * ch, width: (c[1] - c[0]) * cw, height: (r[1] - r[0]) * ch };
}

function snapSpan(start, end, cells) {
    var a = Math.round(start);
    var b = Math.round(end);
    if (a < 0)
        a = 0;
    if (b > cells)
        b = cells;
    if (a === b) {
        if (a === 0 || a < Math.ceil(start))
            b = a + 1;
        else
            a = a - 1;
    }
    return [a, b];
}

// Free layout: the block keeps its place but stays inside the area.
function snapFree(x, y, w, h, maxW, canH) {
    if (w > maxW)
        w = maxW;
    if (h > canH)
        h = canH;
    if (x + w > maxW)
        x = maxW - w;
    if (x < 0)
        x = 0;
    if (y + h > canH)
        y = canH - h;
    if (y < 0)
        y = 0;
    return { x: x, y: y, width: w, height: h };
}

// A preset rectangle (wall pixels) scaled to the canvas.
function presetToCanvas(rect, o) {
    return {
        x: num(rect.x) * o.canW / atLeastOne(o.pixW),
        y: num(rect.y) * o.canH / atLeastOne(o.pixH),
        width: num(rect.width) * o.canW / atLeastOne(o.pixW),
        height: num(rect.height) * o.canH / atLeastOne(o.pixH)
    };
}

// The preset rectangle under the point (mx, my), borders included, the last
// one of the list winning; null when the point lies in none.
function presetAt(mx, my, dockrect, o) {
    if (!dockrect)
        return null;
    for (var i = dockrect.length - 1; i >= 0; i--) {
        var r = presetToCanvas(dockrect[i], o);
        if (mx >= r.x && mx <= r.x + r.width && my >= r.y && my <= r.y + r.height)
            return { index: i, rect: r, chn: num(dockrect[i].chn) };
    }
    return null;
}

// The channel of the preset rectangle that a reported window was sent from:
// the rectangle whose top-left tile, sent as a window list sends it, has the
// reported position and size. null when none matches.
function presetChannelFor(report, dockrect, row, col, o) {
    if (!dockrect)
        return null;
    row = Math.max(1, num(row));
    col = Math.max(1, num(col));
    var reported = { x: num(report.x), y: num(report.y), width: num(report.w), height: num(report.h) };
    for (var i = dockrect.length - 1; i >= 0; i--) {
        var c = presetToCanvas(dockrect[i], o);
        if (sameRect(wallRect(c.x, c.y, c.width / col, c.height / row, o), reported))
            return num(dockrect[i].chn);
    }
    return null;
}

// ------------------------------------------------------------ gestures of a block

// Grip zone of a pointer position inside a block of W x H with bands s wide:
// 1 top-left, 2 left, 3 bottom-left, 4 top, 5 middle, 6 bottom, 7 top-right,
// 8 right, 9 bottom-right.
function gripZone(mx, my, W, H, s) {
    var c = mx < s ? 0 : (mx > W - s ? 2 : 1);
    var r = my < s ? 0 : (my > H - s ? 2 : 1);
    return c * 3 + r + 1;
}

function zoneMoves(zone) {
    return zone === 0 || zone === 5;
}

function pointOutside(px, py, maxW, maxH) {
    return px < 0 || px > maxW || py < 0 || py > maxH;
}

// One drag step of a block. `old` is the geometry at the press ({x, y, w, h}),
// `cur` the current one, `from` and `to` the previous and the current pointer
// (parent coordinates). Returns the new geometry and, for a move, whether the
// pointer lies outside the area.
function dragStep(zone, old, cur, from, to, step, maxW, maxH) {
    var r = { x: cur.x, y: cur.y, width: cur.width, height: cur.height, outside: false };
    var least = 2 * step;
    if (zoneMoves(zone)) {
        r.outside = pointOutside(to.x, to.y, maxW, maxH);
        r.x += to.x - from.x;
        r.y += to.y - from.y;
    }
    if (zone === 1 || zone === 2 || zone === 3) {
        var right = old.x + old.w;
        if (to.x <= 0) {
            r.x = 0;
            r.width = right;
        } else if (to.x <= right - least) {
            r.x = to.x;
            r.width = right - to.x;
        } else {
            r.x = right - least;
            r.width = least;
        }
    }
    if (zone === 1 || zone === 4 || zone === 7) {
        var bottom = old.y + old.h;
        if (to.y <= 0) {
            r.y = 0;
            r.height = bottom;
        } else if (to.y <= bottom - least) {
            r.y = to.y;
            r.height = bottom - to.y;
        } else {
            r.y = bottom - least;
            r.height = least;
        }
    }
    if (zone === 7 || zone === 8 || zone === 9) {
        if (to.x >= maxW)
            r.width = maxW - old.x;
        else if (to.x >= old.x + least)
            r.width = to.x - old.x;
        else
            r.width = least;
    }
    if (zone === 3 || zone === 6 || zone === 9) {
        if (to.y >= maxH)
            r.height = maxH - old.y;
        else if (to.y >= old.y + least)
            r.height = to.y - old.y;
        else
            r.height = least;
    }
    if (r.width <= least)
        r.width = least;
    if (r.height <= least)
        r.height = least;
    return r;
}

// One update of a pinch: follow the centre and grow about the middle.
function pinchStep(cur, prevCentre, centre, prevScale, scale, initW, initH) {
    var x = cur.x + (centre.x - prevCentre.x);
    var y = cur.y + (centre.y - prevCentre.y);
    x -= (scale - prevScale) * initW / 2;
    y -= (scale - prevScale) * initH / 2;
    return { x: x, y: y, width: scale * initW, height: scale * initH };
}

// The end of a pinch inside the area: back inside it, not below the least size.
function pinchEndRect(x, y, w, h, maxW, maxH, step) {
    if (w > maxW)
        w = maxW;
    if (h > maxH)
        h = maxH;
    if (x < 0)
        x = 0;
    else if (x + w > maxW)
        x = maxW - w;
    if (y < 0)
        y = 0;
    else if (y + h > maxH)
        y = maxH - h;
    if (w < 2 * step)
        w = 2 * step;
    if (h < 2 * step)
        h = 2 * step;
    return { x: x, y: y, width: w, height: h };
}

// The position label of a block: its rectangle in wall pixels.
function posText(x, y, w, h, pixW, pixH, cw, ch) {
    cw = atLeastOne(cw);
    ch = atLeastOne(ch);
    return Math.round(pixW * x / cw) + "," + Math.round(pixH * y / ch) + "," +
           Math.round(pixW * w / cw) + "x" + Math.round(pixH * h / ch);
}

// ------------------------------------------------------------ window list

function evenUp(v) {
    return (v % 2 !== 0) ? v + 1 : v;
}

// A canvas rectangle in wall pixels as the window list sends it: rounded,
// odd values raised to even; under a docked subtitle the canvas maps into
// the band below it.
function wallRect(x, y, w, h, o) {
    var canW = atLeastOne(o.canW), canH = atLeastOne(o.canH);
    var X = Math.round(o.pixW * x / canW);
    var W = Math.round(o.pixW * w / canW);
    var Y, H;
    var osd = osdBand(o);
    if (osd > 0) {
        var band = o.pixH - osd;
        Y = Math.round(band * y / canH) + osd;
        H = Math.round(band * h / canH);
    } else {
        Y = Math.round(o.pixH * y / canH);
        H = Math.round(o.pixH * h / canH);
    }
    return { x: evenUp(X), y: evenUp(Y), width: evenUp(W), height: evenUp(H) };
}

// A reported window (wall pixels, as texts) on the canvas. Under a docked
// subtitle the window list maps the canvas into the band below the
// subtitle, so reported windows are mapped back through that band; mapping
// them over the whole height would move and shrink them at every report.
function reportToCanvas(report, o) {
    var pixW = atLeastOne(o.pixW), pixH = atLeastOne(o.pixH);
    var x = o.canW * num(report.x) / pixW;
    var w = o.canW * num(report.w) / pixW;
    var y, h;
    var osd = osdBand(o);
    if (osd > 0) {
        var band = pixH - osd;
        y = o.canH * (num(report.y) - osd) / band;
        h = o.canH * num(report.h) / band;
    } else {
        y = o.canH * num(report.y) / pixH;
        h = o.canH * num(report.h) / pixH;
    }
    var lim = MAX_ITEM_SIDE;
    return { x: Math.max(-lim, Math.min(lim, x)), y: Math.max(-lim, Math.min(lim, y)),
             width: clampSide(w), height: clampSide(h) };
}

// Indexes of the blocks that a window list destroys: of several blocks with
// the same position and size only the topmost (last) survives. Highest
// index first, ready for removal.
function duplicateIndexes(blocks) {
    var gone = [];
    for (var i = blocks.length - 1; i >= 0; i--) {
        if (gone.indexOf(i) >= 0)
            continue;
        for (var j = i - 1; j >= 0; j--) {
            if (gone.indexOf(j) < 0 && sameRect(blocks[i], blocks[j]))
                gone.push(j);
        }
    }
    return gone.sort(function (a, b) { return b - a; });
}

// Crowding rule on the project's grid: in each cell the blocks add the
// signals of their tiles that lie in the cell, in stacking order; once the
// cell holds too many signals (stream 1: two or more, stream 4: more than
// four), the block that brought it there and every later block in that cell
// take the sub-stream. The first blocks keep the main stream.
function crowdMarks(blocks, o) {
    var marks = [];
    for (var k = 0; k < blocks.length; k++)
        marks.push(false);
    var stream = num(o.stream);
    if (stream !== 1 && stream !== 4)
        return marks;
    // The project's cut as it was written, bounded before it sizes the loop.
    var rows = Math.min(MAX_CUT, num(o.originalRow));
    var cols = Math.min(MAX_CUT, num(o.originalCol));
    var cw = o.canW / cols;
    var ch = o.canH / rows;
    for (var r = 0; r < rows; r++) {
        for (var c = 0; c < cols; c++) {
            var ids = [];
            for (var i = 0; i < blocks.length; i++) {
                if (marks[i])
                    continue;
                var b = blocks[i];
                var inCell = false;
                for (var t = 0; t < b.tiles.length; t++) {
                    var tile = b.tiles[t];
                    if (compareRect(c * cw, r * ch, cw, ch, b.x + tile.x, b.y + tile.y, tile.width, tile.height)) {
                        inCell = true;
                        if (ids.indexOf(text(tile.ip)) < 0)
                            ids.push(text(tile.ip));
                    }
                }
                if (inCell && ((stream === 1 && ids.length >= 2) || (stream === 4 && ids.length > 4)))
                    marks[i] = true;
            }
        }
    }
    return marks;
}

// The stream URL of a tile. A window whose source the project does not know
// comes back from the nodes without a sub-stream URL; it keeps its main one.
function tileUrl(tile, sub) {
    var url2 = text(tile.url2);
    if (sub && url2 !== "")
        return url2;
    return text(tile.url);
}

// The window list of a panel. The blocks carry their `sub` marks from the
// crowding rule. Returns the command text, the final `sub` mark of each block
// and the preview size to ask of each tile's encoder (1 large for the
// topmost block, 0 small).
function windowList(panelId, blocks, o) {
    var cmd = "{SetWindows;" + text(panelId);
    var subs = [];
    var snaps = [];
    for (var i = 0; i < blocks.length; i++) {
        var b = blocks[i];
        var sub = !!b.sub;
        for (var t = 0; t < b.tiles.length; t++) {
            var tile = b.tiles[t];
            var r = wallRect(b.x + tile.x, b.y + tile.y, tile.width, tile.height, o);
            if (r.width * r.height < MAIN_STREAM_AREA)
                sub = true;
            var url = null;
            if (o.preset) {
                var chn = num(b.chn);
                if (chn === 0)
                    url = tileUrl(tile, sub);
                else if (chn === 1)
                    url = text(tile.url);
                else if (chn === 2)
                    url = text(tile.url2);
            } else {
                url = tileUrl(tile, sub);
            }
            // A tile without a source would replace a window with nothing.
            if (url !== null && text(tile.ip) !== "") {
                cmd += ";" + text(tile.ip) + "," + url + "," + r.x + "," + r.y + "," + r.width + "," + r.height;
                if (num(b.signalType) === 1)
                    cmd += "," + text(b.wId);
            }
            snaps.push({ ip: text(tile.ip), size: (i === blocks.length - 1) ? 1 : 0 });
        }
        subs.push(sub);
    }
    cmd += "}";
    return { text: cmd, sub: subs, snaps: snaps };
}

// ------------------------------------------------------------ audio

// An audio area entry "x,y,WxH,ip" (wall pixels).
function audioArea(entry) {
    var f = text(entry).split(",");
    var size = text(f[2]).split("x");
    return { x: num(f[0]), y: num(f[1]), width: num(size[0]), height: num(size[1]), ip: text(f[3]) };
}

// The audio assignment of one area: the main URL of the topmost block that
// overlaps it, or none. `nodeId` is the id of the node with the area's
// address.
function audioCommand(entry, nodeId, blocks, o) {
    var a = audioArea(entry);
    var cmd = "{SetAudios;" + text(nodeId);
    var url = null;
    for (var i = 0; i < blocks.length; i++) {
        var b = blocks[i];
        if (!b.tiles || b.tiles.length === 0)
            continue;
        var r = wallRect(b.x, b.y, b.width, b.height, o);
        if (compareRect(a.x, a.y, a.width, a.height, r.x, r.y, r.width, r.height))
            url = text(b.tiles[0].url);
    }
    return { ip: a.ip, text: url !== null ? cmd + ";0|" + url + "}" : cmd + "}" };
}

// The earlier form: the area scaled to the canvas, the blocks unscaled.
function audioCommandCanvas(entry, nodeId, blocks, o) {
    var a = audioArea(entry);
    var cmd = "{SetAudios;" + text(nodeId);
    var url = null;
    var pixW = atLeastOne(o.pixW), pixH = atLeastOne(o.pixH);
    var ax = a.x * o.canW / pixW, ay = a.y * o.canH / pixH;
    var aw = a.width * o.canW / pixW, ah = a.height * o.canH / pixH;
    for (var i = 0; i < blocks.length; i++) {
        var b = blocks[i];
        if (!b.tiles || b.tiles.length === 0)
            continue;
        if (compareRect(ax, ay, aw, ah, b.x, b.y, b.width, b.height))
            url = text(b.tiles[0].url);
    }
    return { ip: a.ip, text: url !== null ? cmd + ";0|" + url + "}" : cmd + "}" };
}

// The empty audio assignment of an area (clearing the panel).
function clearAudioCommand(entry, panelId) {
    return { ip: audioArea(entry).ip, text: "{SetAudios;" + text(panelId) + "}" };
}

// The audio areas of a panel as a list; the project gives the empty text
// when the panel has none.
function audioList(audios) {
    if (audios === undefined || audios === null || audios === "")
        return [];
    if (typeof audios === "string")
        return [audios];
    var list = [];
    for (var i = 0; i < audios.length; i++)
        list.push(audios[i]);
    return list;
}

// ------------------------------------------------------------ enlarge memory

// The key under which the view remembers an enlarged window across reports.
function windowKey(signalType, wId, ip) {
    return num(signalType) === 1 ? "m:" + text(wId) : "s:" + text(ip);
}
