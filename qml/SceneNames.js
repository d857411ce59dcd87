.pragma library

// Scene names travel inside the node commands, where ";", ",", "{" and "}"
// separate fields; a name holding one of them is refused before it is sent.
var forbidden = [";", ",", "{", "}"];

function isValid(name) {
    var s = name === undefined || name === null ? "" : String(name);
    for (var i = 0; i < forbidden.length; i++) {
        if (s.indexOf(forbidden[i]) !== -1)
            return false;
    }
    return true;
}

// A new scene id: the current time in milliseconds since 1970, as 13 digits
// (never in exponent form).
function newId() {
    return Date.now().toFixed(0);
}

// Flag texts of Inline parameters and status values: "0" is false.
function flag(value) {
    var n = Number(value);
    return !isNaN(n) && n !== 0;
}
