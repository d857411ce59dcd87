.pragma library

// The wall views alive in this engine. A panel can be shown by several
// views (one per page that holds it); the nodes' report of its windows must
// rebuild all of them, not only the first.

var views = [];

function add(view) {
    if (views.indexOf(view) < 0)
        views.push(view);
}

function remove(view) {
    var i = views.indexOf(view);
    if (i >= 0)
        views.splice(i, 1);
}

// The views of one panel, the ids compared exactly.
function ofPanel(panelId) {
    var out = [];
    for (var i = 0; i < views.length; i++)
        if (views[i].panel_id === panelId)
            out.push(views[i]);
    return out;
}
