import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.3
import Qt.labs.platform 1.1 as Platform
import Kova 1.0

// The signal tool dialog: a full-window overlay for one input signal with
// its live preview, the crop of the encoder's input, the caption the encoder
// burns in, KVM control of the source computer over the preview, markings
// drawn over the signal, and the file pane of the signal's file host.
Rectangle {
    id: root
    objectName: "cropDialog"

    property string ip: ""
    property string hostIp: ""
    property font _font: Qt.font({ family: "微软雅黑", pointSize: 14, weight: Font.Normal })
    property int pixWidth: 1920
    property int pixHeight: 1080
    property int pixCropWidth: 1920
    property int pixCropHeight: 1080
    property int pixCropX: 0
    property int pixCropY: 0

    anchors.fill: parent
    color: Qt.rgba(0, 0, 0, 0.3)
    visible: false

    // ---------------------------------------------------------------- interface

    function open() {
        bt_kvm.checked = false;
        bt_label.checked = false;
        ImApi.serverSetSignalSnapDip(ip, 1);
        ImApi.serverGetHostFileInfo(ip);
        closeAnimation.stop();
        openAnimation.start();
        root.visible = true;
    }

    function close() {
        openAnimation.stop();
        closeAnimation.start();
    }

    // The encoder's settings ("[venc]" answer); a key that is missing leaves
    // its field as it was.
    function refresh(_map) {
        function has(key) {
            return _map[key] !== undefined && _map[key] !== null;
        }
        function num(key, current) {
            var n = parseInt(_map[key], 10);
            return has(key) && !isNaN(n) ? n : current;
        }
        if (has("kChn0_VI_X")) tf_cropx.text = String(_map["kChn0_VI_X"]);
        if (has("kChn0_VI_Y")) tf_cropy.text = String(_map["kChn0_VI_Y"]);
        if (has("kChn0_VI_Width")) tf_cropw.text = String(_map["kChn0_VI_Width"]);
        if (has("kChn0_VI_Height")) tf_croph.text = String(_map["kChn0_VI_Height"]);
        pixCropX = num("kChn0_VI_X", pixCropX);
        pixCropY = num("kChn0_VI_Y", pixCropY);
        pixCropWidth = num("kChn0_VI_Width", pixCropWidth);
        pixCropHeight = num("kChn0_VI_Height", pixCropHeight);
        pixWidth = num("kChn0_VI_W", pixWidth);
        pixHeight = num("kChn0_VI_H", pixHeight);
        if (has("kChn0_Osd_Name")) tf_osdText.text = String(_map["kChn0_Osd_Name"]);
        if (has("kChn0_Osd_X")) tf_osdx.text = String(_map["kChn0_Osd_X"]);
        if (has("kChn0_Osd_Y")) tf_osdy.text = String(_map["kChn0_Osd_Y"]);
        if (has("kChn0_Osd_Size")) tf_osdw.text = String(_map["kChn0_Osd_Size"]);
        if (has("kChn0_Osd_Color")) col_font.color = _map["kChn0_Osd_Color"];
        if (has("kChn0_Osd_Enable")) _cb_osd_enable.checked = !(_map["kChn0_Osd_Enable"] == 0);
    }

    function refreshFileTree(parentId) {
        fileModel.clear();
        var list = ImApi.serverQueryHostFileInfo(ip, parentId);
        if (!list)
            return;
        for (var i = 0; i < list.length; i++) {
            fileModel.append({ "name": String(list[i].name), "n_id": String(list[i].id),
                               "n_type": Number(list[i].type), "n_pid": String(list[i].pid) });
        }
    }

    // ---------------------------------------------------------------- preview mouse

    // Source pixels of a preview point; the invokables cut the fractions.
    function sourceX(mx) { return mx * (pixWidth / signalView.width); }
    function sourceY(my) { return my * (pixHeight / signalView.height); }

    function previewPressed(mx, my, button) {
        if (bt_label.checked && shape_rect.checked) {
            label_rect.x = mx;
            label_rect.y = my;
            label_rect.width = 0;
            label_rect.height = 0;
            label_rect.border.color = pen_clr.color;
            label_rect.visible = true;
        }
        ImApi.serverInLabelStartPtEvent(ip, sourceX(mx), sourceY(my), cb_penSize.currentText, pen_clr.color);
        previewArea.old_mouse = Qt.point(mx, my);
        if (bt_kvm.checked) {
            previewArea.forceActiveFocus();
            var b = button === Qt.RightButton ? 2 : (button === Qt.MiddleButton ? 4 : 1);
            ImApi.serverKVMMouseEvent(ip, b, sourceX(mx), sourceY(my), 0);
        }
    }

    function previewMoved(mx, my) {
        if (bt_label.checked && shape_line.checked)
            ImApi.serverInLabelToPtEvent(ip, sourceX(mx), sourceY(my));
        if (bt_label.checked && shape_rect.checked) {
            // The band spans the press point and the pointer whichever way
            // it is dragged: a rectangle of negative size is not drawn.
            var p = previewArea.old_mouse;
            label_rect.x = Math.min(p.x, mx);
            label_rect.y = Math.min(p.y, my);
            label_rect.width = Math.abs(mx - p.x);
            label_rect.height = Math.abs(my - p.y);
        }
        if (bt_kvm.checked)
            ImApi.serverKVMMouseEvent(ip, 1, sourceX(mx), sourceY(my), 0);
    }

    function previewReleased(mx, my) {
        if (bt_label.checked && shape_rect.checked) {
            label_rect.visible = false;
            var p = previewArea.old_mouse;
            ImApi.serverInLabelRectEvent(ip, sourceX(p.x), sourceY(p.y), sourceX(mx - p.x), sourceY(my - p.y));
        }
        if (bt_kvm.checked)
            ImApi.serverKVMMouseEvent(ip, 0, sourceX(mx), sourceY(my), 0);
    }

    function previewDoubleClicked(mx, my, button) {
        if (!bt_kvm.checked || button !== Qt.LeftButton)
            return;
        var x = sourceX(mx), y = sourceY(my);
        ImApi.serverKVMMouseEvent(ip, 1, x, y, 0);
        ImApi.serverKVMMouseEvent(ip, 0, x, y, 0);
        ImApi.serverKVMMouseEvent(ip, 1, x, y, 0);
        ImApi.serverKVMMouseEvent(ip, 0, x, y, 0);
    }

    // ---------------------------------------------------------------- items

    // Takes every click that misses the dialog.
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        onWheel: wheel.accepted = true
    }

    Rectangle {
        id: dialog
        objectName: "dialog"
        anchors.centerIn: parent
        width: 1280 * PageScale.multiplierW
        height: 720 * PageScale.multiplierH
        color: "#cc052144"
        border.width: 2
        border.color: "#58C7EE"
        clip: true
        state: "min"

        readonly property real fullHeight: state === "max" ? root.height : 720 * PageScale.multiplierH

        states: [
            State {
                name: "min"
                PropertyChanges { target: dialog; width: 1280 * PageScale.multiplierW; height: 720 * PageScale.multiplierH }
            },
            State {
                name: "max"
                PropertyChanges { target: dialog; width: root.width; height: root.height }
            }
        ]
        transitions: Transition {
            NumberAnimation { properties: "width,height"; duration: 200; easing.type: Easing.OutCubic }
        }

        ColumnLayout {
            anchors.fill: parent
            anchors.leftMargin: 30
            anchors.rightMargin: 30
            anchors.topMargin: 20
            anchors.bottomMargin: 10
            spacing: 10

            // Tool bar.
            Row {
                Layout.fillWidth: true
                Layout.preferredHeight: 30
                spacing: 10

                VNCropIconButton {
                    id: bt_crop
                    objectName: "bt_crop"
                    anchors.verticalCenter: parent.verticalCenter
                    idleSource: "qrc:/image/icon/icon_crop_on.png"
                    activeSource: "qrc:/image/icon/icon_crop.png"
                    onClicked: {
                        crop_rect.visible = true;
                        menu_bar.currentIndex = 0;
                        crop_dialog.open();
                    }
                }
                VNCropIconButton {
                    id: bt_osd
                    objectName: "bt_osd"
                    anchors.verticalCenter: parent.verticalCenter
                    idleSource: "qrc:/image/icon/icon_osd_on.png"
                    activeSource: "qrc:/image/icon/icon_osd.png"
                    onClicked: {
                        crop_rect.visible = false;
                        menu_bar.currentIndex = 1;
                        osd_dialog.open();
                    }
                }
                VNCropIconButton {
                    id: bt_label
                    objectName: "bt_label"
                    anchors.verticalCenter: parent.verticalCenter
                    checkable: true
                    idleSource: "qrc:/image/icon/icon_pen_on.png"
                    activeSource: "qrc:/image/icon/icon_pen.png"
                    onClicked: {
                        ImApi.serverInLabelStartEvent(root.ip);
                        menu_bar.currentIndex = 4;
                        crop_rect.visible = false;
                        dialog.state = checked ? "max" : "min";
                        ImApi.serverSetSignalSnapDip(root.ip, checked ? 2 : 1);
                    }
                }
                VNCropIconButton {
                    id: bt_kvm
                    objectName: "bt_kvm"
                    anchors.verticalCenter: parent.verticalCenter
                    checkable: true
                    idleSource: "qrc:/image/icon/icon_kvm_on.png"
                    activeSource: "qrc:/image/icon/icon_kvm.png"
                    onClicked: {
                        crop_rect.visible = false;
                        menu_bar.currentIndex = 1;
                        dialog.state = checked ? "max" : "min";
                        ImApi.serverSetSignalSnapDip(root.ip, checked ? 2 : 1);
                    }
                }
                VNCropIconButton {
                    id: bt_cycle
                    objectName: "bt_cycle"
                    anchors.verticalCenter: parent.verticalCenter
                    checkable: true
                    visible: false
                    text: "文件目录"
                    idleSource: "qrc:/image/icon/icon_info_on.png"
                    activeSource: "qrc:/image/icon/icon_info.png"
                    onClicked: {
                        crop_rect.visible = false;
                        menu_bar.currentIndex = 1;
                        root.refreshFileTree("0");
                    }
                }
            }

            // File pane and preview.
            RowLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: 4

                ListView {
                    id: fileTree
                    objectName: "fileTree"
                    Layout.preferredWidth: 200
                    Layout.fillHeight: true
                    visible: bt_cycle.checked
                    clip: true
                    model: ListModel {
                        id: fileModel
                        ListElement { name: "测试"; n_id: "0"; n_pid: "0"; n_type: 0 }
                    }
                    delegate: Rectangle {
                        width: fileTree.width
                        height: 30
                        color: ListView.isCurrentItem ? "#221490F3" : "transparent"

                        Image {
                            id: fileIcon
                            x: 2
                            width: 20
                            height: 20
                            anchors.verticalCenter: parent.verticalCenter
                            source: {
                                var icons = ["file_info", "file_pic", "file_video", "file_ppt", "file_web", "file_exe"];
                                return n_type >= 0 && n_type < icons.length ? "qrc:/image/icon/" + icons[n_type] + ".png" : "";
                            }
                        }
                        Text {
                            anchors.left: fileIcon.right
                            anchors.leftMargin: 4
                            anchors.verticalCenter: parent.verticalCenter
                            text: name
                            font.family: "微软雅黑"
                            font.pixelSize: index === 0 ? 15 : 13
                            font.bold: index === 0
                            color: index === 0 ? "#71F4F8" : "white"
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: {
                                fileTree.currentIndex = index;
                                if (n_type === 0) {
                                    root.refreshFileTree(index === 0 ? n_pid : n_id);
                                } else if (n_type >= 1 && n_type <= 5) {
                                    // A program has no page of its own: the pages stay as they are.
                                    if (n_type < menu_bar.count)
                                        menu_bar.currentIndex = n_type;
                                    ImApi.serverControlHostFile(n_type, n_id, "open", root.hostIp);
                                }
                            }
                        }
                    }
                }

                Image {
                    id: signalView
                    objectName: "signalView"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    cache: false
                    fillMode: Image.Stretch

                    function refresh() {
                        source = "";
                        source = "image://myprovider/ip:" + root.ip + "/" + Math.random();
                    }

                    Rectangle {
                        id: crop_rect
                        objectName: "crop_rect"
                        visible: false
                        color: "transparent"
                        border.width: 2
                        border.color: "red"
                        x: (Number(tf_cropx.text) - root.pixCropX) * signalView.width / root.pixCropWidth
                        y: (Number(tf_cropy.text) - root.pixCropY) * signalView.height / root.pixCropHeight
                        width: Number(tf_cropw.text) * signalView.width / root.pixCropWidth
                        height: Number(tf_croph.text) * signalView.height / root.pixCropHeight
                    }

                    Rectangle {
                        id: label_rect
                        objectName: "label_rect"
                        visible: false
                        color: "transparent"
                        border.width: 1
                        border.color: "red"
                    }

                    MouseArea {
                        id: previewArea
                        objectName: "previewArea"
                        property point old_mouse: Qt.point(0, 0)
                        anchors.fill: parent
                        visible: bt_kvm.checked || bt_label.checked
                        acceptedButtons: Qt.LeftButton | Qt.RightButton | Qt.MiddleButton
                        onPressed: root.previewPressed(mouse.x, mouse.y, mouse.button)
                        onPositionChanged: {
                            if (pressed)
                                root.previewMoved(mouse.x, mouse.y);
                        }
                        onReleased: root.previewReleased(mouse.x, mouse.y)
                        onDoubleClicked: root.previewDoubleClicked(mouse.x, mouse.y, mouse.button)
                        Keys.onPressed: {
                            if (bt_kvm.checked) {
                                ImApi.serverKVMKeyEvent(root.ip, event.key, event.modifiers);
                                event.accepted = true;
                            }
                        }
                        Keys.onReleased: {
                            if (bt_kvm.checked) {
                                ImApi.serverKVMKeyReleasedEvent(root.ip);
                                event.accepted = true;
                            }
                        }
                    }
                }
            }

            // Menu bar: one page per tool.
            SwipeView {
                id: menu_bar
                objectName: "menu_bar"
                Layout.fillWidth: true
                Layout.preferredHeight: 30
                clip: true
                interactive: true

                Item {
                    Row {
                        anchors.centerIn: parent
                        spacing: 4
                        LButton {
                            id: bt_ok
                            objectName: "bt_ok"
                            width: 70; height: 25; font.pixelSize: 15
                            text: ImApi.language("Apply")
                            onClicked: ImApi.serverCropSignal(root.ip, tf_cropx.text, tf_cropy.text, tf_cropw.text, tf_croph.text)
                        }
                        LButton {
                            objectName: "bt_restore"
                            width: 70; height: 25; font.pixelSize: 15
                            text: ImApi.language("Restore")
                            onClicked: ImApi.serverCropSignal(root.ip, 0, 0, root.pixWidth, root.pixHeight)
                        }
                        LButton {
                            id: bt_cancle
                            objectName: "bt_cancle"
                            width: 70; height: 25; font.pixelSize: 15
                            text: ImApi.language("Cancel")
                            onClicked: root.close()
                        }
                    }
                }
                Item {
                    Row {
                        anchors.centerIn: parent
                        spacing: 4
                        LButton {
                            width: 70; height: 25; font.pixelSize: 15
                            text: ImApi.language("Cancel")
                            onClicked: root.close()
                        }
                    }
                }
                Item {
                    Row {
                        anchors.centerIn: parent
                        spacing: 4
                        Repeater {
                            model: [["Play", "play"], ["Pause", "pause"], ["Forward", "forward"], ["Back", "back"],
                                    ["Vol+", "vol+"], ["Vol-", "vol-"], ["Mute", "mute"]]
                            LButton {
                                width: 70; height: 25; font.pixelSize: 15
                                text: ImApi.language(modelData[0])
                                onClicked: root.controlSelectedFile(modelData[1])
                            }
                        }
                        LButton {
                            width: 70; height: 25; font.pixelSize: 15
                            text: ImApi.language("Cancel")
                            onClicked: root.close()
                        }
                    }
                }
                Item {
                    Row {
                        anchors.centerIn: parent
                        spacing: 4
                        LButton {
                            width: 70; height: 25; font.pixelSize: 15
                            text: ImApi.language("Previous")
                            onClicked: root.controlSelectedFile("previous")
                        }
                        LButton {
                            width: 70; height: 25; font.pixelSize: 15
                            text: ImApi.language("Next")
                            onClicked: root.controlSelectedFile("next")
                        }
                        LButton {
                            width: 70; height: 25; font.pixelSize: 15
                            text: ImApi.language("Cancel")
                            onClicked: root.close()
                        }
                    }
                }
                Item {
                    ButtonGroup {
                        id: shape
                        exclusive: true
                        buttons: [shape_line, shape_rect]
                    }
                    VNCropIconButton {
                        id: shape_line
                        objectName: "shape_line"
                        x: 10
                        anchors.verticalCenter: parent.verticalCenter
                        checkable: true
                        checked: true
                        idleSource: "qrc:/image/icon/icon_line_on.png"
                        activeSource: "qrc:/image/icon/icon_line.png"
                    }
                    Row {
                        anchors.centerIn: parent
                        spacing: 4
                        VNCropIconButton {
                            id: shape_rect
                            objectName: "shape_rect"
                            anchors.verticalCenter: parent.verticalCenter
                            checkable: true
                            idleSource: "qrc:/image/icon/icon_rect_on.png"
                            activeSource: "qrc:/image/icon/icon_rect.png"
                        }
                        Rectangle {
                            id: pen_clr
                            objectName: "pen_clr"
                            width: 25
                            height: 25
                            anchors.verticalCenter: parent.verticalCenter
                            color: "#ff0000"
                            border.width: 1
                            border.color: "#58c7ee"
                            MouseArea {
                                anchors.fill: parent
                                onClicked: root.pickColour(pen_clr)
                            }
                        }
                        LComboBox {
                            id: cb_penSize
                            objectName: "cb_penSize"
                            width: 80
                            height: 25
                            model: ["4", "6", "8", "10", "12", "14"]
                            currentIndex: 0
                            backColor: "#502CAFEA"
                            backBordColor: "#12BBD0"
                            fontColor: "white"
                        }
                        VNCropIconButton {
                            id: shape_clear
                            objectName: "shape_clear"
                            anchors.verticalCenter: parent.verticalCenter
                            idleSource: "qrc:/image/icon/icon_del_on.png"
                            activeSource: "qrc:/image/icon/icon_del.png"
                            onClicked: ImApi.serverInLabelClearEvent(root.ip)
                        }
                        LButton {
                            width: 70; height: 25; font.pixelSize: 15
                            text: ImApi.language("Cancel")
                            onClicked: root.close()
                        }
                    }
                }
            }
        }
    }

    function controlSelectedFile(cmd) {
        var entry = fileTree.currentIndex >= 0 && fileTree.currentIndex < fileModel.count
                ? fileModel.get(fileTree.currentIndex) : null;
        if (entry)
            ImApi.serverControlHostFile(entry.n_type, entry.n_id, cmd, root.hostIp);
    }

    function pickColour(swatch) {
        colorDialog._obj = swatch;
        colorDialog.color = swatch.color;
        colorDialog.open();
    }

    // The preview is fetched only while the dialog is shown: each request
    // keeps the signal's receiver in its group.
    Connections {
        target: mainTimer
        enabled: root.visible
        function onTriggered() { signalView.refresh(); }
    }

    // ---------------------------------------------------------------- dialogs

    MyDialog {
        id: error_dialog
        objectName: "error_dialog"
        visible: false
        z: root.z + 1
        title: ImApi.language("Warning")
        content: ImApi.language("The argument is not legal!")
        onClicks: error_dialog.close()
    }

    MyDialogCustom {
        id: crop_dialog
        objectName: "crop_dialog"
        visible: false
        z: root.z + 1
        title: ImApi.language("Crop")
        content: Item {
            Row {
                anchors.centerIn: parent
                spacing: 5
                Text { text: "x:"; color: "white"; font: root._font; anchors.verticalCenter: parent.verticalCenter }
                VNCropField { id: tf_cropx; objectName: "tf_cropx" }
                Text { text: "y:"; color: "white"; font: root._font; anchors.verticalCenter: parent.verticalCenter }
                VNCropField { id: tf_cropy; objectName: "tf_cropy" }
                Text { text: "w:"; color: "white"; font: root._font; anchors.verticalCenter: parent.verticalCenter }
                VNCropField { id: tf_cropw; objectName: "tf_cropw" }
                Text { text: "h:"; color: "white"; font: root._font; anchors.verticalCenter: parent.verticalCenter }
                VNCropField { id: tf_croph; objectName: "tf_croph" }
            }
        }
        onClicks: {
            if (bt === "OK") {
                var x = Number(tf_cropx.text), y = Number(tf_cropy.text);
                var w = Number(tf_cropw.text), h = Number(tf_croph.text);
                if (w % 2 !== 0 || h % 2 !== 0) {
                    error_dialog.content = ImApi.language("Width and high must be an even number!");
                    error_dialog.open();
                }
                if (x + w > root.pixWidth || y + h > root.pixHeight) {
                    error_dialog.content = ImApi.language("Parameter exceeds the maximum range!");
                    error_dialog.open();
                }
            }
            crop_dialog.close();
        }
    }

    MyDialogCustom {
        id: osd_dialog
        objectName: "caption_dialog"
        visible: false
        z: root.z + 1
        title: "OSD"
        content: Item {
            Column {
                anchors.centerIn: parent
                spacing: 20
                Row {
                    spacing: 5
                    VNCropField {
                        id: tf_osdText
                        objectName: "tf_osdText"
                        width: 250
                        digitsOnly: false
                        text: "测试"
                    }
                    Rectangle {
                        id: col_font
                        objectName: "col_font"
                        width: 25
                        height: 25
                        color: "#ff0000"
                        MouseArea {
                            anchors.fill: parent
                            onClicked: root.pickColour(col_font)
                        }
                    }
                }
                Row {
                    spacing: 5
                    Text { text: "x:"; color: "#71F4F8"; font: root._font; anchors.verticalCenter: parent.verticalCenter }
                    VNCropField { id: tf_osdx; objectName: "tf_osdx"; text: "0" }
                    Text { text: "y:"; color: "#71F4F8"; font: root._font; anchors.verticalCenter: parent.verticalCenter }
                    VNCropField { id: tf_osdy; objectName: "tf_osdy"; text: "0" }
                    Text {
                        text: ImApi.language("font-size") + ":"
                        color: "#71F4F8"
                        font: root._font
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    VNCropField { id: tf_osdw; objectName: "tf_osdw"; text: "60" }
                }
                CheckBox {
                    id: _cb_osd_enable
                    objectName: "_cb_osd_enable"
                    text: ImApi.language("Enable OSD") + ":"
                    checked: true
                    font.pixelSize: 16
                    indicator: Rectangle {
                        implicitWidth: 20
                        implicitHeight: 20
                        x: _cb_osd_enable.leftPadding
                        y: parent.height / 2 - height / 2
                        radius: 3
                        color: "transparent"
                        border.color: _cb_osd_enable.checked ? "#13F83A" : "#9058c7ee"
                        Rectangle {
                            width: 10
                            height: 10
                            anchors.centerIn: parent
                            radius: 2
                            color: "#17a81a"
                            visible: _cb_osd_enable.checked
                        }
                    }
                    contentItem: Text {
                        text: _cb_osd_enable.text
                        font: _cb_osd_enable.font
                        color: "#71F4F8"
                        opacity: _cb_osd_enable.enabled ? 1.0 : 0.3
                        verticalAlignment: Text.AlignVCenter
                        leftPadding: _cb_osd_enable.indicator.width + _cb_osd_enable.spacing
                    }
                }
            }
        }
        onClicks: {
            if (bt === "OK") {
                ImApi.ServerSetInNodeOSD({ "str": tf_osdText.text, "x": tf_osdx.text, "y": tf_osdy.text,
                                           "font_size": tf_osdw.text, "font_col": col_font.color,
                                           "ip": root.ip, "enable": _cb_osd_enable.checked });
            }
            osd_dialog.close();
        }
    }

    Platform.ColorDialog {
        id: colorDialog
        property var _obj: null
        title: "选择颜色"
        color: "#AAAAAA"
        onAccepted: {
            if (_obj)
                _obj.color = color;
        }
    }

    // ---------------------------------------------------------------- animations

    ParallelAnimation {
        id: openAnimation
        NumberAnimation { target: root; property: "opacity"; from: 0; to: 1; duration: 300; easing.type: Easing.OutCubic }
        NumberAnimation { target: dialog; property: "height"; from: 0; to: dialog.fullHeight; duration: 300; easing.type: Easing.OutCubic }
    }

    ParallelAnimation {
        id: closeAnimation
        NumberAnimation { target: root; property: "opacity"; from: 1; to: 0; duration: 300; easing.type: Easing.OutCubic }
        NumberAnimation { target: dialog; property: "height"; from: dialog.fullHeight; to: 0; duration: 300; easing.type: Easing.OutCubic }
        // Only a close that ran to its end; open() stopping it must not hide.
        onFinished: {
            dialog.state = "min";
            ImApi.serverSetSignalSnapDip(root.ip, 1);
            root.visible = false;
        }
    }

    // The overlay covers the whole window whatever item declared it.
    Component.onCompleted: {
        var top = root.parent;
        while (top && top.parent)
            top = top.parent;
        if (top)
            root.parent = top;
    }
}
