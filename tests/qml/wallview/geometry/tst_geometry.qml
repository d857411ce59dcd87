import QtQuick 2.12
import QtTest 1.2
import "qrc:/WallGeometry.js" as Geo

// The wall view's rules as tables, straight against the geometry library.
TestCase {
    name: "WallGeometry"

    // A 3840 x 2160 panel drawn on a 1280 x 720 canvas, 2 x 2 project grid.
    function wall(extra) {
        var o = { canW: 1280, canH: 720, pixW: 3840, pixH: 2160, suspend: false, osdHeight: 0,
                  preset: false, originalRow: 2, originalCol: 2, stream: 0 };
        for (var k in extra)
            o[k] = extra[k];
        return o;
    }

    // One single-signal block with one tile covering it.
    function single(ip, x, y, w, h, more) {
        var b = { x: x, y: y, width: w, height: h, signalType: 0, wId: "", chn: 0, sub: false,
                  tiles: [{ ip: ip, url: "main:" + ip, url2: "sub:" + ip, x: 0, y: 0, width: w, height: h }] };
        for (var k in more)
            b[k] = more[k];
        return b;
    }

    function rectOf(r) {
        return [r.x, r.y, r.width, r.height];
    }

    // ---------------------------------------------------------------- overlap

    function test_compareRect_data() {
        return [
            { tag: "overlap", a: [0, 0, 10, 10], b: [5, 5, 10, 10], expect: true },
            { tag: "inside", a: [0, 0, 100, 100], b: [10, 10, 5, 5], expect: true },
            { tag: "touching right edge", a: [0, 0, 10, 10], b: [10, 0, 10, 10], expect: false },
            { tag: "touching bottom edge", a: [0, 0, 10, 10], b: [0, 10, 10, 10], expect: false },
            { tag: "apart", a: [0, 0, 10, 10], b: [30, 30, 5, 5], expect: false },
            { tag: "texts are numbers", a: ["0", "0", "10", "10"], b: ["5", "5", "10", "10"], expect: true },
            { tag: "texts touching", a: ["0", "0", "10", "10"], b: ["10", "0", "1", "1"], expect: false }
        ];
    }

    function test_compareRect(d) {
        compare(Geo.compareRect(d.a[0], d.a[1], d.a[2], d.a[3], d.b[0], d.b[1], d.b[2], d.b[3]), d.expect);
    }

    // ---------------------------------------------------------------- layout modes

    function test_layoutMode_data() {
        return [
            { tag: "grid", dock: 0, free: 1, full: 1, expect: Geo.GRID },
            { tag: "free", dock: 1, free: 1, full: 1, expect: Geo.FREE },
            { tag: "full with both", dock: 2, free: 1, full: 1, expect: Geo.FULL },
            { tag: "first preset with both", dock: 3, free: 1, full: 1, expect: Geo.PRESET },
            { tag: "full without free", dock: 1, free: 0, full: 1, expect: Geo.FULL },
            { tag: "preset without free", dock: 2, free: 0, full: 1, expect: Geo.PRESET },
            { tag: "free without full", dock: 1, free: 1, full: 0, expect: Geo.FREE },
            { tag: "preset after free", dock: 2, free: 1, full: 0, expect: Geo.PRESET },
            { tag: "preset with neither", dock: 1, free: 0, full: 0, expect: Geo.PRESET },
            { tag: "switches as texts", dock: "2", free: "1", full: "1", expect: Geo.FULL }
        ];
    }

    function test_layoutMode(d) {
        compare(Geo.layoutMode(d.dock, d.free, d.full), d.expect);
    }

    function test_dockForLayout_data() {
        return [
            { tag: "preset 1", layout: 1, free: 1, full: 1, dock: 3, preset: 0 },
            { tag: "preset 7", layout: 7, free: 0, full: 0, dock: 7, preset: 6 },
            { tag: "grid", layout: 0, free: 1, full: 1, dock: 0, preset: -1 },
            { tag: "full", layout: -1, free: 1, full: 1, dock: 2, preset: -1 },
            { tag: "free", layout: -2, free: 1, full: 1, dock: 1, preset: -1 },
            { tag: "full not offered", layout: -1, free: 1, full: 0, dock: null },
            { tag: "free not offered", layout: -2, free: 0, full: 1, dock: null },
            { tag: "preset 8", layout: 8, free: 0, full: 0, dock: null },
            { tag: "text of a preset", layout: "2", free: 0, full: 1, dock: 3, preset: 1 },
            { tag: "not a number", layout: "abc", free: 0, full: 0, dock: null },
            { tag: "empty text", layout: "", free: 0, full: 0, dock: null }
        ];
    }

    function test_dockForLayout(d) {
        var r = Geo.dockForLayout(d.layout, d.free, d.full);
        if (d.dock === null) {
            compare(r, null);
            return;
        }
        compare(r.dock, d.dock);
        compare(r.preset, d.preset);
    }

    // ---------------------------------------------------------------- drop and grid snap

    function test_dropAndSnap_data() {
        return [
            // 200 x 112 centred in the upper-left quarter of a 2 x 2 grid.
            { tag: "drop becomes one cell", drop: [220, 124, 200, 112], grid: true,
              narrowed: [220, 124, 200, 112], snapped: [0, 0, 640, 360] },
            // Wider and taller than a cell: narrowed about its centre first.
            { tag: "wide drop narrowed", drop: [500, 300, 800, 500], grid: true,
              narrowed: [580, 370, 640, 360], snapped: [640, 360, 640, 360] },
            { tag: "not narrowed outside the grid", drop: [500, 300, 800, 500], grid: false,
              narrowed: [500, 300, 800, 500], snapped: null }
        ];
    }

    function test_dropAndSnap(d) {
        var n = Geo.dropRect(d.drop[0], d.drop[1], d.drop[2], d.drop[3], 1280, 720, 2, 2, d.grid);
        compare(rectOf(n), d.narrowed);
        if (d.snapped)
            compare(rectOf(Geo.snapGrid(n.x, n.y, n.width, n.height, 1280, 720, 2, 2)), d.snapped);
    }

    function test_snapGrid_data() {
        var cw = 640, ch = 360;
        return [
            { tag: "30% at the start of cell 0", r: [0.1 * cw, 0, 0.3 * cw, ch], expect: [0, 0, cw, ch] },
            { tag: "30% early in cell 1", r: [1.1 * cw, 0, 0.3 * cw, ch], expect: [cw, 0, cw, ch] },
            { tag: "30% late in cell 1", r: [1.6 * cw, 0, 0.3 * cw, ch], expect: [cw, 0, cw, ch] },
            { tag: "30% late in cell 0", r: [0.65 * cw, 0, 0.3 * cw, ch], expect: [0, 0, cw, ch] },
            { tag: "30% of a row", r: [0, 1.6 * ch, cw, 0.3 * ch], expect: [0, ch, cw, ch] },
            { tag: "over one and a half cells", r: [300, 0, 700, 720], expect: [0, 0, 1280, 720] },
            { tag: "sticking out to the left", r: [-200, -50, 600, 300], expect: [0, 0, cw, ch] },
            { tag: "sticking out to the right", r: [1100, 500, 600, 300], expect: [cw, ch, cw, ch] },
            { tag: "3 x 3 cut", r: [430, 250, 400, 200], expect: [1280 / 3, 240, 1280 / 3, 240], cut: [3, 3] }
        ];
    }

    function test_snapGrid(d) {
        var cut = d.cut ? d.cut : [2, 2];
        var s = Geo.snapGrid(d.r[0], d.r[1], d.r[2], d.r[3], 1280, 720, cut[0], cut[1]);
        compare(rectOf(s), d.expect);
    }

    function test_snapFree_data() {
        return [
            { tag: "inside stays", r: [100, 100, 300, 200], expect: [100, 100, 300, 200] },
            { tag: "right edge pulled in", r: [1100, 100, 300, 200], expect: [980, 100, 300, 200] },
            { tag: "negative raised", r: [-50, -20, 300, 200], expect: [0, 0, 300, 200] },
            { tag: "too large limited", r: [-10, 600, 2000, 900], expect: [0, 0, 1280, 720] }
        ];
    }

    function test_snapFree(d) {
        compare(rectOf(Geo.snapFree(d.r[0], d.r[1], d.r[2], d.r[3], 1280, 720)), d.expect);
    }

    // ---------------------------------------------------------------- presets

    property var twoPresets: [
        { x: 0, y: 0, width: 1920, height: 2160, chn: 0 },
        { x: 1920, y: 0, width: 1920, height: 2160, chn: 2 },
        { x: 960, y: 540, width: 1920, height: 1080, chn: 1 }
    ]

    function test_presetAt_data() {
        return [
            { tag: "left half", p: [100, 100], index: 0, rect: [0, 0, 640, 720], chn: 0 },
            { tag: "right half", p: [1200, 700], index: 1, rect: [640, 0, 640, 720], chn: 2 },
            { tag: "later rectangle wins", p: [640, 360], index: 2, rect: [320, 180, 640, 360], chn: 1 },
            { tag: "border included", p: [1280, 720], index: 1, rect: [640, 0, 640, 720], chn: 2 },
            { tag: "outside every rectangle", p: [1290, 100], index: -1 }
        ];
    }

    function test_presetAt(d) {
        var hit = Geo.presetAt(d.p[0], d.p[1], twoPresets, wall({}));
        if (d.index < 0) {
            compare(hit, null);
            return;
        }
        compare(hit.index, d.index);
        compare(rectOf(hit.rect), d.rect);
        compare(hit.chn, d.chn);
    }

    function test_presetAt_emptyList() {
        compare(Geo.presetAt(10, 10, [], wall({})), null);
        compare(Geo.presetAt(10, 10, undefined, wall({})), null);
    }

    // ---------------------------------------------------------------- window list

    function test_windowList_data() {
        var hd = wall({ canW: 1920, canH: 1080, pixW: 1920, pixH: 1080 });
        return [
            { tag: "left half of a 3840 x 2160 wall", o: wall({}),
              blocks: [single("10.0.0.5-1", 0, 0, 640, 720)],
              text: "{SetWindows;P1;10.0.0.5-1,main:10.0.0.5-1,0,0,1920,2160}", sub: [false] },
            { tag: "960 x 540 keeps the main stream", o: hd,
              blocks: [single("a", 0, 0, 960, 540)],
              text: "{SetWindows;P1;a,main:a,0,0,960,540}", sub: [false] },
            { tag: "958 x 540 takes the sub-stream", o: hd,
              blocks: [single("a", 0, 0, 958, 540)],
              text: "{SetWindows;P1;a,sub:a,0,0,958,540}", sub: [true] },
            { tag: "1919 sent as 1920, x 1 as 2", o: hd,
              blocks: [single("a", 1, 0, 1919, 1080)],
              text: "{SetWindows;P1;a,main:a,2,0,1920,1080}", sub: [false] },
            { tag: "halves round upwards", o: wall({ canW: 1000, canH: 1000, pixW: 1000, pixH: 1000 }),
              blocks: [single("a", 10.5, 20.5, 999.5, 600.4)],
              text: "{SetWindows;P1;a,main:a,12,22,1000,600}", sub: [false] },
            { tag: "no block", o: wall({}), blocks: [], text: "{SetWindows;P1}", sub: [] },
            { tag: "crowding mark kept", o: wall({}),
              blocks: [single("a", 0, 0, 640, 720, { sub: true })],
              text: "{SetWindows;P1;a,sub:a,0,0,1920,2160}", sub: [true] },
            { tag: "unknown source has no sub-stream", o: hd,
              blocks: [{ x: 0, y: 0, width: 400, height: 300, signalType: 0, wId: "", chn: 0, sub: false,
                         tiles: [{ ip: "x", url: "rtsp://x", url2: undefined, x: 0, y: 0, width: 400, height: 300 }] }],
              text: "{SetWindows;P1;x,rtsp://x,0,0,400,300}", sub: [true] },
            // The docked subtitle: the canvas maps into the band below it.
            { tag: "docked subtitle band", o: wall({ canW: 1920, canH: 960, pixW: 1920, pixH: 1080,
                                                     suspend: true, osdHeight: "120" }),
              blocks: [single("a", 0, 0, 1920, 960)],
              text: "{SetWindows;P1;a,main:a,0,120,1920,960}", sub: [false] }
        ];
    }

    function test_windowList(d) {
        var r = Geo.windowList("P1", d.blocks, d.o);
        compare(r.text, d.text);
        compare(r.sub, d.sub);
    }

    function test_windowList_multiSignal() {
        var b = { x: 0, y: 0, width: 1280, height: 720, signalType: 1, wId: "3_1600000000123", chn: 0, sub: false,
                  tiles: [] };
        var t = Geo.tileRects(1280, 720, 2, 2);
        var ids = ["e-1", "e-2", "e-3", "e-4"];
        for (var i = 0; i < 4; i++)
            b.tiles.push({ ip: ids[i], url: "m" + i, url2: "s" + i, x: t[i].x, y: t[i].y,
                           width: t[i].width, height: t[i].height });
        var under = single("u", 0, 0, 640, 360);
        var r = Geo.windowList("7", [under, b], wall({}));
        compare(r.text, "{SetWindows;7;u,main:u,0,0,1920,1080"
                        + ";e-1,m0,0,0,1920,1080,3_1600000000123;e-2,m1,1920,0,1920,1080,3_1600000000123"
                        + ";e-3,m2,0,1080,1920,1080,3_1600000000123;e-4,m3,1920,1080,1920,1080,3_1600000000123}");
        // The encoders of the topmost block are asked for the large preview.
        compare(r.snaps.length, 5);
        compare(r.snaps[0].ip, "u");
        compare(r.snaps[0].size, 0);
        for (i = 1; i < 5; i++)
            compare(r.snaps[i].size, 1);
    }

    function test_windowList_preset_data() {
        return [
            { tag: "chn 0 large: main", chn: 0, w: 640, text: "{SetWindows;P1;a,main:a,0,0,1920,2160}" },
            { tag: "chn 0 small: sub", chn: 0, w: 200, text: "{SetWindows;P1;a,sub:a,0,0,600,2160}" },
            { tag: "chn 1 small: still main", chn: 1, w: 200, text: "{SetWindows;P1;a,main:a,0,0,600,2160}" },
            { tag: "chn 2 large: always sub", chn: 2, w: 640, text: "{SetWindows;P1;a,sub:a,0,0,1920,2160}" },
            { tag: "chn 3 left out", chn: 3, w: 640, text: "{SetWindows;P1}" }
        ];
    }

    function test_windowList_preset(d) {
        var b = single("a", 0, 0, d.w, 720, { chn: d.chn });
        b.tiles[0].width = d.w;
        var small = wall({ preset: true, pixW: 3840, pixH: 2160 });
        // 200 wide is 600 x 2160 on the wall: above the size limit, so
        // shrink the panel's height to make it count as small.
        if (d.w === 200)
            small.pixH = 800;
        var r = Geo.windowList("P1", [b], small);
        var expect = d.text;
        if (d.w === 200)
            expect = expect.replace(",2160}", ",800}");
        compare(r.text, expect);
    }

    function test_windowList_presetLeavesOutOneTile() {
        var o = wall({ preset: true });
        var r = Geo.windowList("P1", [single("a", 0, 0, 640, 720, { chn: 3 }), single("b", 640, 0, 640, 720, { chn: 1 })], o);
        compare(r.text, "{SetWindows;P1;b,main:b,1920,0,1920,2160}");
    }

    // ---------------------------------------------------------------- crowding

    function test_crowdMarks_data() {
        var cell = [10, 10, 300, 200];
        function five(ids) {
            var list = [];
            for (var i = 0; i < ids.length; i++)
                list.push(single(ids[i], cell[0] + i, cell[1] + i, cell[2], cell[3]));
            return list;
        }
        return [
            { tag: "stream 1, two signals in one cell", stream: 1,
              blocks: [single("a", 0, 0, 600, 300), single("b", 100, 50, 600, 300)], expect: [false, true] },
            { tag: "stream 1, large blocks too", stream: 1,
              blocks: [single("a", 0, 0, 1280, 720), single("b", 0, 0, 1270, 710)], expect: [false, true] },
            { tag: "stream 1, same signal twice", stream: 1,
              blocks: [single("a", 0, 0, 600, 300), single("a", 100, 50, 600, 300)], expect: [false, false] },
            { tag: "stream 1, separate cells", stream: 1,
              blocks: [single("a", 0, 0, 640, 360), single("b", 640, 360, 640, 360)], expect: [false, false] },
            { tag: "stream 1, a block outside the crowded cell keeps main", stream: 1,
              blocks: [single("a", 0, 0, 300, 200), single("b", 10, 10, 300, 200), single("c", 700, 400, 300, 200)],
              expect: [false, true, false] },
            { tag: "stream 4, five signals: only the fifth", stream: 4,
              blocks: five(["a", "b", "c", "d", "e"]), expect: [false, false, false, false, true] },
            { tag: "stream 4, four signals: none", stream: 4,
              blocks: five(["a", "b", "c", "d"]), expect: [false, false, false, false] },
            { tag: "stream 0: no crowding", stream: 0,
              blocks: [single("a", 0, 0, 600, 300), single("b", 100, 50, 600, 300)], expect: [false, false] },
            { tag: "stream as text", stream: "1",
              blocks: [single("a", 0, 0, 600, 300), single("b", 100, 50, 600, 300)], expect: [false, true] },
            // A marked block contributes nothing to later cells: all three
            // reach cell 1, b is marked in cell 0 already, so cell 1 holds one
            // signal only and the third block keeps the main stream.
            { tag: "marked block leaves later cells", stream: 1,
              blocks: [single("a", 600, 0, 100, 100), single("b", 600, 0, 100, 100), single("a", 650, 0, 100, 100)],
              expect: [false, true, false] }
        ];
    }

    function test_crowdMarks(d) {
        compare(Geo.crowdMarks(d.blocks, wall({ stream: d.stream })), d.expect);
    }

    function test_crowdingFeedsWindowList() {
        var o = wall({ stream: 1 });
        var blocks = [single("a", 0, 0, 1280, 720), single("b", 0, 0, 1200, 700)];
        var marks = Geo.crowdMarks(blocks, o);
        for (var i = 0; i < blocks.length; i++)
            blocks[i].sub = marks[i];
        var r = Geo.windowList("P1", blocks, o);
        compare(r.text, "{SetWindows;P1;a,main:a,0,0,3840,2160;b,sub:b,0,0,3600,2100}");
    }

    // ---------------------------------------------------------------- duplicates

    function test_duplicateIndexes_data() {
        return [
            { tag: "two equal: lower goes", blocks: [[0, 0, 640, 360], [0, 0, 640, 360]], expect: [0] },
            { tag: "three equal: top survives", blocks: [[0, 0, 640, 360], [5, 5, 10, 10], [0, 0, 640, 360], [0, 0, 640, 360]],
              expect: [2, 0] },
            { tag: "two pairs", blocks: [[0, 0, 1, 1], [2, 2, 1, 1], [0, 0, 1, 1], [2, 2, 1, 1]], expect: [1, 0] },
            { tag: "same place, other size", blocks: [[0, 0, 640, 360], [0, 0, 640, 361]], expect: [] },
            { tag: "none", blocks: [[0, 0, 1, 1]], expect: [] }
        ];
    }

    function test_duplicateIndexes(d) {
        var list = [];
        for (var i = 0; i < d.blocks.length; i++)
            list.push(single("s" + i, d.blocks[i][0], d.blocks[i][1], d.blocks[i][2], d.blocks[i][3]));
        compare(Geo.duplicateIndexes(list), d.expect);
    }

    // ---------------------------------------------------------------- audio

    function test_audioCommand_data() {
        return [
            { tag: "no block", blocks: [], text: "{SetAudios;N9}" },
            { tag: "one block over the area", blocks: [single("a", 0, 0, 640, 360)], text: "{SetAudios;N9;0|main:a}" },
            { tag: "two blocks: the upper wins",
              blocks: [single("a", 0, 0, 640, 360), single("b", 100, 100, 640, 360)], text: "{SetAudios;N9;0|main:b}" },
            { tag: "sub-stream block still gives its main URL",
              blocks: [single("a", 0, 0, 100, 100, { sub: true })], text: "{SetAudios;N9;0|main:a}" },
            { tag: "block beside the area", blocks: [single("a", 700, 400, 100, 100)], text: "{SetAudios;N9}" },
            { tag: "block touching the area only", blocks: [single("a", 640, 0, 100, 100)], text: "{SetAudios;N9}" }
        ];
    }

    function test_audioCommand(d) {
        // The area is the upper-left output: 0,0 1920 x 1080 wall pixels.
        var c = Geo.audioCommand("0,0,1920x1080,10.0.0.9", "N9", d.blocks, wall({}));
        compare(c.ip, "10.0.0.9");
        compare(c.text, d.text);
    }

    function test_audioCommand_band() {
        // Under a docked subtitle of 120 a block in the top 10 canvas pixels
        // lies in wall rows 120 to 130, below an area of the top 100 rows.
        var o = wall({ canW: 1920, canH: 960, pixW: 1920, pixH: 1080, suspend: true, osdHeight: 120 });
        var c = Geo.audioCommand("0,0,1920x100,10.0.0.9", "N9", [single("a", 0, 0, 100, 10)], o);
        compare(c.text, "{SetAudios;N9}");
        c = Geo.audioCommand("0,0,1920x130,10.0.0.9", "N9", [single("a", 0, 0, 100, 10)], o);
        compare(c.text, "{SetAudios;N9;0|main:a}");
    }

    function test_audioHelpers() {
        compare(Geo.audioList(""), []);
        compare(Geo.audioList(undefined), []);
        compare(Geo.audioList(["1,2,3x4,a", "5,6,7x8,b"]), ["1,2,3x4,a", "5,6,7x8,b"]);
        compare(Geo.clearAudioCommand("1,2,3x4,10.0.0.3", "P5").text, "{SetAudios;P5}");
        compare(Geo.clearAudioCommand("1,2,3x4,10.0.0.3", "P5").ip, "10.0.0.3");
        var a = Geo.audioArea("10,20,30x40,1.2.3.4");
        compare([a.x, a.y, a.width, a.height, a.ip], [10, 20, 30, 40, "1.2.3.4"]);
    }

    // ---------------------------------------------------------------- grip zones and gestures

    function test_gripZone_data() {
        return [
            { tag: "top-left", p: [0, 0], zone: 1 },
            { tag: "left", p: [14, 50], zone: 2 },
            { tag: "bottom-left", p: [5, 99], zone: 3 },
            { tag: "top", p: [50, 14.9], zone: 4 },
            { tag: "middle", p: [15, 15], zone: 5 },
            { tag: "middle at the far edges", p: [185, 85], zone: 5 },
            { tag: "bottom", p: [100, 85.5], zone: 6 },
            { tag: "top-right", p: [199, 3], zone: 7 },
            { tag: "right", p: [186, 50], zone: 8 },
            { tag: "bottom-right", p: [200, 100], zone: 9 }
        ];
    }

    function test_gripZone(d) {
        compare(Geo.gripZone(d.p[0], d.p[1], 200, 100, 15), d.zone);
    }

    function test_dragStep_data() {
        var old = { x: 100, y: 100, w: 100, h: 60 };
        return [
            { tag: "left edge past the right edge", zone: 2, to: [300, 120], expect: [170, 100, 30, 60] },
            { tag: "left edge outwards", zone: 2, to: [40, 120], expect: [40, 100, 160, 60] },
            { tag: "left edge beyond the area", zone: 1, to: [-20, -5], expect: [0, 0, 200, 160] },
            { tag: "top edge past the bottom", zone: 4, to: [150, 400], expect: [100, 130, 100, 30] },
            { tag: "right edge beyond the area", zone: 8, to: [2000, 120], expect: [100, 100, 1180, 60] },
            { tag: "right edge inwards to the least", zone: 9, to: [110, 110], expect: [100, 100, 30, 30] },
            { tag: "bottom edge below the area", zone: 6, to: [150, 900], expect: [100, 100, 100, 620] },
            { tag: "bottom-left corner", zone: 3, to: [50, 300], expect: [50, 100, 150, 200] },
            { tag: "top-right corner", zone: 7, to: [300, 50], expect: [100, 50, 200, 110] }
        ];
    }

    function test_dragStep(d) {
        var old = { x: 100, y: 100, w: 100, h: 60 };
        var r = Geo.dragStep(d.zone, old, { x: 100, y: 100, width: 100, height: 60 }, { x: 150, y: 130 },
                             { x: d.to[0], y: d.to[1] }, 15, 1280, 720);
        compare(rectOf(r), d.expect);
        compare(r.outside, false);
    }

    function test_dragStep_move_data() {
        return [
            { tag: "inside", zone: 5, to: [200, 160], expect: [150, 130], outside: false },
            { tag: "zone 0 moves too", zone: 0, to: [200, 160], expect: [150, 130], outside: false },
            { tag: "pointer out to the right", zone: 5, to: [1300, 160], expect: [1250, 130], outside: true },
            { tag: "pointer out at the top", zone: 5, to: [200, -1], expect: [150, -31], outside: true },
            { tag: "on the border is inside", zone: 5, to: [1280, 720], expect: [1230, 690], outside: false }
        ];
    }

    function test_dragStep_moveKeepsTheLeastSize() {
        var r = Geo.dragStep(5, { x: 0, y: 0, w: 20, h: 10 }, { x: 0, y: 0, width: 20, height: 10 },
                             { x: 5, y: 5 }, { x: 15, y: 5 }, 15, 1280, 720);
        compare(rectOf(r), [10, 0, 30, 30]);
    }

    function test_dragStep_move(d) {
        var r = Geo.dragStep(d.zone, { x: 100, y: 100, w: 100, h: 60 }, { x: 100, y: 100, width: 100, height: 60 },
                             { x: 150, y: 130 }, { x: d.to[0], y: d.to[1] }, 15, 1280, 720);
        compare([r.x, r.y, r.width, r.height], [d.expect[0], d.expect[1], 100, 60]);
        compare(r.outside, d.outside);
    }

    function test_pinch() {
        // Growing to twice the size about the middle, the centre standing still.
        var s = Geo.pinchStep({ x: 100, y: 100 }, { x: 150, y: 130 }, { x: 150, y: 130 }, 1, 2, 100, 60);
        compare(rectOf(s), [50, 70, 200, 120]);
        // The centre moving by 10, 5 moves the block along.
        s = Geo.pinchStep({ x: 100, y: 100 }, { x: 150, y: 130 }, { x: 160, y: 135 }, 1, 1, 100, 60);
        compare(rectOf(s), [110, 105, 100, 60]);
        // The end: back inside the area and not below the least size.
        compare(rectOf(Geo.pinchEndRect(-30, 700, 2000, 10, 1280, 720, 15)), [0, 700, 1280, 30]);
        compare(rectOf(Geo.pinchEndRect(1200, 600, 200, 200, 1280, 720, 15)), [1080, 520, 200, 200]);
    }

    // ---------------------------------------------------------------- tiles and label

    function test_tileRects() {
        var t = Geo.tileRects(600, 200, 2, 3);
        compare(t.length, 6);
        compare([t[4].r, t[4].c], [1, 1]);
        compare(rectOf(t[4]), [200, 100, 200, 100]);
        compare(rectOf(t[5]), [400, 100, 200, 100]);
        compare(rectOf(Geo.tileRects(50, 40, 1, 1)[0]), [0, 0, 50, 40]);
    }

    function test_posText() {
        compare(Geo.posText(0, 0, 640, 360, 3840, 2160, 1280, 720), "0,0,1920x1080");
        compare(Geo.posText(100.2, 33.3, 200, 100, 3840, 2160, 1280, 720), "301,100,600x300");
    }

    // ---------------------------------------------------------------- reported windows

    function test_reportToCanvas_data() {
        return [
            { tag: "whole height", o: wall({}), report: { x: "1920", y: "1080", w: "960", h: "540" },
              expect: [640, 360, 320, 180] },
            { tag: "band below the docked subtitle",
              o: wall({ canW: 1920, canH: 960, pixW: 1920, pixH: 1080, suspend: true, osdHeight: "120" }),
              report: { x: "0", y: "120", w: "1920", h: "960" }, expect: [0, 0, 1920, 960] },
            // A hostile report never makes a block beyond what a screen shows.
            { tag: "sizes beyond any screen", o: wall({}),
              report: { x: "99999999999", y: "-99999999999", w: "2147483647", h: "1e300" },
              expect: [16384, -16384, 16384, 16384] }
        ];
    }

    function test_tileGrid_data() {
        return [
            { tag: "4 x 4", row: 4, col: 4, expect: [4, 4, false] },
            { tag: "8 x 8 is the most", row: 8, col: 8, expect: [8, 8, false] },
            { tag: "100 x 100", row: 100, col: 100, expect: [1, 64, true] },
            { tag: "9 x 8", row: 9, col: 8, expect: [8, 8, true] },
            { tag: "0 x 0 keeps one tile", row: 0, col: 0, expect: [1, 1, false] },
            { tag: "texts", row: "2", col: "3", expect: [2, 3, false] },
            { tag: "not numbers", row: "a", col: undefined, expect: [1, 1, false] }
        ];
    }

    function test_tileGrid(d) {
        var g = Geo.tileGrid(d.row, d.col);
        compare([g.row, g.col, g.cut], d.expect);
        verify(g.row * g.col <= Geo.MAX_TILES);
    }

    function test_reportToCanvas(d) {
        compare(rectOf(Geo.reportToCanvas(d.report, d.o)), d.expect);
    }

    // Regression: under a docked subtitle a window must survive any number
    // of round trips (list, report, rebuilt block, list) unchanged; mapped
    // over the whole height, y 120 / h 960 turned into y 228 / h 854.
    function test_bandRoundTrip() {
        var o = wall({ canW: 1280, canH: 640, pixW: 1920, pixH: 1080, suspend: true, osdHeight: 120 });
        var wire = { x: "0", y: "120", w: "1920", h: "960" };
        for (var n = 0; n < 3; n++) {
            var c = Geo.reportToCanvas(wire, o);
            var r = Geo.wallRect(c.x, c.y, c.width, c.height, o);
            compare(rectOf(r), [0, 120, 1920, 960]);
            wire = { x: String(r.x), y: String(r.y), w: String(r.width), h: String(r.height) };
        }
    }

    // Regression: a cut or a size of 0, or a subtitle band at least as high
    // as the panel, divided by zero (or by a negative band) and sent NaN or
    // negative rectangles. Every result stays finite and inside sense.
    function finiteRect(r, what) {
        var v = rectOf(r);
        for (var i = 0; i < 4; i++)
            verify(isFinite(v[i]), what + ": " + JSON.stringify(v));
        verify(v[2] >= 0 && v[3] >= 0, what + ": " + JSON.stringify(v));
    }

    function test_zeroSizesAndBands_data() {
        return [
            { tag: "cuts of 0", o: wall({}), cut: [0, 0] },
            { tag: "cuts as empty texts", o: wall({}), cut: ["", ""] },
            { tag: "canvas of 0 x 0", o: wall({ canW: 0, canH: 0 }), cut: [2, 2] },
            { tag: "panel of 0 x 0 pixels", o: wall({ pixW: 0, pixH: 0 }), cut: [2, 2] },
            { tag: "band as high as the panel", o: wall({ suspend: true, osdHeight: 2160 }), cut: [2, 2] },
            { tag: "band higher than the panel", o: wall({ suspend: true, osdHeight: "5000" }), cut: [2, 2] }
        ];
    }

    function test_zeroSizesAndBands(d) {
        var o = d.o;
        finiteRect(Geo.dropRect(100, 100, 200, 112, o.canW, o.canH, d.cut[0], d.cut[1], true), "drop");
        finiteRect(Geo.snapGrid(100, 100, 200, 112, o.canW, o.canH, d.cut[0], d.cut[1]), "snap");
        finiteRect(Geo.wallRect(100, 100, 200, 112, o), "wall");
        finiteRect(Geo.reportToCanvas({ x: "0", y: "120", w: "1920", h: "960" }, o), "report");
        finiteRect(Geo.presetToCanvas({ x: 0, y: 0, width: 1920, height: 1080 }, o), "preset");
        var pos = Geo.posText(100, 100, 200, 112, o.pixW, o.pixH, o.canW, o.canH);
        verify(!/NaN|Infinity/.test(pos), pos);
        var list = Geo.windowList("P1", [single("10.0.0.5-1", 0, 0, 640, 360)], o).text;
        verify(!/NaN|Infinity|,-/.test(list), list);
        var audio = Geo.audioCommandCanvas("0,0,1920x1080,10.0.0.9", "N9",
                                           [single("10.0.0.5-1", 0, 0, 640, 360)], o).text;
        verify(!/NaN|Infinity/.test(audio), audio);
    }

    // A band as high as the panel leaves no room below it: windows map over
    // the whole height, both ways, as without a subtitle.
    function test_bandAsHighAsThePanelIsIgnored() {
        var o = wall({ suspend: true, osdHeight: 2160 });
        compare(rectOf(Geo.wallRect(640, 360, 320, 180, o)), [1920, 1080, 960, 540]);
        compare(rectOf(Geo.reportToCanvas({ x: "1920", y: "1080", w: "960", h: "540" }, o)),
                [640, 360, 320, 180]);
    }

    // A tile without a source is left out of the window list: sent, it would
    // replace the window on the wall with an empty one.
    function test_windowListLeavesOutTilesWithoutASource() {
        var b = single("", 0, 0, 640, 360);
        var list = Geo.windowList("P1", [b, single("10.0.0.5-1", 640, 0, 640, 360)], wall({})).text;
        compare(list, "{SetWindows;P1;10.0.0.5-1,main:10.0.0.5-1,1920,0,1920,1080}");
    }

    // Regression: a block rebuilt from a report gets the channel of the
    // preset rectangle its window was sent from, so a window the preset
    // leaves out stays out and a fixed stream stays fixed.
    function test_presetChannelFor_data() {
        var presets = [
            { x: 0, y: 0, width: 1919, height: 1080, chn: 3 },
            { x: 1920, y: 0, width: 1920, height: 1080, chn: 2 },
            { x: 0, y: 1080, width: 3840, height: 1080, chn: 1 }
        ];
        return [
            { tag: "odd preset width sent even", presets: presets, report: { x: "0", y: "0", w: "1920", h: "1080" },
              row: 1, col: 1, chn: 3 },
            { tag: "second preset", presets: presets, report: { x: "1920", y: "0", w: "1920", h: "1080" },
              row: 1, col: 1, chn: 2 },
            { tag: "top-left tile of a 1 x 2 multi-signal", presets: presets,
              report: { x: "0", y: "1080", w: "1920", h: "1080" }, row: 1, col: 2, chn: 1 },
            { tag: "no preset matches", presets: presets, report: { x: "10", y: "0", w: "1920", h: "1080" },
              row: 1, col: 1, chn: null }
        ];
    }

    function test_presetChannelFor(d) {
        compare(Geo.presetChannelFor(d.report, d.presets, d.row, d.col, wall({ preset: true })), d.chn);
    }

    function test_windowKey() {
        compare(Geo.windowKey(1, "3_16", "a"), "m:3_16");
        compare(Geo.windowKey("0", "", "10.0.0.5-1"), "s:10.0.0.5-1");
    }

    function test_flagsAndNumbers() {
        compare(Geo.flag(1), true);
        compare(Geo.flag("1"), true);
        compare(Geo.flag(true), true);
        compare(Geo.flag("true"), true);
        compare(Geo.flag(0), false);
        compare(Geo.flag("0"), false);
        compare(Geo.flag(undefined), false);
        compare(Geo.num("120") + 1, 121);
        compare(Geo.num(undefined), 0);
        compare(Geo.num("x"), 0);
    }
}
