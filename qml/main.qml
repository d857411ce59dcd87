import QtQuick 2.7
import QtQuick.Controls 2.2
import QtQuick.Window 2.3
import Kova 1.0
import "WidgetValues.js" as WV

// The main window: the login screen, then the page area. It covers the
// screen without a frame unless the settings ask for a framed window.
ApplicationWindow {
    id: ma

    // The page area (Panel.qml) once it is made; see pageArea.
    readonly property Item panel1: pageArea.item
    readonly property bool pagesReady: pageArea.status === Loader.Ready
    property string version: "v1.5.92"
    readonly property real dp: Number(Screen.pixelDensity.toFixed(2)) * 25.4 / 160

    visible: true
    title: "KOVA"
    color: "black"
    x: 0
    y: 0
    width: Screen.width
    height: Screen.height + 1
    flags: Qt.Window | Qt.FramelessWindowHint
    font.family: PageScale.font_f

    // Shows the warning box for 1.4 s.
    function sysTimeOut() {
        warningAnimation.restart();
    }

    // Called by the logout dialog of the page area once the settings are saved.
    function logOut() {
        login.visible = true;
        login.opacity = 1;
        pages().clear();
        if (String(back_gif.source) !== "")
            back_gif.visible = true;
        else
            back_image.visible = true;
    }

    // The page area, made at once when it is not there yet.
    function pages() {
        if (pageArea.status !== Loader.Ready) {
            pageArea.asynchronous = false;
            pageArea.active = true;
        }
        return pageArea.item;
    }

    function busyGo() {
        pages();
        mybusy.visible = true;
        ImApi.flgRemb = chb_remb.checked;
        ImApi.ServerLogin(tf_user.text, tf_password.text, tf_user.text);
    }

    Text {
        text: ma.version
        color: "white"
        x: 0
        y: 0
        z: 5
        visible: login.visible
    }

    Image {
        id: back_image
        objectName: "back_image"
        anchors.fill: parent
        z: 0
        fillMode: Image.Stretch
        smooth: true
        // The program decodes its own backgrounds ahead, while it starts; it
        // makes the same choice (AppStartup::loginBackgroundFor).
        source: "image://myprovider/login:" + (ma.width / (ma.height - 1) === 1920 / 1080 ? "bk3.jpg" : "bk4_3.jpg")

        Label {
            id: lb_title
            objectName: "lb_title"
            text: ""
            color: "white"
            font.bold: true
            font.pointSize: 32
            wrapMode: Text.WordWrap
            anchors.top: parent.top
            anchors.topMargin: 30
            anchors.horizontalCenter: parent.horizontalCenter
            opacity: 0
            // The glow is made when the title first fades in, not at start-up.
            property Component glow: null
            layer.enabled: opacity > 0
            layer.effect: glow
            onOpacityChanged: {
                if (opacity > 0 && glow === null)
                    glow = Qt.createComponent("TitleGlow.qml");
            }
        }
    }

    AnimatedImage {
        id: back_gif
        objectName: "back_gif"
        anchors.fill: parent
        asynchronous: true
        visible: false
        source: ""
    }

    BusyIndicator {
        id: mybusy
        objectName: "mybusy"
        property string context: ""

        width: 120
        height: 120
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -100
        z: 5
        visible: false
        running: visible

        Rectangle {
            anchors.fill: parent
            anchors.margins: 20
            radius: width / 2
            color: "white"

            Text {
                anchors.centerIn: parent
                text: mybusy.context
                color: "green"
                font.family: PageScale.font_f
                font.pixelSize: 16
            }
        }
    }

    // Nothing can be clicked while a login is under way.
    MouseArea {
        anchors.fill: parent
        z: 5
        visible: mybusy.visible
        hoverEnabled: true
        onWheel: wheel.accepted = true
    }

    Rectangle {
        id: warining
        objectName: "warining"
        property string msg: "0"

        width: 350
        height: 80
        radius: 10
        color: "white"
        z: 6
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -100
        opacity: 0

        Image {
            id: warningIcon
            objectName: "warningIcon"
            // Hidden at start-up: read in the background once the login
            // screen is up, as the page area is.
            source: pageArea.active ? "qrc:/image/icon/timeout.png" : ""
            asynchronous: true
            width: 50
            height: 50
            anchors.top: parent.top
            anchors.topMargin: 5
            anchors.horizontalCenter: parent.horizontalCenter
            smooth: true
        }
        Text {
            anchors.top: warningIcon.bottom
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 10
            anchors.rightMargin: 10
            text: warining.msg
            color: "#333333"
            font.family: PageScale.font_f
            font.pixelSize: 16
            minimumPixelSize: 10
            fontSizeMode: Text.Fit
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    SequentialAnimation {
        id: warningAnimation
        NumberAnimation { target: warining; property: "opacity"; from: 0; to: 1; duration: 200 }
        PauseAnimation { duration: 1000 }
        NumberAnimation { target: warining; property: "opacity"; from: 1; to: 0; duration: 200 }
    }

    VNRect {
        id: login
        objectName: "login"
        property string textClr: "white"

        width: 380
        height: 350
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -100
        z: 4
        clr: "#1160BB"

        Text {
            id: t_localIp
            x: 20
            y: 40
            width: 80
            text: "IP"
            color: login.textClr
            font.family: PageScale.font_f
            font.pixelSize: 18
        }
        Text {
            id: t_sIp
            x: 20
            anchors.top: t_localIp.bottom
            anchors.topMargin: 40
            width: t_localIp.width
            text: ImApi.language("Server Ip")
            color: login.textClr
            font.family: PageScale.font_f
            font.pixelSize: 18
        }
        Text {
            id: t_user
            x: 20
            anchors.top: t_sIp.bottom
            anchors.topMargin: 40
            width: t_sIp.width
            text: ImApi.language("User Name")
            color: login.textClr
            font.family: PageScale.font_f
            font.pixelSize: 18
        }
        Text {
            id: t_password
            anchors.top: t_user.bottom
            anchors.topMargin: 40
            anchors.horizontalCenter: t_user.horizontalCenter
            width: t_user.width
            text: ImApi.language("Password")
            color: login.textClr
            font.family: PageScale.font_f
            font.pixelSize: 18
        }

        TextField {
            id: tf_localIp
            objectName: "tf_localIp"
            anchors.left: t_localIp.right
            anchors.leftMargin: 20
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.verticalCenter: t_localIp.verticalCenter
            placeholderText: ImApi.language("Input local IP")
            selectByMouse: true
        }
        TextField {
            id: tf_sIp
            objectName: "tf_sIp"
            anchors.left: t_sIp.right
            anchors.leftMargin: 20
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.verticalCenter: t_sIp.verticalCenter
            placeholderText: ImApi.language("Enter server IP or not")
            selectByMouse: true
        }
        TextField {
            id: tf_user
            objectName: "tf_user"
            anchors.left: t_user.right
            anchors.leftMargin: 20
            anchors.right: tf_sIp.right
            anchors.verticalCenter: t_user.verticalCenter
            placeholderText: ImApi.language("User Name")
            selectByMouse: true
        }
        TextField {
            id: tf_password
            objectName: "tf_password"
            anchors.right: tf_sIp.right
            width: tf_user.width
            anchors.verticalCenter: t_password.verticalCenter
            placeholderText: ImApi.language("Password")
            echoMode: TextInput.Password
            selectByMouse: true
        }

        RoundButton {
            id: rb_ok
            objectName: "rb_ok"
            width: 80
            radius: 10
            anchors.top: tf_password.bottom
            anchors.topMargin: 25
            anchors.right: rb_quit.left
            anchors.rightMargin: 20
            text: ImApi.language("OK")
            font.pixelSize: 15

            onClicked: {
                // The project that the login loads goes into the page area.
                ma.pages();
                mybusy.visible = true;
                ImApi.flgRemb = chb_remb.checked;
                var started = false;
                try {
                    started = ImApi.ServerLogin(tf_user.text, tf_password.text, tf_localIp.text, tf_sIp.text);
                } catch (e) {
                    // A login that cannot start must not leave the operator
                    // behind the input blocker of a frameless window.
                    console.log("ServerLogin:", e);
                }
                if (!started)
                    mybusy.visible = false;
            }

            Timer {
                id: timer1
                interval: 100
                onTriggered: ma.busyGo()
            }
        }
        RoundButton {
            id: rb_quit
            objectName: "rb_quit"
            width: 80
            radius: 10
            anchors.right: tf_password.right
            anchors.top: rb_ok.top
            text: ImApi.language("Exit")
            font.pixelSize: 15
            font.family: "微软雅黑"
            onClicked: Qt.quit()
        }

        CheckBox {
            id: chb_remb
            objectName: "chb_remb"
            anchors.left: t_user.left
            anchors.verticalCenter: rb_ok.verticalCenter
            leftPadding: 0
            checked: false
            text: ImApi.language("Remember")
            font.pixelSize: 15

            indicator: Rectangle {
                implicitWidth: 26
                implicitHeight: 26
                x: chb_remb.leftPadding
                y: parent.height / 2 - height / 2
                radius: 3
                border.color: chb_remb.down ? "#17a81a" : "#21be2b"

                Rectangle {
                    width: 14
                    height: 14
                    x: 6
                    y: 6
                    radius: 2
                    color: chb_remb.down ? "#17a81a" : "#21be2b"
                    visible: chb_remb.checked
                }
            }

            contentItem: Text {
                text: chb_remb.text
                font: chb_remb.font
                opacity: enabled ? 1.0 : 0.3
                color: login.textClr
                verticalAlignment: Text.AlignVCenter
                leftPadding: chb_remb.indicator.width + chb_remb.spacing
            }
        }
    }

    // The page area is made after the login screen's first frame, in the
    // background, so that the login screen does not wait for it. Whatever
    // needs it before that (a login, a project load) makes it at once. It is
    // named by its file, not written out here, so that its types and all the
    // types they use are only looked up once it starts being made.
    Loader {
        id: pageArea
        objectName: "pageArea"
        active: false
        asynchronous: true
        onActiveChanged: {
            if (active && String(source) === "")
                setSource("Panel.qml", { "objectName": "panel1", "visible": false, "x": 0, "dragProxy": followArea });
        }
        // Its place and size follow the window until a project fits it.
        onLoaded: {
            var panel = item;
            panel.width = Qt.binding(function () { return ma.width; });
            panel.height = Qt.binding(function () { return panel.width * 0.563; });
            panel.y = Qt.binding(function () { return (ma.height - panel.height) / 2; });
        }
    }

    // After the first frame: start making the page area.
    Connections {
        target: ma
        enabled: !pageArea.active
        function onFrameSwapped() { pageArea.active = true; }
    }

    ParallelAnimation {
        id: loginAnimation
        NumberAnimation { target: login; property: "opacity"; from: 1; to: 0; duration: 500 }
        NumberAnimation { target: panel1; property: "opacity"; from: 0; to: 1; duration: 500 }
        NumberAnimation { target: lb_title; property: "opacity"; from: 0; to: 1; duration: 500 }
    }

    // Every live preview on screen reloads its picture at each tick.
    Timer {
        id: mainTimer
        objectName: "mainTimer"
        interval: 50
        repeat: true
        running: true
    }

    Component {
        id: img_preview
        PreviewTile {
            property int r: 0
            property int c: 0

            x: c * followArea.width / followArea.pcol
            y: r * followArea.height / followArea.prow
            width: followArea.width / followArea.pcol
            height: followArea.height / followArea.prow
        }
    }

    // The picture that a signal carries while it is dragged onto a wall.
    Item {
        id: followArea
        objectName: "followArea"
        property int pcol: 1
        property int prow: 1
        property int signalIndex: 0
        property int signalType: 0
        property var imgArray: []

        visible: false
        z: 999
        width: PageScale.multiplierW * 200
        height: PageScale.multiplierH * 112

        Drag.supportedActions: Qt.MoveAction
        Drag.proposedAction: Qt.MoveAction
        Drag.hotSpot.x: width / 2
        Drag.hotSpot.y: height / 2

        function createImage(index, type) {
            signalIndex = index;
            signalType = type;
            Drag.mimeData = { "signalIndex": String(index), "signalType": String(type) };
            for (var i = 0; i < imgArray.length; i++)
                imgArray[i].destroy();
            imgArray = [];
            console.log("image", index, type);
            if (index < 0)
                return;
            var ips;
            if (type === 0) {
                ips = [ImApi.getSignalMsg(index).ip];
                prow = 1;
                pcol = 1;
            } else {
                var msg = ImApi.getMultiSignalMsg(index);
                ips = msg.ip === undefined ? [] : msg.ip;
                prow = WV.integer(msg.row);
                pcol = WV.integer(msg.col);
            }
            var tiles = [];
            for (var r = 0; r < prow; r++) {
                for (var c = 0; c < pcol; c++)
                    tiles.push(img_preview.createObject(followArea, { "ip": WV.text(ips[r * pcol + c]), "r": r, "c": c }));
            }
            imgArray = tiles;
        }
    }

    Connections {
        target: ImApi

        function onCallQmlCreateLogin(_Map) {
            // Only the keys present change the box; a project may leave any out.
            if (_Map.bkMode !== undefined)
                login.bkMode = WV.integer(_Map.bkMode);
            if (_Map.bkPic !== undefined)
                login.bkPic = WV.text(_Map.bkPic);
            if (_Map.egWidth !== undefined)
                login.egWidth = WV.integer(_Map.egWidth);
            if (_Map.egClr !== undefined)
                login.egClr = WV.text(_Map.egClr);
            if (_Map.trans !== undefined)
                login.trans = WV.integer(_Map.trans);
            if (_Map.clr !== undefined)
                login.clr = WV.text(_Map.clr);
            if (_Map.clr2 !== undefined)
                login.clr2 = WV.text(_Map.clr2);
            if (_Map.textClr !== undefined)
                login.textClr = WV.text(_Map.textClr);
            var pic = WV.text(_Map.LbkPic);
            if (pic !== "") {
                if (pic.substring(pic.lastIndexOf(".") + 1) === "gif") {
                    back_image.visible = false;
                    back_gif.source = "file:data/" + pic;
                    back_gif.visible = true;
                } else {
                    back_gif.visible = false;
                    back_image.source = "image://myprovider/pic:" + pic + "/" + Math.random();
                }
            }
        }

        function onCallQmlLastMsg(msgMap) {
            tf_localIp.text = WV.text(msgMap.localIp);
            tf_sIp.text = WV.text(msgMap.serverIp);
            if (msgMap.flgRemb) {
                tf_user.text = WV.text(msgMap.username);
                tf_password.text = WV.text(msgMap.password);
            }
            chb_remb.checked = !!msgMap.flgRemb;
        }

        function onCallDownProgress(percent) {
            mybusy.context = (percent * 100).toFixed(2) + "%";
        }

        function onCallLoginMsgError(msg) {
            mybusy.visible = false;
            warining.msg = WV.text(msg);
            sysTimeOut();
        }

        function onCallQmlLogin(flg) {
            console.log("==========================", flg);
            if (flg) {
                ma.pages();
                login.visible = false;
                panel1.visible = true;
                loginAnimation.restart();
                back_image.visible = false;
                back_gif.visible = false;
            } else {
                warining.msg = ImApi.language("Download resource failed, please reload!");
                sysTimeOut();
            }
            mybusy.visible = false;
        }

        function onCallQmlLoad(flg, sysEN) {
            // The pages of the project follow this signal.
            ma.pages();
            if (!flg) {
                warningAnimation.stop();
                warining.msg = ImApi.language("Download resource failed, please reload!");
                warining.opacity = 1;
                rb_ok.enabled = false;
            }
            mybusy.visible = false;
            console.log("onCallQmlLoad", sysEN);
            if (sysEN & 1)
                panel1.setPanelMenu(1);
            if (sysEN & 2)
                panel1.setPanelMenu(2);
            if (sysEN & 4)
                panel1.setPanelMenu(3);

            var size = ImApi.windowSize;
            var w = size.width;
            var h = size.height;
            if (!(w > 0 && h > 0)) {
                // Without a design size the pages take the window as it is.
                console.log("onCallQmlLoad: UISize missing or zero, using the screen size", w, h);
                w = ma.width;
                h = ma.height;
            }
            panel1.height = Math.min(ma.height, ma.width * h / w);
            panel1.width = Math.min(ma.width, ma.height * w / h);
            panel1.x = (ma.width - panel1.width) / 2;
            panel1.y = (ma.height - panel1.height) / 2;
            PageScale.multiplierH = panel1.height / h;
            PageScale.multiplierW = panel1.width / w;
            console.log("onCallQmlLoad", Screen.width, Screen.height, PageScale.multiplierW, PageScale.multiplierH,
                        size.width, size.height, panel1.width, panel1.height);
        }

        function onCallQmlInitPanel() {
            console.log("初始化.....");
            ma.pages().updatePagelist();
        }
    }

    onVisibilityChanged: console.log("onVisibilityChanged", visibility, width, height)

    Component.onCompleted: {
        // Project units to window pixels, from the screen until a project
        // loads (onCallQmlLoad sets them again).
        PageScale.multiplierW = Qt.binding(function () { return Screen.width / ImApi.windowSize.width; });
        PageScale.multiplierH = Qt.binding(function () { return Screen.height / ImApi.windowSize.height; });
        if (ImApi.system !== 0)
            ma.showFullScreen();
        if (ImApi.windowFlag === 1)
            ma.flags = Qt.Window;
        ImApi.LoadLocalfile();
        console.log("ImApi.system", ImApi.system);
    }
}
