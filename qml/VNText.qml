import QtQuick 2.0

// A page text, or the page clock when `time` is 1.
Text {
    id: root

    property string clr: ""
    property int align: 1       // 0 left, 1 centre, otherwise right
    property int layerNum: 0
    property int px: 10
    property string family: "微软雅黑"
    property int time: 0
    property int type: 1        // clock kind: 1 date, 2 time, 3 weekday
    property int angle: 0

    text: ""
    clip: false
    z: layerNum
    color: clr
    font.pixelSize: px
    font.family: family
    horizontalAlignment: align === 0 ? Text.AlignLeft : (align === 1 ? Text.AlignHCenter : Text.AlignRight)
    verticalAlignment: Text.AlignVCenter
    fontSizeMode: Text.VerticalFit
    rotation: -angle

    function setLayerVisible(layers, flg) {
        for (var i = 0; i < layers.length; i++) {
            if (layers[i] == layerNum) {
                visible = flg;
                break;
            }
        }
    }

    // Formatted with the C locale: the project translates the English short
    // weekday names ("Mon" ...), so they must not follow the machine's locale.
    function tick() {
        var now = new Date();
        var c = Qt.locale("C");
        if (type === 1)
            text = now.toLocaleString(c, "yyyy-MM-dd");
        else if (type === 2)
            text = now.toLocaleString(c, "hh:mm:ss");
        else if (type === 3)
            text = ImApi.language(now.toLocaleString(c, "ddd"));
    }

    Timer {
        interval: 1000
        repeat: true
        running: root.time === 1
        onTriggered: root.tick()
    }
}
