.pragma library

// The value rules of sliders and level meters: the numbers of a range
// label, the label itself, the value a pointer gives and the knob's place.

var nonNegative = /^\d+(\.\d+)?$/;
var negative = /^(-(([0-9]+\.[0-9]*[1-9][0-9]*)|([0-9]*[1-9][0-9]*\.[0-9]+)|([0-9]*[1-9][0-9]*)))$/;

// A non-negative decimal, or a negative decimal other than zero.
function isNumber(text) {
    return nonNegative.test(text) || negative.test(text);
}

// (value - min) / (max - min), not clamped; 0 for an empty range.
function visualPosition(value, min, max) {
    var v = Number(value), lo = Number(min), hi = Number(max);
    if (isNaN(v) || isNaN(lo) || isNaN(hi) || hi === lo)
        return 0;
    return (v - lo) / (hi - lo);
}

function decimalsOf(number) {
    var dot = number.indexOf(".");
    return dot < 0 ? 0 : number.length - dot - 1;
}

// The label of text at position: the pair of numbers around the first ","
// is a display range and the position inside it is shown in its place.
// Returns null when text holds no range (no "," or no number right before
// or after it); the label then keeps the text it had.
function rangeLabel(text, position) {
    var t = text === undefined || text === null ? "" : String(text);
    var comma = t.indexOf(",");
    if (comma < 0)
        return null;
    var lowStart = -1;
    for (var s = 0; s < comma; s++) {
        if (isNumber(t.substring(s, comma))) {
            lowStart = s;
            break;
        }
    }
    if (lowStart < 0)
        return null;
    var highStart = comma + 1;
    var end = highStart;
    while (end < t.length) {
        if (isNumber(t.substring(highStart, end + 1))
                || (end + 2 <= t.length && isNumber(t.substring(highStart, end + 2))))
            end++;
        else
            break;
    }
    var high = t.substring(highStart, end);
    if (!isNumber(high))
        return null;
    var lowText = t.substring(lowStart, comma);
    var low = Number(lowText);
    var shown = (Number(high) - low) * Number(position) + low;
    return t.substring(0, lowStart) + shown.toFixed(decimalsOf(lowText)) + t.substring(end);
}

function clamp(v, a, b) {
    var lo = Math.min(a, b), hi = Math.max(a, b);
    return Math.max(lo, Math.min(hi, v));
}

// The value that a pointer at (x, y) of a w x h slider gives.
// Returns { "accepted": bool, "value": number }; a move is not accepted in
// modes that cannot be dragged, and in the circular mode when it would jump
// across the gap between the two ends.
function dragValue(mode, x, y, w, h, min, max, startAngle, totalAngle, position) {
    if (w <= 0 || h <= 0)
        return { "accepted": false, "value": min };
    if (mode === 0)
        return { "accepted": true, "value": clamp(min + (max - min) * x / w, min, max) };
    if (mode === 1)
        return { "accepted": true, "value": clamp(min + (max - min) * (1 - y / h), min, max) };
    if (mode !== 2 || totalAngle === 0)
        return { "accepted": false, "value": min };
    var a = Math.atan2(h / 2 - y, x - w / 2) * 180 / Math.PI;
    var d = (a > 0 || a > startAngle - 360) ? startAngle - a : startAngle - a - 360;
    d = clamp(d, 0, totalAngle);
    if (Math.abs(d / totalAngle - position) > 0.5)
        return { "accepted": false, "value": min };
    return { "accepted": true, "value": min + (max - min) * d / totalAngle };
}

// The knob's top left in a w x h slider for a kw x kh knob whose design
// place (scaled) is home {x, y}.
function knobPosition(mode, position, w, h, kw, kh, home, startAngle, totalAngle) {
    if (mode === 2) {
        var dx = home.x + kw / 2 - w / 2;
        var dy = home.y + kh / 2 - h / 2;
        var r = Math.sqrt(dx * dx + dy * dy);
        var theta = (startAngle - position * totalAngle) * Math.PI / 180;
        return { "x": r * Math.cos(theta) + w / 2 - kw / 2, "y": h / 2 - r * Math.sin(theta) - kh / 2 };
    }
    if (mode === 0)
        return { "x": position * w - kw / 2, "y": home.y };
    return { "x": home.x, "y": (1 - position) * h - kh / 2 };
}
