.pragma library

// The widget maps carry most values as project texts; these helpers read
// them the way the widgets need them, so an absent or malformed value gives
// a defined result instead of NaN or "undefined".

function num(value) {
    if (value === undefined || value === null || value === "")
        return 0;
    var n = Number(value);
    return isNaN(n) ? 0 : n;
}

// Most characters of a name a tile or a list item lays out: the rest could
// never show in its width, and laying out megabytes stalls the GUI.
var MAX_SHOWN_CHARS = 256;

// A name as a tile or list item shows it (elided to its width there).
function shown(value) {
    var s = text(value);
    return s.length > MAX_SHOWN_CHARS ? s.substring(0, MAX_SHOWN_CHARS) : s;
}

// Largest side of a scaled item, in screen pixels.
var MAX_ITEM_SIDE = 16384;

function text(value) {
    return value === undefined || value === null ? "" : String(value);
}

// Whole number at the start of a text ("12", "12px"); anything else counts 0.
function integer(value) {
    var n = parseInt(value, 10);
    return isNaN(n) ? 0 : n;
}

// Rectangle keys of a map ("globalPos" as a rect, or an object with x, y,
// width and height) scaled by the page factors.
function scaled(pos, mw, mh) {
    if (!pos)
        return { "x": 0, "y": 0, "width": 0, "height": 0 };
    // No item grows beyond what a screen shows, whatever the design size.
    var lim = MAX_ITEM_SIDE;
    return {
        "x": Math.max(-lim, Math.min(lim, num(pos.x) * mw)),
        "y": Math.max(-lim, Math.min(lim, num(pos.y) * mh)),
        "width": Math.max(0, Math.min(lim, num(pos.width) * mw)),
        "height": Math.max(0, Math.min(lim, num(pos.height) * mh))
    };
}

// Whether layer is one of layers (loose: layers and layer numbers arrive as
// texts or numbers alike).
function inLayers(layers, layer) {
    if (!layers)
        return false;
    for (var i = 0; i < layers.length; i++) {
        if (layers[i] == layer)
            return true;
    }
    return false;
}

// Search of a list widget: the typed text is a pattern, as the project's
// operators expect ("a.c" finds "abc"); a text that is no valid pattern
// ("(") is matched literally instead of failing the search.
function patternMatches(name, pattern) {
    var s = text(name);
    var p = text(pattern);
    var re = null;
    try {
        re = new RegExp(p);
    } catch (e) {
        re = null;
    }
    if (re !== null)
        return s.search(re) !== -1;
    return s.indexOf(p) !== -1;
}
