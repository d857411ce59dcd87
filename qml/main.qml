import QtQuick 2.7
import QtQuick.Controls 2.2
import QtQuick.Window 2.3
import Kova 1.0
import "WidgetValues.js" as WV

// The main window: the login screen (LoginScreen) over its background, then
// the page area (PageHost), with the busy sign, the warning box and the
// picture a dragged signal carries (DragProxy). It covers the screen without
// a frame unless the settings ask for a framed window.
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

    // Called by the logout dialog of the page area once the settings are
    // saved. The core ends the last operator's controls and meters and gives
    // the login screen its remembered values again; nothing of the page area
    // stays on screen.
    function logOut() {
        ImApi.ServerLogout();
        login.visible = true;
        login.opacity = 1;
        // The page area is cleared where there is one; none is made for it.
        if (panel1) {
            panel1.clear();
            panel1.visible = false;
        }
        if (String(back_gif.source) !== "")
            back_gif.visible = true;
        else
            back_image.visible = true;
    }

    // The page area, made at once when it is not there yet.
    function pages() {
        return pageArea.make();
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
            // Anchored by id, here and below: while a window is taken apart
            // after the garbage collector let go of it, `parent` reads as
            // undefined and an anchor to it throws.
            anchors.top: back_image.top
            anchors.topMargin: 30
            anchors.horizontalCenter: back_image.horizontalCenter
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
            anchors.top: warining.top
            anchors.topMargin: 5
            anchors.horizontalCenter: warining.horizontalCenter
            smooth: true
        }
        Text {
            anchors.top: warningIcon.bottom
            anchors.bottom: warining.bottom
            anchors.left: warining.left
            anchors.right: warining.right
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

    LoginScreen {
        id: login
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -100
        z: 4
        // The project that the login loads goes into the page area.
        onLoginStarting: {
            ma.pages();
            mybusy.visible = true;
        }
        onLoginNotStarted: mybusy.visible = false
    }

    PageHost {
        id: pageArea
        objectName: "pageArea"
        area: ma.contentItem
        dragProxy: followArea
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
    PreviewTimer {
        id: mainTimer
        objectName: "mainTimer"
        running: true
    }

    DragProxy {
        id: followArea
        objectName: "followArea"
        z: 999
    }

    Connections {
        target: ImApi

        // The project's login background (the box's own style is the login
        // screen's).
        function onCallQmlCreateLogin(_Map) {
            var pic = WV.text(_Map.LbkPic);
            if (pic !== "") {
                if (pic.substring(pic.lastIndexOf(".") + 1) === "gif") {
                    back_image.visible = false;
                    back_gif.source = "pack:" + encodeURIComponent(pic);
                    back_gif.visible = true;
                } else {
                    back_gif.visible = false;
                    back_image.source = "image://myprovider/pic:" + pic + "/" + Math.random();
                }
            }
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

        // The page area fits itself to the project (PageHost).
        function onCallQmlLoad(flg, sysEN) {
            if (!flg) {
                warningAnimation.stop();
                warining.msg = ImApi.language("Download resource failed, please reload!");
                warining.opacity = 1;
                login.okEnabled = false;
            }
            mybusy.visible = false;
            console.log("onCallQmlLoad", sysEN);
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
