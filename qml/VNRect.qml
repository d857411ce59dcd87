import QtQuick 2.12

// Background of a page and frame of most composite widgets: a solid or
// graded fill, or a picture, under an optional border.
Rectangle {
    id: root

    property int bkMode: 0      // 0 solid, 1 vertical gradient, 2 horizontal gradient, 3 picture
    property int egWidth: 0
    property int trans: 0       // percent
    property int layerNum: 0
    property string egClr: ""
    property string clr: ""
    property string clr2: ""
    property string bkPic: ""

    color: "#00000000"
    z: layerNum
    border.width: egWidth
    border.color: egClr

    // The picture layer follows bkMode and bkPic, so a rectangle whose look is
    // set after creation (the login box) shows its picture too. Rectangles
    // that the page factory makes get every property at creation and so get
    // their layer once, at completion.
    QtObject {
        id: priv
        property Item picLayer: null
        property bool completed: false
    }

    Component {
        id: gifLayer
        AnimatedImage {
            anchors.fill: parent
            z: -1
            asynchronous: true
            opacity: 1 - root.trans / 100
        }
    }

    Component {
        id: picLayer
        Image {
            anchors.fill: parent
            z: -1
            cache: false
            smooth: false
            fillMode: Image.Stretch
            opacity: 1 - root.trans / 100
        }
    }

    // The fill lies over the border; the border shows where the fill is
    // transparent.
    Rectangle {
        anchors.fill: parent
        visible: root.bkMode !== 3
        opacity: 1 - root.trans / 100
        gradient: Gradient {
            orientation: root.bkMode === 2 ? Gradient.Horizontal : Gradient.Vertical
            GradientStop { position: 0; color: root.clr }
            GradientStop { position: 1; color: root.bkMode === 0 ? root.clr : root.clr2 }
        }
    }

    function createBackgroundImage() {
        if (priv.picLayer) {
            priv.picLayer.destroy();
            priv.picLayer = null;
        }
        if (bkMode !== 3)
            return;
        var ext = bkPic.substring(bkPic.lastIndexOf(".") + 1);
        if (ext === "gif")
            priv.picLayer = gifLayer.createObject(root, { "source": "pack:" + encodeURIComponent(bkPic) });
        else
            priv.picLayer = picLayer.createObject(root, { "source": "image://myprovider/pic:" + bkPic + "/" + Math.random() });
    }

    function setLayerVisible(layers, flg) {
        for (var i = 0; i < layers.length; i++) {
            if (layers[i] == layerNum) {
                visible = flg;
                break;
            }
        }
    }

    onBkModeChanged: if (priv.completed) createBackgroundImage()
    onBkPicChanged: if (priv.completed) createBackgroundImage()

    Component.onCompleted: {
        priv.completed = true;
        createBackgroundImage();
    }
}
