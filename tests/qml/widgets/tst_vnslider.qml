import QtQuick 2.12
import QtTest 1.2
import KovaTest 1.0
import "qrc:/"
import "../harness/Fixtures.js" as F

// Sliders built by the page factory, dragged with the mouse.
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
        name: "VNSlider"
        when: windowShown

        function init() {
            panel.clear();
            wait(0);
            FakeCore.reset();
        }

        function c() {
            return JSON.stringify(Array.prototype.slice.call(arguments));
        }

        function makeSlider(mode, x, y, w, h, opts) {
            ImApi.callQmlCreateSlider(-1, F.sliderMap("s1", mode, x, y, w, h, opts));
            return panel.widgets.sliderarray[panel.widgets.sliderarray.length - 1];
        }

        function knob(slider) {
            return F.findAll(slider, "knobArea")[0];
        }

        // One drag per mode: press on the knob, move through the points
        // (slider coordinates), release.
        function test_drag_data() {
            var script = "data:{SetVolume;$v}";
            return [
                { tag: "horizontal", mode: "0", w: 300, h: 60, opts: {}, moves: [[150, 30]], value: 50,
                  label: "50%",
                  calls: [c("ServerButtonCmd", "s1", ["data:knob-down"]), c("ServerSliderCmd", "s1", script, 50, 0),
                          c("ServerButtonCmd", "s1", ["data:knob-up"]), c("ServerSliderCmd", "s1", script, 50, 1)] },
                { tag: "vertical", mode: "1", w: 60, h: 300, opts: {}, moves: [[30, 75], [30, -50]], value: 100,
                  label: "100%",
                  calls: [c("ServerButtonCmd", "s1", ["data:knob-down"]), c("ServerSliderCmd", "s1", script, 75, 0),
                          c("ServerSliderCmd", "s1", script, 100, 0), c("ServerButtonCmd", "s1", ["data:knob-up"]),
                          c("ServerSliderCmd", "s1", script, 100, 1)] },
                // 0..270 over 270 degrees from 225: the value is the angle
                // swept from the lower left.
                { tag: "circular", mode: "2", w: 200, h: 200, opts: { "max": "270" }, moves: [[0, 100], [100, 0]],
                  value: 135, label: "50%",
                  calls: [c("ServerButtonCmd", "s1", ["data:knob-down"]), c("ServerSliderCmd", "s1", script, 45, 0),
                          c("ServerSliderCmd", "s1", script, 135, 0), c("ServerButtonCmd", "s1", ["data:knob-up"]),
                          c("ServerSliderCmd", "s1", script, 135, 1)] },
                { tag: "circular, a jump across the gap is ignored", mode: "2", w: 200, h: 200,
                  opts: { "max": "270" }, moves: [[190, 180]], value: 0, label: "",
                  calls: [c("ServerButtonCmd", "s1", ["data:knob-down"]), c("ServerButtonCmd", "s1", ["data:knob-up"]),
                          c("ServerSliderCmd", "s1", script, 0, 1)] },
                { tag: "mode 3 cannot be dragged", mode: "3", w: 60, h: 300, opts: {}, moves: [[30, 75]], value: 0,
                  label: "",
                  calls: [c("ServerButtonCmd", "s1", ["data:knob-down"]), c("ServerButtonCmd", "s1", ["data:knob-up"]),
                          c("ServerSliderCmd", "s1", script, 0, 1)] },
            ];
        }

        function test_drag(data) {
            var slider = makeSlider(data.mode, 100, 100, data.w, data.h, data.opts);
            compare(slider.value, 0);
            FakeCore.clearCalls();
            var area = knob(slider);
            mousePress(area, area.width / 2, area.height / 2);
            for (var i = 0; i < data.moves.length; i++)
                mouseMove(slider, data.moves[i][0], data.moves[i][1]);
            mouseRelease(slider, data.moves[data.moves.length - 1][0], data.moves[data.moves.length - 1][1]);
            compare(F.calls(FakeCore), data.calls);
            compare(slider.value, data.value);
            compare(F.findAll(slider, "sliderText")[0].text, data.label);
            grabImage(slider.parent).save(Harness.outputDir + "/slider_drag_mode" + data.mode + ".png");
        }

        // A drag taken away before the release (a touch cancelled, the
        // window lost) ends as a release does: the knob's release script,
        // then the final position stored.
        function test_cancelledDrag() {
            var script = "data:{SetVolume;$v}";
            var slider = makeSlider("0", 100, 100, 300, 60, {});
            FakeCore.clearCalls();
            var area = knob(slider);
            mousePress(area, area.width / 2, area.height / 2);
            mouseMove(slider, 150, 30);
            // Hidden under the finger, the knob loses its press.
            area.visible = false;
            verify(!area.pressed);
            compare(F.calls(FakeCore), [c("ServerButtonCmd", "s1", ["data:knob-down"]),
                                        c("ServerSliderCmd", "s1", script, 50, 0),
                                        c("ServerButtonCmd", "s1", ["data:knob-up"]),
                                        c("ServerSliderCmd", "s1", script, 50, 1)]);
            area.visible = true;
            mouseRelease(slider, 150, 30);
            compare(F.calls(FakeCore).length, 4);
        }

        // Values that do not come from the operator move the knob and run
        // nothing: creation at min, the stored value, setValue.
        function test_silentValues() {
            var slider = makeSlider("0", 100, 100, 300, 60,
                                    { "min": "-100", "max": "0", "textMap": F.textMap("-100,0 dB", 0, -30, 300, 24) });
            compare(slider.value, -100);
            compare(F.calls(FakeCore), [c("ServerGetStatus", "s1")]);
            compare(F.findAll(slider, "sliderText")[0].text, "-100 dB");
            ImApi.callQmlRefreshSlider({ "uuid": "s1", "value": "-40" });
            compare(slider.value, -40);
            compare(F.findAll(slider, "sliderText")[0].text, "-40 dB");
            slider.setValue(-75);
            compare(F.findAll(slider, "sliderText")[0].text, "-75 dB");
            ImApi.callQmlRefreshSlider({ "uuid": "s1", "value": "loud" });
            compare(slider.value, -75);
            compare(F.calls(FakeCore), [c("ServerGetStatus", "s1")]);
            // the knob follows: a quarter of the way along
            compare(F.findAll(slider, "knob")[0].x, 0.25 * 300 - 15);
        }

        function test_labelStartsEmptyForARange() {
            var slider = makeSlider("0", 100, 100, 300, 60, {});
            compare(F.findAll(slider, "sliderText")[0].text, "");
            slider.setValue(25);
            compare(F.findAll(slider, "sliderText")[0].text, "25%");
        }
    }
}
