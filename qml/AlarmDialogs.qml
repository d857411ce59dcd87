import QtQuick 2.12

// The audio and video alarm dialogs: the core object reports an alarm with
// the minutes until it is raised again, the operator confirms or cancels it
// and picks the next alarm's minutes; a reported end of the alarm hides its
// dialog.
Item {
    id: root

    readonly property var nextAlarmMinutes: ["0", "1", "5", "10", "15", "30", "60", "120"]

    function comboIndexOf(value) {
        for (var i = 0; i < nextAlarmMinutes.length; i++) {
            if (nextAlarmMinutes[i] == String(value))
                return i;
        }
        return -1;
    }

    // How far an alarm that opens while the other is open stands from it,
    // its top left corner from the other's: the earlier one's frame and
    // title show above and left of it.
    readonly property point shiftOverOther: Qt.point(60, 80)

    // An alarm opens above the other one when that is still open, and
    // stands aside from it, so that the operator sees both.
    function show(dialog, other) {
        if (other.visible) {
            other.z = 0;
            dialog.z = 1;
            dialog.panelShift = Qt.point(other.panelShift.x + shiftOverOther.x + (dialog.cWidth - other.cWidth) / 2,
                                         other.panelShift.y + shiftOverOther.y + (dialog.cHeight - other.cHeight) / 2);
        } else if (!dialog.visible) {
            dialog.z = 0;
            dialog.panelShift = Qt.point(0, 0);
        }
        // Shown even while an earlier opening still runs.
        dialog.visible = true;
        dialog.open();
    }

    function audioAnswered(select) {
        ImApi.serverAudioEvent(audio_event_select.eventID, select, Number(cb_next_time.currentText));
        audio_event_select.visible = false;
    }

    function videoAnswered() {
        ImApi.serverVideoEvent(video_event_select.eventName, Number(cb_next_time_video.currentText),
                               video_event_select.ip, video_event_select.port);
        video_event_select.visible = false;
    }

    // The work area shows only while an operator is logged in; an alarm
    // that comes while none is opens nothing.
    Connections {
        target: ImApi
        enabled: root.visible

        function onCallQmlAudioEvent(eventName, eventID, nextTime) {
            audio_event_select.eventID = eventID;
            audio_event_select.eventName = eventName;
            root.show(audio_event_select, video_event_select);
            var i = root.comboIndexOf(nextTime);
            if (i >= 0)
                cb_next_time.currentIndex = i;
        }
        function onCallQmlVideoEvent(eventName, nextTime, ip, port) {
            console.log("callQmlVideoEvent", eventName);
            video_event_select.eventName = eventName;
            root.show(video_event_select, audio_event_select);
            video_event_select.ip = ip;
            video_event_select.port = port;
            var i = root.comboIndexOf(nextTime);
            if (i >= 0)
                cb_next_time_video.currentIndex = i;
        }
        function onCallQmlEventOver(cmd) {
            if (cmd === "ActiveAudio")
                audio_event_select.visible = false;
            else if (cmd === "ActiveInput")
                video_event_select.visible = false;
        }
    }

    MyDialogCustom {
        id: audio_event_select
        objectName: "audio_event_select"
        property string eventName: ""
        property string eventID: ""
        visible: false
        cWidth: 520
        cHeight: 330
        title: "Warning"
        content: Item {
            AlarmMessage {
                objectName: "audio_event_name"
                anchors.fill: parent
                text: audio_event_select.eventName
            }
        }
        buttonItem: Item {
            Text {
                id: lb_next
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: "下一次报警（分钟）:"
                color: "#71F4F8"
                font.pixelSize: 15
            }
            LComboBox {
                id: cb_next_time
                objectName: "cb_next_time"
                anchors.left: lb_next.right
                anchors.leftMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                width: 60
                height: parent.height - 5
                model: root.nextAlarmMinutes
                fontColor: "white"
                backBordColor: "#12BBD0"
                backColor: "#502CAFEA"
            }
            LButton {
                id: bt_cancle
                objectName: "bt_cancle"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 70
                height: parent.height - 5
                text: ImApi.language("Cancel")
                font.pixelSize: 15
                onClicked: root.audioAnswered(false)
            }
            LButton {
                id: bt_ok
                objectName: "bt_ok"
                anchors.right: bt_cancle.left
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                width: 70
                height: parent.height - 5
                text: ImApi.language("OK")
                font.pixelSize: 15
                onClicked: root.audioAnswered(true)
            }
        }
    }

    MyDialogCustom {
        id: video_event_select
        objectName: "video_event_select"
        property string eventName: ""
        property string ip: ""
        property int port: 0
        visible: false
        cWidth: 460
        cHeight: 330
        title: "Warning"
        content: Item {
            AlarmMessage {
                objectName: "video_event_name"
                anchors.fill: parent
                text: video_event_select.eventName + "视频信号掉线请检查连接设备状态！"
            }
        }
        buttonItem: Item {
            Text {
                id: lb_next_video
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: "下一次报警（分钟）:"
                color: "#71F4F8"
                font.pixelSize: 15
            }
            LComboBox {
                id: cb_next_time_video
                objectName: "cb_next_time_video"
                anchors.left: lb_next_video.right
                anchors.leftMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                width: 60
                height: parent.height - 5
                model: root.nextAlarmMinutes
                fontColor: "white"
                backBordColor: "#12BBD0"
                backColor: "#502CAFEA"
            }
            LButton {
                id: bt_video_ok
                objectName: "bt_video_ok"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 70
                height: parent.height - 5
                text: ImApi.language("OK")
                font.pixelSize: 15
                onClicked: root.videoAnswered()
            }
        }
    }
}
