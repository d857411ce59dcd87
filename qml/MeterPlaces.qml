import QtQuick 2.12
import "WidgetValues.js" as WV

// The places of the level meters that a load makes on its following turns
// (the parser's turns are their only pace). The load tells their layers
// first (ImApi.callQmlListenWaiting), before it makes the widgets after
// them in the project: wait() makes one place a layer on their page now,
// under those widgets, and each of those meters is made in its place when
// its create signal comes (take()), in the order they were told. A place
// follows its page's layer switches as a widget of its layer does, so a
// meter made in it later shows as its layer does by then.
QtObject {
    id: root

    // The place of each told meter, in project order, and the next to take.
    property var told: []
    property int next: 0
    // Every place made; they go with the widgets (drop()).
    property var places: []

    property Component placeComponent: Component {
        Item {
            property var layerNum: 0
            anchors.fill: parent
            function setLayerVisible(layers, flg) {
                if (WV.inLayers(layers, layerNum))
                    visible = flg;
            }
        }
    }

    // Meters of parent told by their layers: their places, one a layer,
    // made now. Returns the places made, which are to hear parent's layer
    // switches.
    function wait(parent, layers) {
        var byLayer = {};
        var made = [];
        for (var i = 0; i < layers.length; i++) {
            var z = WV.num(layers[i]);
            if (!byLayer.hasOwnProperty(z)) {
                byLayer[z] = placeComponent.createObject(parent, { "z": z, "layerNum": layers[i] });
                made.push(byLayer[z]);
                places.push(byLayer[z]);
            }
            told.push(byLayer[z]);
        }
        return made;
    }

    // The place of the next told meter, or null when no told meter is left:
    // a meter the load makes at once.
    function take() {
        if (next >= told.length)
            return null;
        var place = told[next];
        told[next] = null;
        next++;
        if (next >= told.length)
            forget();
        return place;
    }

    // A new project: the told meters still to come never come. Their
    // places stay with the widgets made in them.
    function forget() {
        told = [];
        next = 0;
    }

    // A logout: the places go too.
    function drop() {
        forget();
        for (var i = 0; i < places.length; i++) {
            if (places[i])
                places[i].destroy();
        }
        places = [];
    }
}
