.pragma library

// Which scene names the nodes can store is the core object's rule:
// ImApi.ServerSaveScene refuses the others and returns the message to show.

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
