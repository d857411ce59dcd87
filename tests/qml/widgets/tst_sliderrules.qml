import QtQuick 2.12
import QtTest 1.2
import "qrc:/SliderRules.js" as SR

// The value rules of sliders and meters, without any item.
TestCase {
    name: "SliderRules"

    function test_isNumber_data() {
        return [
            { tag: "integer", text: "100", result: true },
            { tag: "decimal", text: "1.5", result: true },
            { tag: "zero", text: "0", result: true },
            { tag: "negative", text: "-75", result: true },
            { tag: "negative decimal", text: "-0.5", result: true },
            { tag: "minus zero", text: "-0", result: false },
            { tag: "minus zero point zero", text: "-0.0", result: false },
            { tag: "trailing dot", text: "1.", result: false },
            { tag: "lone minus", text: "-", result: false },
            { tag: "blank", text: " 1", result: false },
            { tag: "empty", text: "", result: false },
        ];
    }

    function test_isNumber(data) {
        compare(SR.isNumber(data.text), data.result);
    }

    function test_rangeLabel_data() {
        return [
            { tag: "percent at half", text: "0,100%", pos: 0.5, result: "50%" },
            { tag: "negative range", text: "-100,0 dB", pos: 0.25, result: "-75 dB" },
            { tag: "meter 30000 of 60000", text: "0,100", pos: 0.5, result: "50" },
            { tag: "prefix kept", text: "Vol 0,10 dB", pos: 0.3, result: "Vol 3 dB" },
            { tag: "decimals of the low number", text: "0.0,1.5", pos: 0.5, result: "0.8" },
            { tag: "high number with a decimal", text: "0,1.5x", pos: 1, result: "2x" },
            { tag: "above the range", text: "0,100%", pos: 1.5, result: "150%" },
            { tag: "no number before the comma", text: "a,100", pos: 0.5, result: null },
            { tag: "no number after the comma", text: "0,x", pos: 0.5, result: null },
            { tag: "no comma", text: "Volume", pos: 0.5, result: null },
        ];
    }

    function test_rangeLabel(data) {
        compare(SR.rangeLabel(data.text, data.pos), data.result);
    }

    // (mode, pointer x, y) in a 200 x 100 slider of 0..100, and for mode 2
    // startAngle 225, totalAngle 270.
    function test_dragValue_data() {
        return [
            { tag: "mode 0 middle", mode: 0, x: 100, y: 50, pos: 0, accepted: true, value: 50 },
            { tag: "mode 0 left of the slider", mode: 0, x: -30, y: 50, pos: 0, accepted: true, value: 0 },
            { tag: "mode 0 right of the slider", mode: 0, x: 260, y: 50, pos: 0, accepted: true, value: 100 },
            { tag: "mode 1 quarter from the bottom", mode: 1, x: 0, y: 75, pos: 0, accepted: true, value: 25 },
            { tag: "mode 1 above the slider", mode: 1, x: 0, y: -10, pos: 0, accepted: true, value: 100 },
            { tag: "mode 2 straight above the centre", mode: 2, x: 100, y: 0, pos: 0.4, accepted: true, value: 50 },
            { tag: "mode 2 lower left is min", mode: 2, x: 50, y: 100, pos: 0.1, accepted: true, value: 0 },
            { tag: "mode 2 lower right is max", mode: 2, x: 150, y: 100, pos: 0.9, accepted: true, value: 100 },
            { tag: "mode 2 across the gap from max", mode: 2, x: 45, y: 100, pos: 1, accepted: false },
            { tag: "mode 2 across the gap from min", mode: 2, x: 155, y: 100, pos: 0, accepted: false },
            { tag: "other modes cannot be dragged", mode: 3, x: 100, y: 50, pos: 0, accepted: false },
        ];
    }

    function test_dragValue(data) {
        var r = SR.dragValue(data.mode, data.x, data.y, 200, 100, 0, 100, 225, 270, data.pos);
        compare(r.accepted, data.accepted);
        if (data.accepted)
            fuzzyCompare(r.value, data.value, 1e-9);
    }

    function test_knobPosition_data() {
        return [
            { tag: "mode 0 half", mode: 0, pos: 0.5, x: 85, y: 7 },
            { tag: "mode 1 quarter", mode: 1, pos: 0.25, x: 4, y: 60 },
            // knob 30 x 30 whose centre lies 40 above the slider's centre
            { tag: "mode 2 half is straight above", mode: 2, pos: 0.5, x: 85, y: -5 },
            { tag: "mode 2 min at 225 degrees", mode: 2, pos: 0, x: 100 - 15 - 40 * Math.SQRT1_2,
              y: 50 + 40 * Math.SQRT1_2 - 15 },
        ];
    }

    function test_knobPosition(data) {
        var home = data.mode === 2 ? { "x": 85, "y": -5 } : { "x": 4, "y": 7 };
        var p = SR.knobPosition(data.mode, data.pos, 200, 100, 30, 30, home, 225, 270);
        fuzzyCompare(p.x, data.x, 1e-9);
        fuzzyCompare(p.y, data.y, 1e-9);
    }
}
