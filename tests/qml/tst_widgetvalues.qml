import QtQuick 2.12
import QtTest 1.2
import "qrc:/WidgetValues.js" as WV

// The value helpers that widgets, the main window and the wall geometry
// share: project texts, absent keys and malformed values read as defined
// numbers and texts.
TestCase {
    name: "WidgetValues"

    function test_values_data() {
        return [
            { tag: "absent", v: undefined, num: 0, integer: 0, text: "" },
            { tag: "null", v: null, num: 0, integer: 0, text: "" },
            { tag: "empty text", v: "", num: 0, integer: 0, text: "" },
            { tag: "whole number text", v: "12", num: 12, integer: 12, text: "12" },
            { tag: "fraction text", v: "3.7", num: 3.7, integer: 3, text: "3.7" },
            { tag: "negative text", v: "-4", num: -4, integer: -4, text: "-4" },
            { tag: "number with a unit", v: "12px", num: 0, integer: 12, text: "12px" },
            { tag: "not a number", v: "abc", num: 0, integer: 0, text: "abc" },
            { tag: "a number", v: 5, num: 5, integer: 5, text: "5" },
            { tag: "zero", v: 0, num: 0, integer: 0, text: "0" },
            { tag: "a switch", v: true, num: 1, integer: 0, text: "true" }
        ];
    }

    function test_values(data) {
        compare(WV.num(data.v), data.num);
        compare(WV.integer(data.v), data.integer);
        compare(WV.text(data.v), data.text);
    }
}
