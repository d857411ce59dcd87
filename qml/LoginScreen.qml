import QtQuick 2.7
import QtQuick.Controls 2.2
import Kova 1.0
import "WidgetValues.js" as WV

// The login box: the local and the server address, the account, "Remember",
// OK and Exit. OK starts a login with what is typed; the project's login
// style and the last login's fields come from the core object.
VNRect {
    id: login
    objectName: "login"
    property string textClr: "white"
    // False after a failed download: a new login needs a restart.
    property alias okEnabled: rb_ok.enabled
    // Why the last login ended, as the core told it; shown until the next
    // attempt, so that it is still there after the warning box has gone.
    property string reason: ""

    // Just before a login starts: the page area must be there for the
    // project it loads.
    signal loginStarting()
    // The login did not start (the core refused it or threw).
    signal loginNotStarted()

    width: 380
    height: 350
    clr: "#1160BB"

    function submit() {
        login.reason = "";
        login.loginStarting();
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
            login.loginNotStarted();
    }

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
        anchors.right: login.right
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
        anchors.right: login.right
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
        onClicked: login.submit()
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

    Text {
        id: t_reason
        objectName: "t_reason"
        anchors.top: rb_ok.bottom
        anchors.topMargin: 4
        anchors.bottom: login.bottom
        anchors.bottomMargin: 4
        anchors.left: t_user.left
        anchors.right: tf_password.right
        text: login.reason
        visible: login.reason !== ""
        color: login.textClr
        font.family: PageScale.font_f
        font.pixelSize: 14
        minimumPixelSize: 9
        fontSizeMode: Text.Fit
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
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

    Connections {
        target: ImApi

        // The project's style of the box: only the keys present change it;
        // a project may leave any out.
        function onCallQmlCreateLogin(_Map) {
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
        }

        // Only a message that ends a login is its reason: a notice that
        // comes with the pages (what a project left out) is not, and must
        // not greet the next operator after a logout.
        function onCallLoginMsgError(msg) {
            if (login.visible)
                login.reason = WV.text(msg);
        }

        // No project in time: the same message as the warning box, kept
        // like every other reason.
        function onCallQmlLogin(flg) {
            login.reason = flg ? "" : ImApi.language("Download resource failed, please reload!");
        }

        function onCallQmlLastMsg(msgMap) {
            tf_localIp.text = WV.text(msgMap.localIp);
            tf_sIp.text = WV.text(msgMap.serverIp);
            if (msgMap.flgRemb) {
                tf_user.text = WV.text(msgMap.username);
                tf_password.text = WV.text(msgMap.password);
            } else {
                // After a logout the last operator's password must not log
                // anyone in again.
                tf_password.text = "";
            }
            chb_remb.checked = !!msgMap.flgRemb;
        }
    }
}
