import QtQuick 2.12
import QtQuick.Window 2.12
import QtTest 1.2
import Kova 1.0
import "harness/Fixtures.js" as F

// The main window and its login screen against the fake core: start-up,
// the login look, the remembered values, the login road with its busy and
// warning states, the page-area fitting and the drag picture.
Item {
    id: scene
    width: 100
    height: 100

    property var mainComponent: Qt.createComponent("qrc:/main.qml")

    TestCase {
        id: testCase
        name: "MainWindow"
        when: windowShown

        property var win: null

        function initTestCase() {
            compare(scene.mainComponent.status, Component.Ready, scene.mainComponent.errorString());
            verify(Harness.copyToData(":/image/img/bk4_3.jpg", "login_bg.jpg"));
            verify(Harness.copyToData(":/image/img/bk1.png", "login_box.png"));
        }

        function init() {
            FakeCore.reset();
            Harness.clearProviderRequests();
            win = createTemporaryObject(scene.mainComponent, null);
            verify(win !== null);
            waitForRendering(win.contentItem);
            // The page area is made after the first frame.
            tryCompare(win, "pagesReady", true, 10000);
        }

        function child(name) {
            var found = findChild(win, name);
            verify(found !== null, "no item " + name);
            return found;
        }

        // grabImage renders the window as it stands; waiting for a frame
        // first would wait out the whole time-out when nothing changed.
        function shot(name) {
            grabImage(win.contentItem).save(Harness.outputDir + "/" + name);
        }

        // The warning fades in, stays a second and fades out on the
        // animation's clock: on a busy machine the test may first look when
        // it has gone again, so the highest opacity it took is kept.
        function watchOpacity(item) {
            var seen = { "max": item.opacity };
            var keep = function () { seen.max = Math.max(seen.max, item.opacity); };
            item.opacityChanged.connect(keep);
            seen.stop = function () { item.opacityChanged.disconnect(keep); };
            return seen;
        }

        function lastMsg(flgRemb) {
            return { "localIp": "192.0.2.1", "serverIp": "192.0.2.10", "username": "operator",
                     "password": "secret", "flgRemb": flgRemb };
        }

        function test_startup() {
            compare(FakeCore.callCount("LoadLocalfile"), 1);
            compare(win.title, "KOVA");
            compare(win.width, Screen.width);
            compare(win.height, Screen.height + 1);
            verify(win.flags & Qt.FramelessWindowHint);
            compare(String(child("back_image").source), "image://myprovider/login:bk3.jpg");
            compare(child("login").clr, "#1160BB");
            compare(child("login").textClr, "white");
            compare(child("mybusy").visible, false);
            compare(child("warining").opacity, 0);
            compare(child("panel1").visible, false);
            var timer = child("mainTimer");
            compare(timer.interval, 50);
            compare(timer.running, true);
            compare(timer.repeat, true);
        }

        // The login screen's first frame does not wait for the page area:
        // it is made after that frame, or at once when something needs it.
        function test_page_area_after_the_first_frame() {
            var fresh = createTemporaryObject(scene.mainComponent, null);
            verify(fresh !== null);
            compare(fresh.pagesReady, false);
            compare(fresh.panel1, null);
            compare(findChild(fresh, "pageArea").active, false);
            verify(findChild(fresh, "login") !== null);
            waitForRendering(fresh.contentItem);
            tryCompare(fresh, "pagesReady", true, 10000);
            compare(findChild(fresh, "panel1"), fresh.panel1);
            compare(fresh.panel1.visible, false);
            // Until a project fits it, it spans the window's width, centred.
            var panel = fresh.panel1;
            compare(panel.x, 0);
            compare(panel.width, fresh.width);
            compare(panel.height, fresh.width * 0.563);
            compare(panel.y, (fresh.height - panel.height) / 2);
        }

        function test_page_area_made_at_once_when_needed_data() {
            return [
                { tag: "the operator logs in", signal: "" },
                { tag: "a project load", signal: "callQmlLoad" },
                { tag: "a successful login", signal: "callQmlLogin" },
                { tag: "the page list", signal: "callQmlInitPanel" },
                { tag: "a project load while the page area is being made", signal: "callQmlLoad", started: true }
            ];
        }

        function test_page_area_made_at_once_when_needed(data) {
            FakeCore.setValue("windowSize", Qt.size(1920, 1080));
            FakeCore.setResult("ServerLogin", true);
            var fresh = createTemporaryObject(scene.mainComponent, null);
            verify(fresh !== null);
            compare(fresh.pagesReady, false);
            if (data.started) {
                // After the first frame it is made in the background; the load
                // comes the moment that starts, before any of it is done.
                var loader = findChild(fresh, "pageArea");
                var statusAtLoad = -1;
                loader.activeChanged.connect(function () {
                    if (!loader.active || statusAtLoad !== -1)
                        return;
                    statusAtLoad = loader.status;
                    verify(FakeCore.emitSignal("callQmlLoad", [true, 7]));
                });
                waitForRendering(fresh.contentItem);
                tryCompare(loader, "active", true, 5000);
                compare(statusAtLoad, Loader.Loading);
                compare(findChild(fresh, "p_menu").btExitEn, true);
            } else if (data.signal === "") {
                findChild(fresh, "rb_ok").clicked();
                compare(FakeCore.callCount("ServerLogin"), 1);
            } else if (data.signal === "callQmlLoad") {
                verify(FakeCore.emitSignal("callQmlLoad", [true, 7]));
                compare(findChild(fresh, "p_menu").btExitEn, true);
            } else if (data.signal === "callQmlLogin") {
                verify(FakeCore.emitSignal("callQmlLogin", [true]));
                compare(fresh.panel1.visible, true);
            } else {
                verify(FakeCore.emitSignal("callQmlInitPanel", []));
            }
            compare(fresh.pagesReady, true);
            compare(findChild(fresh, "panel1"), fresh.panel1);
        }

        // A window nothing refers to any more is the garbage collector's:
        // it takes the window apart whenever it runs, on a busy machine in
        // the middle of a later test. Taking it apart warns of nothing.
        function test_window_taken_by_the_collector() {
            var item = (function () {
                var w = scene.mainComponent.createObject(null);
                waitForRendering(w.contentItem);
                tryCompare(w, "pagesReady", true, 10000);
                verify(FakeCore.emitSignal("callQmlLoad", [true, 7]));
                verify(FakeCore.emitSignal("callQmlLogin", [true]));
                return findChild(w, "back_image");
            })();
            verify(item !== null);
            // Read through a deleted item, objectName is undefined.
            tryVerify(function () {
                gc();
                return item.objectName === undefined;
            }, 10000);
        }

        function test_framed_window_when_the_settings_ask() {
            FakeCore.setValue("windowFlag", 1);
            var framed = createTemporaryObject(scene.mainComponent, null);
            verify(framed !== null);
            compare(framed.flags & Qt.FramelessWindowHint, 0);
            verify(framed.flags & Qt.Window);
        }

        // Without a project look: the built-in background, the blue box
        // centred 100 px above the middle, the remembered values in its fields.
        function test_login_screen_default_look() {
            verify(FakeCore.emitSignal("callQmlLastMsg", [lastMsg(true)]));
            compare(String(child("back_image").source), "image://myprovider/login:bk3.jpg");
            compare(child("back_image").status, Image.Ready);
            var login = child("login");
            compare(login.visible, true);
            compare(login.bkMode, 0);
            var root = win.contentItem;
            var p = login.mapToItem(root, 0, 0);
            verify(Math.abs(p.x - (root.width - 380) / 2) <= 1, "box x " + p.x);
            verify(Math.abs(p.y - ((root.height - 350) / 2 - 100)) <= 1, "box y " + p.y);
            compare(child("tf_user").text, "operator");
            compare(child("tf_localIp").text, "192.0.2.1");
            shot("login_default.png");
            // The box's corner (no field there) shows its own blue.
            var img = grabImage(root);
            var cx = Math.round(p.x) + 374, cy = Math.round(p.y) + 4;
            verify(Math.abs(img.red(cx, cy) - 0x11) <= 8, "red " + img.red(cx, cy));
            verify(Math.abs(img.green(cx, cy) - 0x60) <= 8, "green " + img.green(cx, cy));
            verify(Math.abs(img.blue(cx, cy) - 0xbb) <= 8, "blue " + img.blue(cx, cy));
        }

        function test_remembered_values_data() {
            return [
                { tag: "remember off keeps the account fields empty", remb: false, user: "", password: "" },
                { tag: "remember on fills them", remb: true, user: "operator", password: "secret" }
            ];
        }

        function test_remembered_values(data) {
            verify(FakeCore.emitSignal("callQmlLastMsg", [lastMsg(data.remb)]));
            compare(child("tf_localIp").text, "192.0.2.1");
            compare(child("tf_sIp").text, "192.0.2.10");
            compare(child("tf_user").text, data.user);
            compare(child("tf_password").text, data.password);
            compare(child("chb_remb").checked, data.remb);
        }

        function test_project_login_look() {
            verify(FakeCore.emitSignal("callQmlCreateLogin", [{
                "LbkPic": "login_bg.jpg", "textClr": "#ffe08a", "globalPos": Qt.rect(0, 0, 380, 350),
                "bkMode": "3", "bkPic": "login_box.png", "egWidth": "2", "egClr": "#58c7ee",
                "clr": "#102030", "clr2": "#304050", "trans": "0", "layer": "1" }]));
            var login = child("login");
            compare(login.bkMode, 3);
            compare(login.bkPic, "login_box.png");
            compare(login.egWidth, 2);
            compare(login.egClr, "#58c7ee");
            compare(login.textClr, "#ffe08a");
            // The box keeps its own place and size.
            compare(login.width, 380);
            compare(login.height, 350);
            verify(String(child("back_image").source).indexOf("image://myprovider/pic:login_bg.jpg/") === 0);
            var asked = Harness.providerRequests().join(" ");
            verify(asked.indexOf("pic:login_box.png/") >= 0, "the box's picture is shown: " + asked);
            verify(FakeCore.emitSignal("callQmlLastMsg", [lastMsg(true)]));
            shot("login_project_look.png");
        }

        // A project's login block may leave out any key: the handler sets the
        // keys that are there and goes on.
        function test_login_look_with_missing_keys() {
            verify(FakeCore.emitSignal("callQmlCreateLogin", [{ "LbkPic": "login_bg.jpg", "textClr": "#00ff00" }]));
            var login = child("login");
            compare(login.textClr, "#00ff00");
            compare(login.bkMode, 0);
            compare(login.clr, "#1160BB");
            verify(String(child("back_image").source).indexOf("image://myprovider/pic:login_bg.jpg/") === 0);
        }

        function test_gif_background_plays_from_the_pack() {
            // Only in the pack in use: the data directory keeps nothing.
            verify(Harness.putInPack(Harness.sourceDir + "/tests/qml/fixtures/intro.gif", "packed intro.gif"));
            verify(FakeCore.emitSignal("callQmlCreateLogin", [{ "LbkPic": "packed intro.gif" }]));
            compare(child("back_image").visible, false);
            compare(child("back_gif").visible, true);
            compare(String(child("back_gif").source), "pack:packed intro.gif");
            tryCompare(child("back_gif"), "status", Image.Ready);
        }

        function test_ok_starts_the_login_data() {
            return [
                { tag: "accepted: busy stays", started: true, busy: true },
                { tag: "refused at once: busy goes", started: false, busy: false }
            ];
        }

        function test_ok_starts_the_login(data) {
            FakeCore.setResult("ServerLogin", data.started);
            verify(FakeCore.emitSignal("callQmlLastMsg", [lastMsg(true)]));
            child("tf_localIp").text = "192.0.2.1";
            child("tf_sIp").text = "";
            child("chb_remb").checked = true;
            mouseClick(child("rb_ok"));
            compare(FakeCore.callCount("ServerLogin"), 1);
            compare(FakeCore.lastArgs("ServerLogin"), ["operator", "secret", "192.0.2.1", ""]);
            compare(FakeCore.value("flgRemb"), true);
            compare(child("mybusy").visible, data.busy);
        }

        function test_busy_state_blocks_input_and_shows_progress() {
            FakeCore.setResult("ServerLogin", true);
            verify(FakeCore.emitSignal("callQmlLastMsg", [lastMsg(true)]));
            mouseClick(child("rb_ok"));
            verify(child("mybusy").visible);
            verify(FakeCore.emitSignal("callDownProgress", [0.5]));
            compare(child("mybusy").context, "50.00%");
            // A second click reaches nothing while busy.
            mouseClick(child("rb_ok"));
            compare(FakeCore.callCount("ServerLogin"), 1);
            shot("login_busy.png");
            grabImage(child("mybusy")).save(Harness.outputDir + "/login_busy_detail.png");
        }

        function test_login_error_hides_busy_and_warns() {
            FakeCore.setResult("ServerLogin", true);
            mouseClick(child("rb_ok"));
            verify(child("mybusy").visible);
            var warning = child("warining");
            var seen = watchOpacity(warning);
            verify(FakeCore.emitSignal("callLoginMsgError", ["User or Password Error"]));
            compare(child("mybusy").visible, false);
            compare(warning.msg, "User or Password Error");
            tryVerify(function () { return seen.max === 1; }, 20000);
            seen.stop();
            // Its icon, read once the login screen was up, shows with it.
            compare(child("warningIcon").status, Image.Ready);
            shot("login_warning.png");
            tryCompare(warning, "opacity", 0, 20000);
            // The operator can act again.
            mouseClick(child("rb_ok"));
            compare(FakeCore.callCount("ServerLogin"), 2);
        }

        function test_login_timeout_warns() {
            FakeCore.setResult("ServerLogin", true);
            mouseClick(child("rb_ok"));
            var seen = watchOpacity(child("warining"));
            verify(FakeCore.emitSignal("callQmlLogin", [false]));
            compare(child("mybusy").visible, false);
            compare(child("warining").msg, "Download resource failed, please reload!");
            tryVerify(function () { return seen.max === 1; }, 20000);
            seen.stop();
            compare(child("login").visible, true);
        }

        // Why a login ended stays under OK and Exit once the warning box has
        // gone, until the next attempt, whatever ended it. A notice that
        // comes over the pages after a login is no such reason: after a
        // logout the login screen shows no message of the login before.
        function test_login_reason_data() {
            return [
                { tag: "account refused", reason: "User or Password Error",
                  end: function () { FakeCore.emitSignal("callLoginMsgError", ["User or Password Error"]); } },
                { tag: "locked out", reason: "Failed too often. Please try again later. 587s",
                  end: function () {
                      FakeCore.emitSignal("callLoginMsgError", ["Failed too often. Please try again later. 587s"]);
                  } },
                { tag: "no project in time", reason: "Download resource failed, please reload!",
                  end: function () { FakeCore.emitSignal("callQmlLogin", [false]); } },
                { tag: "a cut project, then a logout", reason: "", logout: true,
                  end: function () {
                      FakeCore.emitSignal("callQmlLoad", [true, 7]);
                      FakeCore.emitSignal("callQmlLogin", [true]);
                      FakeCore.emitSignal("callLoginMsgError", ["Pages left out: 17"]);
                  } },
            ];
        }

        function test_login_reason(data) {
            FakeCore.setResult("ServerLogin", true);
            mouseClick(child("rb_ok"));
            var warning = child("warining");
            var seen = watchOpacity(warning);
            data.end();
            tryVerify(function () { return seen.max === 1; }, 20000);
            seen.stop();
            tryCompare(warning, "opacity", 0, 20000);
            if (data.logout) {
                tryCompare(child("panel1"), "opacity", 1, 20000);
                win.logOut();
            }
            compare(child("login").visible, true);
            shot("login_reason_" + data.tag.replace(/[^a-z]+/g, "_") + ".png");
            var reason = child("t_reason");
            compare(reason.visible, data.reason !== "");
            if (data.reason !== "")
                compare(reason.text, data.reason);
            // The next attempt starts without it.
            mouseClick(child("rb_ok"));
            compare(FakeCore.callCount("ServerLogin"), 2);
            compare(reason.visible, false);
        }

        function test_login_success_shows_the_pages() {
            verify(FakeCore.emitSignal("callQmlLogin", [true]));
            compare(child("login").visible, false);
            compare(child("panel1").visible, true);
            compare(child("back_image").visible, false);
            compare(child("back_gif").visible, false);
            tryCompare(child("panel1"), "opacity", 1, 20000);
            tryCompare(child("lb_title"), "opacity", 1, 20000);
            // The title glows once it shows.
            var title = child("lb_title");
            verify(title.layer.enabled);
            verify(title.layer.effect !== null);
            compare(title.layer.effect.status, Component.Ready);
            // It stays once nothing but the title refers to it.
            gc();
            wait(0);
            gc();
            verify(title.layer.effect !== null);

            win.logOut();
            compare(child("login").visible, true);
            compare(child("login").opacity, 1);
            compare(child("back_image").visible, true);
        }

        // A logout tells the core (which ends the last operator's controls
        // and meters and hands back the remembered values) and leaves the
        // login screen alone on screen: the typed password is gone unless
        // Remember is on, and nothing of the page area shows, not even a
        // dialog that was open, which goes unanswered. An alarm that comes
        // afterwards opens nothing.
        function test_logout_shows_only_the_login_screen_data() {
            return [
                { tag: "remember off, a scene dialog open", remb: false, password: "",
                  dialog: "save_preset", open: function (dialog) { dialog.open(); } },
                { tag: "remember on, the scene list open", remb: true, password: "secret",
                  dialog: "p_list", open: function (dialog) { win.panel1.panelClick("bt_preset"); } },
                { tag: "remember off, an audio alarm open", remb: false, password: "",
                  dialog: "audio_event_select",
                  open: function (dialog) { FakeCore.emitSignal("callQmlAudioEvent", ["Fire", "31", 5]); } },
                { tag: "remember off, the signal tool open", remb: false, password: "",
                  dialog: "cropDialog", open: function (dialog) { dialog.open(); } }
            ];
        }

        function test_logout_shows_only_the_login_screen(data) {
            FakeCore.setResult("ServerLogin", true);
            FakeCore.setHandler("ServerLogout", function () {
                FakeCore.emitSignal("callQmlLastMsg", [lastMsg(data.remb)]);
            });
            child("tf_user").text = "operator";
            child("tf_password").text = "secret";
            child("chb_remb").checked = data.remb;
            mouseClick(child("rb_ok"));
            verify(FakeCore.emitSignal("callQmlLoad", [true, 7]));
            verify(FakeCore.emitSignal("callQmlLogin", [true]));
            tryCompare(child("panel1"), "opacity", 1, 20000);
            verify(child("bt_menu").visible);
            // The operator had the menu open.
            mouseClick(child("bt_menu"));
            tryCompare(child("p_menu"), "width", 130);
            var dialog = child(data.dialog);
            data.open(dialog);
            tryCompare(dialog, "opacity", 1, 20000);
            verify(dialog.visible);
            var calls = FakeCore.callNames().length;

            win.logOut();
            compare(dialog.visible, false);
            shot("login_after_logout_" + data.dialog + ".png");
            compare(child("login").visible, true);
            compare(child("panel1").visible, false);
            compare(child("bt_menu").visible, false);
            compare(child("p_menu").visible, false);
            // A click where the menu button was opens nothing.
            var button = child("bt_menu");
            var corner = button.mapToItem(win.contentItem, button.width / 2, button.height / 2);
            mouseClick(win.contentItem, corner.x, corner.y);
            compare(child("p_menu").visible, false);
            compare(child("logout_dialog").visible, false);
            // The next operator finds the menu folded.
            compare(child("bt_menu").checked, false);
            tryCompare(child("p_menu"), "width", 0);
            // The core was told, and gave back what the login screen shows.
            compare(FakeCore.callCount("ServerLogout"), 1);
            compare(child("tf_user").text, "operator");
            compare(child("tf_password").text, data.password);
            // The dialog answered nothing: of all that sends, the core heard
            // of the logout only.
            var sent = FakeCore.callNames().slice(calls).filter(function (name) { return /^[Ss]erver/.test(name); });
            compare(sent, ["ServerLogout"]);
            compare(dialog.visible, false);

            // No operator is logged in: an alarm opens no dialog.
            verify(FakeCore.emitSignal("callQmlAudioEvent", ["Fire", "32", 5]));
            verify(FakeCore.emitSignal("callQmlVideoEvent", ["Camera 4", 5, "192.0.2.40", 8000]));
            compare(child("audio_event_select").visible, false);
            compare(child("video_event_select").visible, false);
        }

        // A momentary button held down at the logout ends its press when the
        // work area goes, so its release script runs after the logout. An
        // Inline command in it that opens a dialog of the work area opens
        // none over the login screen.
        function test_logout_with_a_held_button_opens_no_dialog() {
            FakeCore.setResult("ServerLogin", true);
            FakeCore.setHandler("ServerLogout", function () {
                FakeCore.emitSignal("callQmlLastMsg", [lastMsg(false)]);
            });
            // The core hands a script's Inline command to the work area.
            FakeCore.setHandler("ServerButtonCmd", function (uuid, scripts) {
                for (var i = 0; i < scripts.length; i++) {
                    var inline = /IP=127\.0\.0\.1[\s\S]*Data=\{([^}]*)\}/.exec(scripts[i]);
                    if (inline) {
                        var parts = inline[1].split(";");
                        ImApi.callCustomProtocol(parts[0], parts.slice(1));
                    }
                }
            });
            child("tf_user").text = "operator";
            child("tf_password").text = "secret";
            mouseClick(child("rb_ok"));
            verify(FakeCore.emitSignal("callQmlLoad", [true, 7]));
            verify(FakeCore.emitSignal("callQmlLogin", [true]));
            tryCompare(child("panel1"), "opacity", 1, 20000);
            var release = "IP=127.0.0.1\r\nPort=0\r\nData={InlineEditPanelScenePolling;12}\r\n";
            ImApi.callQmlCreateButton(-1, F.buttonMap("held", { "mode": "1" }),
                                      F.stateMap(100, 100, 200, 60, "off", "#304050", [release]),
                                      F.stateMap(100, 100, 200, 60, "on", "#20a060", [F.script("on")]));
            var buttons = win.panel1.widgets.buttonarray;
            var button = buttons[buttons.length - 1];
            waitForRendering(win.contentItem);
            mousePress(button);
            compare(FakeCore.callCount("ServerButtonCmd"), 1);

            win.logOut();
            // The press ended and its release went out, Inline command and all.
            compare(FakeCore.callCount("ServerButtonCmd"), 2);
            compare(child("p_list").visible, false);
            waitForRendering(win.contentItem);
            shot("login_after_logout_held_button.png");
            compare(child("login").visible, true);
            compare(child("panel1").visible, false);
            mouseRelease(win.contentItem, 2, 2);
            compare(child("p_list").visible, false);
        }

        // A logout before the page area was made makes none; it is still
        // made after the first frame.
        function test_logout_before_the_page_area() {
            var fresh = createTemporaryObject(scene.mainComponent, null);
            verify(fresh !== null);
            compare(fresh.pagesReady, false);
            fresh.logOut();
            compare(FakeCore.callCount("ServerLogout"), 1);
            compare(fresh.panel1, null);
            compare(findChild(fresh, "login").visible, true);
            waitForRendering(fresh.contentItem);
            tryCompare(fresh, "pagesReady", true, 10000);
            compare(fresh.panel1.visible, false);
        }

        function test_page_area_fitting_data() {
            return [
                { tag: "1920x1080 project on a 1280x1024 screen", w: 1280, h: 1025, uw: 1920, uh: 1080,
                  pw: 1280, ph: 720, px: 0, py: 152.5, mw: 2 / 3, mh: 2 / 3, back: "image://myprovider/login:bk4_3.jpg" },
                { tag: "1024x768 project on a 16:9 screen", w: 1920, h: 1081, uw: 1024, uh: 768,
                  pw: 1081 * 1024 / 768, ph: 1081, px: (1920 - 1081 * 1024 / 768) / 2, py: 0,
                  mw: 1081 / 768, mh: 1081 / 768, back: "image://myprovider/login:bk3.jpg" },
                { tag: "no UISize: the window, scale 1", w: 1920, h: 1081, uw: 0, uh: 0,
                  pw: 1920, ph: 1081, px: 0, py: 0, mw: 1, mh: 1, back: "image://myprovider/login:bk3.jpg" }
            ];
        }

        function test_page_area_fitting(data) {
            win.width = data.w;
            win.height = data.h;
            tryCompare(child("back_image"), "width", data.w);
            tryCompare(child("back_image"), "height", data.h);
            compare(String(child("back_image").source), data.back);
            // The program's own background shows at every screen shape.
            tryCompare(child("back_image"), "status", Image.Ready);
            compare(child("back_image").sourceSize, data.back.indexOf("bk3") >= 0 ? Qt.size(1920, 1080) : Qt.size(1600, 1200));
            FakeCore.setValue("windowSize", Qt.size(data.uw, data.uh));
            FakeCore.setResult("ServerLogin", true);
            mouseClick(child("rb_ok"));
            verify(FakeCore.emitSignal("callQmlLoad", [true, 7]));
            compare(child("mybusy").visible, false);
            var panel = child("panel1");
            fuzzyCompare(panel.width, data.pw, 1e-6);
            fuzzyCompare(panel.height, data.ph, 1e-6);
            fuzzyCompare(panel.x, data.px, 1e-6);
            fuzzyCompare(panel.y, data.py, 1e-6);
            fuzzyCompare(PageScale.multiplierW, data.mw, 1e-9);
            fuzzyCompare(PageScale.multiplierH, data.mh, 1e-9);
        }

        function test_system_buttons_by_sysen_data() {
            return [
                { tag: "7 all", sysEn: 7, exit: true, min: true, user: true },
                { tag: "2 minimise only", sysEn: 2, exit: false, min: true, user: false },
                { tag: "5 exit and user", sysEn: 5, exit: true, min: false, user: true },
                { tag: "0 none", sysEn: 0, exit: false, min: false, user: false }
            ];
        }

        function test_system_buttons_by_sysen(data) {
            FakeCore.setValue("windowSize", Qt.size(1920, 1080));
            verify(FakeCore.emitSignal("callQmlLoad", [true, data.sysEn]));
            var menu = child("p_menu");
            compare(menu.btExitEn, data.exit);
            compare(menu.btMinEn, data.min);
            compare(menu.btUserEn, data.user);
        }

        function test_refused_load_disables_ok() {
            FakeCore.setValue("windowSize", Qt.size(1920, 1080));
            verify(FakeCore.emitSignal("callQmlLoad", [false, 0]));
            compare(child("rb_ok").enabled, false);
            compare(child("warining").opacity, 1);
            compare(child("warining").msg, "Download resource failed, please reload!");
            wait(1600);
            compare(child("warining").opacity, 1);
            compare(child("rb_quit").enabled, true);
        }

        function test_drag_picture_tiles_data() {
            return [
                { tag: "a signal", type: 0, rows: 1, cols: 1, ips: ["192.0.2.20-0"] },
                { tag: "a multi-signal of 2 x 3", type: 1, rows: 2, cols: 3,
                  ips: ["a-0", "b-0", "c-0", "d-0", "e-0", "f-0"] }
            ];
        }

        function test_drag_picture_tiles(data) {
            FakeCore.setHandler("getSignalMsg", function (index) { return { "ip": "192.0.2.20-0", "name": "s" }; });
            FakeCore.setHandler("getMultiSignalMsg", function (index) {
                return { "ip": ["a-0", "b-0", "c-0", "d-0", "e-0", "f-0"], "row": 2, "col": 3 };
            });
            var follow = child("followArea");
            compare(follow.visible, false);
            compare(follow.z, 999);
            compare(follow.Drag.supportedActions, Qt.MoveAction);
            compare(follow.Drag.hotSpot.x, follow.width / 2);
            compare(follow.Drag.hotSpot.y, follow.height / 2);
            follow.createImage(4, data.type);
            compare(follow.signalIndex, 4);
            compare(follow.signalType, data.type);
            compare(follow.prow, data.rows);
            compare(follow.pcol, data.cols);
            compare(follow.imgArray.length, data.rows * data.cols);
            // Hidden, the picture asks nothing; shown (as a drag shows it),
            // each tick of the main timer fetches a fresh frame under the
            // tick's own address (the cache only shares it within a tick).
            compare(String(follow.imgArray[0].source), "");
            follow.visible = true;
            for (var k = 0; k < follow.imgArray.length; k++) {
                var tile = follow.imgArray[k];
                compare(tile.r, Math.floor(k / data.cols));
                compare(tile.c, k % data.cols);
                compare(tile.ip, data.ips[k]);
                compare(tile.cache, true);
                tryVerify(function () {
                    return String(tile.source).indexOf("image://myprovider/ip:" + data.ips[k] + "/") === 0;
                });
            }
            var first = String(follow.imgArray[0].source);
            tryVerify(function () { return String(follow.imgArray[0].source) !== first; });
            follow.visible = false;

            // A negative index only clears the tiles.
            follow.createImage(-1, 0);
            compare(follow.imgArray.length, 0);
        }

        function test_dialog_over_the_login_screen() {
            verify(FakeCore.emitSignal("callQmlLastMsg", [lastMsg(true)]));
            var component = Qt.createComponent("qrc:/MyDialog.qml");
            compare(component.status, Component.Ready, component.errorString());
            var dialog = component.createObject(win.contentItem, { "visible": false, "title": "Warning",
                                                                    "content": "Exit the program?" });
            verify(dialog !== null);
            dialog.open();
            wait(400);
            shot("dialog_open.png");
            dialog.destroy();
        }
    }
}
