import QtQuick 2.12

// The file pane of the signal tool dialog: one folder of the file host of
// the signal's source computer. A click on a folder opens it, a click on a
// file asks the host to open the file and reports its type, so that the
// dialog can show the page of buttons for that kind of file.
ListView {
    id: fileTree
    objectName: "fileTree"

    // The signal id and the address of the signal's file host.
    property string ip: ""
    property string hostIp: ""

    // A file of the given type (1 to 5) was opened.
    signal fileOpened(int type)

    clip: true
    model: ListModel {
        id: fileModel
        ListElement { name: "测试"; n_id: "0"; n_pid: "0"; n_type: 0 }
    }

    function refresh(parentId) {
        fileModel.clear();
        var list = ImApi.serverQueryHostFileInfo(ip, parentId);
        if (!list)
            return;
        for (var i = 0; i < list.length; i++) {
            fileModel.append({ "name": String(list[i].name), "n_id": String(list[i].id),
                               "n_type": Number(list[i].type), "n_pid": String(list[i].pid) });
        }
    }

    // A playback or slide command for the selected file.
    function controlSelected(cmd) {
        var entry = fileTree.currentIndex >= 0 && fileTree.currentIndex < fileModel.count
                ? fileModel.get(fileTree.currentIndex) : null;
        if (entry)
            ImApi.serverControlHostFile(entry.n_type, entry.n_id, cmd, fileTree.hostIp);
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
                    fileTree.refresh(index === 0 ? n_pid : n_id);
                } else if (n_type >= 1 && n_type <= 5) {
                    fileTree.fileOpened(n_type);
                    ImApi.serverControlHostFile(n_type, n_id, "open", fileTree.hostIp);
                }
            }
        }
    }
}
