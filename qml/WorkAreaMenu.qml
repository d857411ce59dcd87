import QtQuick 2.12
import QtQuick.Controls 2.12

// The system menu at the work area's top right corner: the menu button,
// whose two outer rings turn for ever, one each way, folds out the strip of
// system buttons (change user, minimise, exit) that the project enables.
Item {
    id: root

    // How far the work area stands below the window's top, and the dialogs
    // the menu's buttons open. The menu fills the work area.
    property real topOffset: 0
    property WorkAreaDialogs dialogs

    // Enables a system button: 1 exit, 2 minimise, 3 change user.
    function setPanelMenu(index) {
        console.log("setPanelMenu", index);
        if (index === 1)
            p_menu.btExitEn = true;
        else if (index === 2)
            p_menu.btMinEn = true;
        else if (index === 3)
            p_menu.btUserEn = true;
    }

    // Folds the menu away, as it is at start (at a logout).
    function fold() {
        if (!bt_menu.checked)
            return;
        bt_menu.checked = false;
        toggleMenu(false);
    }

    function toggleMenu(open) {
        if (open) {
            amt_close.stop();
            p_menu.visible = true;
            bt_menu.opacity = 1;
            t1.scale = 1.3;
            amt_open.start();
        } else {
            amt_open.stop();
            bt_menu.opacity = 0.5;
            t1.scale = 1;
            amt_close.start();
        }
    }

    // The menu button at the window's top right corner; its two outer
    // rings turn for ever, one each way.
    Button {
        id: bt_menu
        objectName: "bt_menu"
        x: root.width - 52
        y: -root.topOffset
        width: 52
        height: 52
        z: 5
        checkable: true
        opacity: 0.5
        Behavior on opacity { NumberAnimation { duration: 200 } }
        background: Item {
            Image { id: t3; objectName: "t3"; anchors.fill: parent; source: "qrc:/image/img/t131.png" }
            Image {
                id: t1
                objectName: "t1"
                anchors.fill: parent
                source: "qrc:/image/img/t11.png"
                RotationAnimation on rotation { from: 0; to: 360; duration: 10000; loops: Animation.Infinite; direction: RotationAnimation.Clockwise }
            }
            Image {
                id: t2
                objectName: "t2"
                anchors.fill: parent
                source: "qrc:/image/img/t12.png"
                RotationAnimation on rotation { from: 360; to: 0; duration: 10000; loops: Animation.Infinite; direction: RotationAnimation.Counterclockwise }
            }
        }
        onClicked: root.toggleMenu(checked)
    }

    PanelMenu {
        id: p_menu
        objectName: "p_menu"
        visible: false
        anchors.right: bt_menu.left
        anchors.verticalCenter: bt_menu.verticalCenter
        width: 0
        height: 35
        z: 4
        clip: true
        onBt_click: {
            if (btName === "bt_user")
                root.dialogs.logoutDialog.open();
        }
        onBt_exit_click: root.dialogs.exitDialog.open()
        onBt_clear_click: root.dialogs.clearDialog.open()
    }

    ParallelAnimation {
        id: amt_open
        NumberAnimation { target: p_menu; property: "width"; from: 0; to: 130; duration: 300; easing.type: Easing.OutCubic }
        NumberAnimation { target: p_menu; property: "opacity"; from: 0; to: 1; duration: 200; easing.type: Easing.OutCubic }
    }
    SequentialAnimation {
        id: amt_close
        ParallelAnimation {
            NumberAnimation { target: p_menu; property: "width"; from: 130; to: 0; duration: 300; easing.type: Easing.OutCubic }
            NumberAnimation { target: p_menu; property: "opacity"; from: 1; to: 0; duration: 200; easing.type: Easing.OutCubic }
        }
        ScriptAction { script: p_menu.visible = false }
    }
}
