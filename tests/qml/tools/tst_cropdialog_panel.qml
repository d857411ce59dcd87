import QtQuick 2.12
import QtTest 1.2
import KovaTest 1.0
import "qrc:/"

// The work area opens the signal tool dialog on a double click of a single
// signal's preview and hands it the encoder's settings.
PageScene {
    id: ma
    width: 960
    height: 540

    Panel {
        id: panel
        dragProxy: ma.dragProxy
        anchors.fill: parent
    }

    TestCase {
        name: "CropDialogPanel"
        when: windowShown

        function dialog() {
            var d = findChild(panel, "cropDialog");
            verify(d !== null);
            return d;
        }

        function init() {
            FakeCore.reset();
        }

        function cleanup() {
            var d = dialog();
            if (d.visible) {
                d.close();
                tryCompare(d, "visible", false, 2000);
            }
        }

        function test_singleSignalOpensTheDialog() {
            FakeCore.setResult("serverQueryHostIpFromVenc", "192.0.2.30");
            panel.previewDoubleClicked({ "signalType": 0, "signalIp": ["192.0.2.20-1", "192.0.2.21-1"] });
            var d = dialog();
            verify(d.visible);
            compare(d.ip, "192.0.2.20-1");
            compare(d.hostIp, "192.0.2.30");
            compare(FakeCore.callNames().filter(function (n) { return n !== "language"; }),
                    ["serverQueryHostIpFromVenc", "serverGetSignalMsg", "serverSetSignalSnapDip", "serverGetHostFileInfo"]);
            compare(FakeCore.lastArgs("serverQueryHostIpFromVenc"), ["192.0.2.20-1"]);
            compare(FakeCore.lastArgs("serverGetSignalMsg"), ["192.0.2.20-1"]);

            // The encoder's answer reaches the dialog.
            FakeCore.emitSignal("callQmlSignalMsg", [{ "kChn0_VI_W": "1280", "kChn0_VI_H": "720" }]);
            compare(d.pixWidth, 1280);
            compare(d.pixHeight, 720);
        }

        function test_multiSignalOpensNothing() {
            panel.previewDoubleClicked({ "signalType": 1, "signalIp": ["192.0.2.20-1"] });
            verify(!dialog().visible);
            compare(FakeCore.callCount("serverGetSignalMsg"), 0);
        }
    }
}
