import QtQuick 2.12
import QtTest 1.2
import "qrc:/"

// VNText: alignment, rotation, layers and the clock kinds.
Item {
    id: scene
    width: 600
    height: 200

    Component {
        id: textComponent
        VNText {
            width: 200
            height: 40
        }
    }

    TestCase {
        name: "VNText"
        when: windowShown

        function make(props) {
            var t = createTemporaryObject(textComponent, scene, props);
            verify(t !== null);
            return t;
        }

        function cleanup() {
            FakeCore.reset();
            Harness.setDefaultLocale("C");
        }

        function test_look_data() {
            return [
                { tag: "align 0 left", align: 0, h: Text.AlignLeft },
                { tag: "align 1 centre", align: 1, h: Text.AlignHCenter },
                { tag: "align 2 right", align: 2, h: Text.AlignRight },
                { tag: "align 7 right", align: 7, h: Text.AlignRight }
            ];
        }

        function test_look(data) {
            var t = make({ "align": data.align, "clr": "#ff0000", "px": 24, "angle": 30, "layerNum": 4,
                           "text": "abc" });
            compare(t.horizontalAlignment, data.h);
            compare(t.verticalAlignment, Text.AlignVCenter);
            compare(t.font.pixelSize, 24);
            compare(t.font.family, "微软雅黑");
            compare(t.rotation, -30);
            compare(t.z, 4);
            compare(t.fontSizeMode, Text.VerticalFit);
            verify(Qt.colorEqual(t.color, "#ff0000"));
        }

        function test_layer_visibility() {
            var five = make({ "layerNum": 5 });
            var three = make({ "layerNum": 3 });
            five.setLayerVisible([2, 5], false);
            three.setLayerVisible([2, 5], false);
            compare(five.visible, false);
            compare(three.visible, true);
        }

        // The weekday is English whatever the machine's locale, then
        // translated by the project.
        function test_clock_kinds() {
            Harness.setDefaultLocale("zh_CN");
            FakeCore.setHandler("language", function (key) { return "[" + key + "]"; });
            var date = make({ "time": 1, "type": 1, "text": "start" });
            var time = make({ "time": 1, "type": 2, "text": "start" });
            var day = make({ "time": 1, "type": 3, "text": "start" });
            var other = make({ "time": 1, "type": 4, "text": "start" });
            var off = make({ "time": 0, "type": 2, "text": "still" });
            compare(date.text, "start");
            tryVerify(function () { return date.text !== "start"; }, 2500);
            tryVerify(function () { return day.text !== "start"; }, 500);
            verify(/^\d{4}-\d\d-\d\d$/.test(date.text), date.text);
            verify(/^\d\d:\d\d:\d\d$/.test(time.text), time.text);
            var names = ["[Sun]", "[Mon]", "[Tue]", "[Wed]", "[Thu]", "[Fri]", "[Sat]"];
            verify(names.indexOf(day.text) >= 0, day.text);
            compare(day.text, names[new Date().getDay()]);
            compare(other.text, "start");
            compare(off.text, "still");
        }
    }
}
