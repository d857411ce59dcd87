import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.3
import Qt.labs.platform 1.1 as Platform
import Kova 1.0

// The signal tool dialog: a full-window overlay for one input signal with
// its live preview, the crop of the encoder's input, the caption the encoder
// burns in, KVM control of the source computer over the preview, markings
// drawn over the signal, and the file pane of the signal's file host.
// This file holds the frame, the tool buttons that switch between the tools,
// the preview with the mouse and keys over it, and the settings from the
// encoder; each tool's page of the menu bar and each tool's dialog is a file
// of its own (CropTool*.qml, CropFieldsDialog, CropCaptionDialog,
// CropFileTree).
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
        if (!placement.mayShow())
            return;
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
        if (has("kChn0_VI_X")) crop_dialog.cropX = String(_map["kChn0_VI_X"]);
        if (has("kChn0_VI_Y")) crop_dialog.cropY = String(_map["kChn0_VI_Y"]);
        if (has("kChn0_VI_Width")) crop_dialog.cropW = String(_map["kChn0_VI_Width"]);
        if (has("kChn0_VI_Height")) crop_dialog.cropH = String(_map["kChn0_VI_Height"]);
        pixCropX = num("kChn0_VI_X", pixCropX);
        pixCropY = num("kChn0_VI_Y", pixCropY);
        pixCropWidth = num("kChn0_VI_Width", pixCropWidth);
        pixCropHeight = num("kChn0_VI_Height", pixCropHeight);
        pixWidth = num("kChn0_VI_W", pixWidth);
        pixHeight = num("kChn0_VI_H", pixHeight);
        if (has("kChn0_Osd_Name")) osd_dialog.captionText = String(_map["kChn0_Osd_Name"]);
        if (has("kChn0_Osd_X")) osd_dialog.captionX = String(_map["kChn0_Osd_X"]);
        if (has("kChn0_Osd_Y")) osd_dialog.captionY = String(_map["kChn0_Osd_Y"]);
        if (has("kChn0_Osd_Size")) osd_dialog.fontSize = String(_map["kChn0_Osd_Size"]);
        if (has("kChn0_Osd_Color")) osd_dialog.colour = _map["kChn0_Osd_Color"];
        if (has("kChn0_Osd_Enable")) osd_dialog.captionEnabled = !(_map["kChn0_Osd_Enable"] == 0);
    }

    function refreshFileTree(parentId) {
        fileTree.refresh(parentId);
    }

    // ---------------------------------------------------------------- preview mouse

    // Source pixels of a preview point; the invokables cut the fractions.
    function sourceX(mx) { return mx * (pixWidth / signalView.width); }
    function sourceY(my) { return my * (pixHeight / signalView.height); }

    function previewPressed(mx, my, button) {
        if (bt_label.checked && markings.rectangle) {
            label_rect.x = mx;
            label_rect.y = my;
            label_rect.width = 0;
            label_rect.height = 0;
            label_rect.border.color = markings.penColour;
            label_rect.visible = true;
        }
        ImApi.serverInLabelStartPtEvent(ip, sourceX(mx), sourceY(my), markings.penSize, markings.penColour);
        previewArea.old_mouse = Qt.point(mx, my);
        if (bt_kvm.checked) {
            previewArea.forceActiveFocus();
            var b = button === Qt.RightButton ? 2 : (button === Qt.MiddleButton ? 4 : 1);
            ImApi.serverKVMMouseEvent(ip, b, sourceX(mx), sourceY(my), 0);
        }
    }

    function previewMoved(mx, my) {
        if (bt_label.checked && markings.line)
            ImApi.serverInLabelToPtEvent(ip, sourceX(mx), sourceY(my));
        if (bt_label.checked && markings.rectangle) {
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
        if (bt_label.checked && markings.rectangle) {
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

                CropFileTree {
                    id: fileTree
                    Layout.preferredWidth: 200
                    Layout.fillHeight: true
                    visible: bt_cycle.checked
                    ip: root.ip
                    hostIp: root.hostIp
                    // A program has no page of its own: the pages stay as they are.
                    onFileOpened: {
                        if (type < menu_bar.count)
                            menu_bar.currentIndex = type;
                    }
                }

                // Fetched only while the dialog is shown: each request keeps
                // the signal's receiver in its group. The crop is set in
                // source pixels, so the whole picture is asked for, not one
                // scaled to the preview.
                PreviewTile {
                    id: signalView
                    objectName: "signalView"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    ip: root.ip
                    sourceSize: undefined

                    Rectangle {
                        id: crop_rect
                        objectName: "crop_rect"
                        visible: false
                        color: "transparent"
                        border.width: 2
                        border.color: "red"
                        x: (Number(crop_dialog.cropX) - root.pixCropX) * signalView.width / root.pixCropWidth
                        y: (Number(crop_dialog.cropY) - root.pixCropY) * signalView.height / root.pixCropHeight
                        width: Number(crop_dialog.cropW) * signalView.width / root.pixCropWidth
                        height: Number(crop_dialog.cropH) * signalView.height / root.pixCropHeight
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

                CropToolCrop { tool: root; fields: crop_dialog }
                CropToolBlank { tool: root }
                // Playback of a video or audio file.
                CropToolFileCommands {
                    tool: root
                    files: fileTree
                    commands: [["Play", "play"], ["Pause", "pause"], ["Forward", "forward"], ["Back", "back"],
                               ["Vol+", "vol+"], ["Vol-", "vol-"], ["Mute", "mute"]]
                }
                // The previous and the next slide of a presentation.
                CropToolFileCommands { tool: root; files: fileTree; commands: [["Previous", "previous"], ["Next", "next"]] }
                CropToolMarkings { id: markings; tool: root }
            }
        }
    }

    function pickColour(swatch) {
        colorDialog._obj = swatch;
        colorDialog.color = swatch.color;
        colorDialog.open();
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

    CropFieldsDialog {
        id: crop_dialog
        objectName: "crop_dialog"
        visible: false
        z: root.z + 1
        tool: root
        warning: error_dialog
    }

    CropCaptionDialog {
        id: osd_dialog
        objectName: "caption_dialog"
        visible: false
        z: root.z + 1
        tool: root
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

    // The overlay covers the whole window whatever item declared it, and
    // goes at once, telling the encoder nothing, when that item is hidden.
    WindowOverlay {
        id: placement
        overlay: root
        shown: root.visible
        onHidden: {
            openAnimation.stop();
            closeAnimation.stop();
            root.visible = false;
        }
    }
}
