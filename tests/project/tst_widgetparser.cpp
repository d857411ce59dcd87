/*
 * Tests WidgetParser, which reads a decoded project text, emits a create signal with a page index
 * and key maps for each widget it builds, fills ProjectModel records for panels, matrices and
 * meters, and starts meters through a MeterStarter. Recorder keeps every emitted widget in order,
 * and valueAt reads one key out of its nested maps. initTestCase parses kEveryKind, one block of
 * every kind, once for page 3, and everyKey, absentKeys, panelRecord, meterRecorded and
 * passOrderAndNesting all read that one run. The other slots each build their own model, starter
 * and parser for a single case: clones, button states, meters spread over event-loop turns, and
 * the kinds table.
 */
#include "ProjectFixture.h"
#include "ProjectText.h"
#include "ScopedLogCapture.h"
#include "WidgetParser.h"

#include <QRect>
#include <QSize>
#include <QtTest>

#include <functional>

// One emitted widget: its kind, page index and maps.
struct Emitted {
    QString kind;
    // The page index handed to analyzWidgetFromStr, passed through as each signal's first
    // argument.
    int page = 0;
    QVariantMap map;
    // Filled only for buttons, from the two state maps their signal carries.
    QVariantMap state0;
    QVariantMap state1;
    // Filled only for previews, from the group list their signal carries.
    QStringList groups;
};

// The level meters a parser starts, by uuid, in order; before runs at each
// start, before it is recorded.
class StartedMeters : public MeterStarter
{
public:
    // before runs first, so a test can see how far the parser has got when a meter starts, or make
    // the start slow.
    void startMeter(const listen_data &meter) override
    {
        before();
        uuids.append(meter.uuid);
    }
    QStringList uuids;
    // A no-op unless a test replaces it.
    std::function<void()> before = [] {};
};

// Collects everything a parser emits, in order.
class Recorder
{
public:
    // Each lambda holds this, so the Recorder must outlive every emission of p. Widgets with extra
    // arguments are appended first, then get those arguments on the entry just added.
    explicit Recorder(WidgetParser &p)
    {
        QObject::connect(&p, &WidgetParser::callQmlCreateRect,
                         [this](int i, QVariantMap m) { add("rect", i, m); });
        QObject::connect(&p, &WidgetParser::callQmlCreateText,
                         [this](int i, QVariantMap m) { add("text", i, m); });
        QObject::connect(&p, &WidgetParser::callQmlCreatePanel,
                         [this](int i, QVariantMap m) { add("panel", i, m); });
        QObject::connect(&p, &WidgetParser::callQmlCreatePreview,
                         [this](int i, QStringList g, QVariantMap m) {
                             add("preview", i, m);
                             all.last().groups = g;
                         });
        QObject::connect(&p, &WidgetParser::callQmlCreateButton,
                         [this](int i, QVariantMap m, QVariantMap s0, QVariantMap s1) {
                             add("button", i, m);
                             all.last().state0 = s0;
                             all.last().state1 = s1;
                         });
        QObject::connect(&p, &WidgetParser::callQmlCreateSlider,
                         [this](int i, QVariantMap m) { add("slider", i, m); });
        QObject::connect(&p, &WidgetParser::callQmlCreateSearchBox,
                         [this](int i, QVariantMap m) { add("search", i, m); });
        QObject::connect(&p, &WidgetParser::callQmlCreateListen,
                         [this](int i, QVariantMap m) { add("listen", i, m); });
        QObject::connect(&p, &WidgetParser::callQmlCreateMatrix,
                         [this](int i, QVariantMap m) { add("matrix", i, m); });
        QObject::connect(&p, &WidgetParser::callQmlCreateList,
                         [this](int i, QVariantMap m) { add("list", i, m); });
    }
    QStringList kinds() const
    {
        QStringList k;
        for (const Emitted &e : all)
            k.append(e.kind);
        return k;
    }
    // The earliest widget of a kind, or nullptr; the pointer is into all and holds only while all
    // is unchanged.
    const Emitted *first(const QString &kind) const
    {
        for (const Emitted &e : all) {
            if (e.kind == kind)
                return &e;
        }
        return nullptr;
    }
    QList<Emitted> all;

private:
    void add(const char *kind, int page, const QVariantMap &m)
    {
        Emitted e;
        e.kind = QString::fromLatin1(kind);
        e.page = page;
        e.map = m;
        all.append(e);
    }
};

// A value inside nested maps: "tool/bkRect/clr"; "state0:" and "state1:"
// address a button's state maps.
static QVariant valueAt(const Emitted &e, const QString &path, bool *found)
{
    // A path picks a map, then walks it by slashes: "state0:cmd" reads cmd from state0 (both
    // prefixes are 7 characters), and "tool/bkRect/clr" reads map["tool"], then its "bkRect", then
    // "clr". A missing part sets found false; a part that is not a map turns into an empty one, so
    // the next part is missing. The last part's value may itself be a map.
    QString p = path;
    QVariantMap map = e.map;
    if (p.startsWith(QLatin1String("state0:"))) {
        map = e.state0;
        p = p.mid(7);
    } else if (p.startsWith(QLatin1String("state1:"))) {
        map = e.state1;
        p = p.mid(7);
    }
    const QStringList parts = p.split(QLatin1Char('/'));
    QVariant v;
    for (int i = 0; i < parts.size(); ++i) {
        if (!map.contains(parts.at(i))) {
            *found = false;
            return QVariant();
        }
        v = map.value(parts.at(i));
        if (i + 1 < parts.size())
            map = v.toMap();
    }
    *found = true;
    return v;
}

// One block of every widget kind, with nested Text, BkRect, Dock, AudioArea, ToolBar, ButtonState
// and Cmd blocks that must not become widgets of their own. Time holds two Text blocks, and Panel
// lists NodeIP 0,1 before 0,0.
static const char *const kEveryKind = R"(
BkRect{
  Pos=10,20,300x40
  Mode=1
  Pic=bg.png
  EgWidth=2
  EgClr=255,128,0
  Clr=1,2,3
  Clr2=4,5,6
  Trans=50
  Layer=L1
}
Text{
  Pos=1,2,3x4
  Clr=255,0,0
  Align=1
  Layer=L2
  Text=你好
  Font=Arial
  Angle=90
  TextH=20
}
Time{
  Type=2
  Text{
    Pos=0,0,1x1
    Text=first
    Clr=0,0,0
  }
  Text{
    Pos=5,6,70x80
    Clr=0,0,255
    Align=2
    Layer=L3
    Text=second
    Font=F
    Angle=0
    TextH=30
  }
}
Panel{
  UUID=P1
  Mode=2
  Layer=L4
  SceneEn=1
  PublishEn=2
  TopEn=3
  FreeEn=1
  DockEn=1
  OSDEn=4
  FullEn=0
  ToolBarEn=5
  Stream=6
  Size=3840x2160
  Scale=1x2
  Clone=-1
  NodeIP=0,1,10.0.0.2
  NodeIP=0,0,10.0.0.1
  NodePos=0,0,1920,0,1920x1080
  NodePos=0,1,0,0,1920x1080
  Text{
    Pos=1,1,100x20
    Clr=255,255,255
    Text=Wall
    Font=Arial
    Align=1
    TextH=18
  }
  Dock{
    Name=Two
    DockPos=0,0,1920x2160,1
    DockPos=1920,0,1920x2160,2
  }
  Dock{
    Name=One
    DockPos=0,0,3840x2160,7
  }
  AudioArea{
    DockPos=0,0,100x100,10.0.0.9
    DockPos=1,1,5x5,10.0.0.8
  }
  BkRect{
    Pos=100,200,800x450
    Mode=3
    Pic=wall.png
    Clr=9,9,9
  }
  ToolBar{
    Size=40x30
    Mode=1
    Fix=1
    SelClr=0,255,0
    BkRect{
      Pos=0,0,800x40
      Clr=1,1,1
    }
  }
}
Preview{
  Layer=L5
  Mode=1
  UUID=PV
  WinNum=4
  WinOffset=5
  TextOffset=6
  TextOffsetX=7
  Padding=1,,2,3
  TextH=14
  PosEn=1
  DragEn=1
  ScenePanel=-1
  SceneMatirx=M1
  TextClr=10,20,30
  ScrollW=8
  ScrollClr=40,50,60
  ScrollTrans=70
  AudioEn=1
  GroupList=0,,1
  Label{
    Size=120x30
    TextClr=1,1,1
    SelTextClr=2,2,2
    BkRect{
      Pos=11,22,333x444
      Mode=2
      Clr=3,3,3
    }
  }
}
Button{
  Layer=L6
  UUID=B1
  TextEn=1
  Default=1
  PageSwitch=2
  Mode=1
  LinkLayer=L1,,L2
  ButtonState{
    ID=0
    Text{
      Pos=1,2,30x40
      Text=Off
      Clr=255,128,0
      Font=Arial
      Align=1
      TextH=12
    }
    BkRect{
      Pos=50,60,70x80
      Mode=0
      Clr=0,0,0
    }
    Cmd{
      IP=10.0.0.5
      Data={SetStatus;1}
    }
    Cmd{
      IP=127.0.0.1
      Data=InlineX
    }
  }
  ButtonState{
    ID=1
    Text{
      Text=On
    }
  }
}
Slider{
  Layer=L7
  Min=0
  Max=100
  Mode=1
  IP=10.0.0.6
  Text_en=1
  UUID=S1
  StartAngle=30
  TotalAngle=300
  Text{
    Text=Volume
    Clr=255,128,0
    Align=1
    Font=Arial
    TextH=16
    Pos=1,1,10x10
  }
  BkRect{
    Pos=200,300,400x50
    Mode=1
    Layer=BL
    Clr=5,5,5
  }
  Button{
    Layer=L8
    TextEn=1
    PageSwitch=0
    Mode=2
    ButtonState{
      ID=0
      Text{
        Text=Mute
        Clr=255,128,0
        Font=Arial
      }
    }
  }
  Cmd{
    IP=10.0.0.6
    Key=&value
    Data=vol &value
  }
}
SearchBox{
  LinkUUID=PV
  BkRect{
    Pos=1,2,3x4
    Layer=SL
    Clr=1,2,3
  }
}
Listen{
  Layer=L9
  Min=0
  Max=1
  Mode=0
  IP=10.0.0.7
  UUID=LS
  Text_en=1
  Text{
    Text=Level
    Clr=255,128,0
  }
  BkRect{
    Pos=9,9,20x200
    Layer=LL
  }
  Cmd{
    IP=10.0.0.7
    Port=60008
    Hex=0
    Time=100
    Key=
    Data={GetAoData;100}
  }
  Cmd{
    IP=224.169.1.71
    Port=60009
    Hex=1
    Time=0
    Key=&value
    Data={GetAoData;&value}
  }
}
Matrix{
  Scale=4x8
  FullLine=1
  SpaceX=2
  SpaceY=3
  TextH=12
  TextClr=255,128,0
  EgWidth=1
  EgClr=1,1,1
  ToolBarEn=1
  SceneEn=0
  Layer=L10
  UUID=MX
  YList{
    10.0.0.1;In 1;a;b;c;d
    10.0.0.2;In 2;;;;
  }
  XList{
    10.0.1.1;Out 1;1;2;3;4
  }
  BkRect{
    Pos=0,0,600x400
    Layer=ML
  }
  Button{
    Layer=L11
    TextEn=1
    PageSwitch=0
    Mode=0
    ButtonState{
      ID=1
      Text{
        Text=On
        Clr=255,128,0
        Font=NotRead
      }
      BkRect{
        Pos=1,1,2x2
        Clr=2,2,2
      }
      Cmd{
        Data=on
      }
    }
  }
  ToolBar{
    Size=30x20
    Mode=0
    Fix=0
    SelClr=3,3,3
  }
}
List{
  Layer=L12
  Align=1
  ItemH=40
  TextH=16
  ItemOffset=2
  Clr=1,1,1
  SelClr=2,2,2
  TextClr=3,3,3
  SelTextClr=4,4,4
  Trans=10
  SelTrans=20
  EgWidth=1
  EgClr=5,5,5
  PageSwitch=1
  GroupList=0,,1
  UUID=LV
  PosEn=1
  ScrollW=6
  ScrollClr=6,6,6
  ScrollTrans=30
  BkRect{
    Pos=5,5,200x600
    Layer=LB
    Clr=7,7,7
  }
}
)";

class TstWidgetParser : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void everyKey_data();
    void everyKey();
    void absentKeys_data();
    void absentKeys();
    void panelRecord();
    void meterRecorded();
    void passOrderAndNesting();
    void panelClone_data();
    void panelClone();
    void panelScaleAndAudio();
    void shortOutputListsAreLogged();
    void buttonStatesAndLink();
    void previewWithoutLabel();
    void meterWithoutTemplates();
    void manyMetersWaitForLaterTurns_data();
    void manyMetersWaitForLaterTurns();
    void droppedMetersNeverCome();
    void slowMetersEndTheirTurn();
    void kindTable();

private:
    // The decoded kEveryKind, parsed once; model_ and meters_ keep what that parse recorded and
    // started.
    QString text_;
    Recorder *rec_ = nullptr;
    ProjectModel model_;
    StartedMeters meters_;
    WidgetParser *parser_ = nullptr;
};

// Wraps readable text with ProjectFixture::project and decodes the result with
// ProjectText::decodeProject, so the parser gets decodeProject's output rather than the readable
// text.
static QString projectText(const char *readable)
{
    return ProjectText::decodeProject(ProjectFixture::project(readable));
}

// The Recorder is connected before the parse so it sees every signal; the parser is a child of the
// test object, and everyKey checks page 3 on each widget it reads.
void TstWidgetParser::initTestCase()
{
    text_ = projectText(kEveryKind);
    parser_ = new WidgetParser(model_, meters_, this);
    rec_ = new Recorder(*parser_);
    parser_->analyzWidgetFromStr(3, text_);
}

void TstWidgetParser::everyKey_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QVariant>("expected");
    // Each row is named by kind and path, such as "rect egClr".
    auto row = [](const char *kind, const char *path, const QVariant &v) {
        QTest::addRow("%s %s", kind, path) << QString::fromLatin1(kind) << QString::fromLatin1(path) << v;
    };
    // UTF-8, so the non-ASCII Text value of kEveryKind compares exactly.
    auto s = [](const char *t) { return QVariant(QString::fromUtf8(t)); };

    row("rect", "globalPos", QRect(10, 20, 300, 40));
    row("rect", "bkMode", s("1"));
    row("rect", "bkPic", s("bg.png"));
    row("rect", "egWidth", s("2"));
    // Colours become #rrggbb in hex: EgClr=255,128,0 gives ff, 80 and 00, so #ff8000.
    row("rect", "egClr", s("#ff8000"));
    row("rect", "clr", s("#010203"));
    row("rect", "clr2", s("#040506"));
    row("rect", "trans", s("50"));
    row("rect", "layer", s("L1"));

    row("text", "globalPos", QRect(1, 2, 3, 4));
    row("text", "clr", s("#ff0000"));
    row("text", "align", s("1"));
    row("text", "layer", s("L2"));
    row("text", "text", s("你好"));
    row("text", "family", s("Arial"));
    row("text", "angle", s("90"));
    row("text", "px", s("20"));
    // The plain Text block is not a clock: time 0 and type 1, as ints, unlike the string keys.
    row("text", "time", 0);
    row("text", "type", 1);

    row("panel", "id", s("P1"));
    row("panel", "mode", s("2"));
    // Panel's Mode=2 appears as both mode and egMode.
    row("panel", "egMode", s("2"));
    row("panel", "layer", s("L4"));
    row("panel", "sceneEn", s("1"));
    row("panel", "publishEn", s("2"));
    row("panel", "topEn", s("3"));
    row("panel", "freeEn", s("1"));
    row("panel", "dockEn", s("1"));
    row("panel", "osdEn", s("4"));
    row("panel", "fullEn", s("0"));
    row("panel", "toolBarEn", s("5"));
    row("panel", "stream", s("6"));
    row("panel", "size", QSize(3840, 2160));
    row("panel", "splitSize", QSize(1, 2));
    // Panel's nested Text block becomes textMap, its Text key read as name.
    row("panel", "textMap/clr", s("#ffffff"));
    row("panel", "textMap/name", s("Wall"));
    row("panel", "textMap/family", s("Arial"));
    row("panel", "textMap/align", s("1"));
    row("panel", "textMap/px", s("18"));
    row("panel", "textMap/globalPos", QRect(1, 1, 100, 20));
    // AudioArea's DockPos lines, kept as raw text in file order.
    row("panel", "audios", QStringList{"0,0,100x100,10.0.0.9", "1,1,5x5,10.0.0.8"});
    // A panel's own globalPos, bkMode, bkPic and clr come from its nested BkRect.
    row("panel", "globalPos", QRect(100, 200, 800, 450));
    row("panel", "bkMode", s("3"));
    row("panel", "bkPic", s("wall.png"));
    row("panel", "clr", s("#090909"));
    row("panel", "tool/size", QSize(40, 30));
    row("panel", "tool/mode", s("1"));
    row("panel", "tool/fix", s("1"));
    row("panel", "tool/selClr", s("#00ff00"));
    row("panel", "tool/bkRect/globalPos", QRect(0, 0, 800, 40));
    row("panel", "tool/bkRect/clr", s("#010101"));

    row("preview", "layer", s("L5"));
    row("preview", "mode", s("1"));
    row("preview", "uuid", s("PV"));
    row("preview", "winNum", s("4"));
    row("preview", "winOffset", s("5"));
    row("preview", "textOffset", s("6"));
    row("preview", "textOffsetx", s("7"));
    // Padding=1,,2,3: the empty piece between the commas is dropped.
    row("preview", "padding", QStringList{"1", "2", "3"});
    row("preview", "textH", s("14"));
    row("preview", "posEn", s("1"));
    row("preview", "dragEn", s("1"));
    row("preview", "scenePanel", s("-1"));
    row("preview", "sceneMatirx", s("M1"));
    // TextClr=10,20,30 gives 0a, 14 and 1e.
    row("preview", "textClr", s("#0a141e"));
    row("preview", "scrollW", s("8"));
    row("preview", "scrollClr", s("#28323c"));
    row("preview", "scrollTrans", s("70"));
    row("preview", "audioEn", s("1"));
    // Label Size=120x30 gives labelW 120 and textH 30, both ints.
    row("preview", "tabMap/textH", 30);
    row("preview", "tabMap/labelW", 120);
    row("preview", "tabMap/textClr", s("#010101"));
    row("preview", "tabMap/selTextClr", s("#020202"));
    row("preview", "globalPos", QRect(11, 22, 333, 444));
    row("preview", "bkRect/bkMode", s("2"));
    row("preview", "bkRect/clr", s("#030303"));

    row("button", "layer", s("L6"));
    row("button", "uuid", s("B1"));
    row("button", "textEn", s("1"));
    // isCheck comes from Default.
    row("button", "isCheck", s("1"));
    row("button", "pageSwitch", s("2"));
    // With no Link key, link is -1; buttonStatesAndLink covers an empty and a set Link.
    row("button", "link", s("-1"));
    row("button", "mode", s("1"));
    // LinkLayer=L1,,L2 loses its empty piece.
    row("button", "linkLayer", QStringList{"L1", "L2"});
    row("button", "state0:text", s("Off"));
    row("button", "state0:texClr", s("#ff8000"));
    row("button", "state0:font", s("Arial"));
    row("button", "state0:align", s("1"));
    // In a state, pos is the Text block's Pos and globalPos the BkRect's.
    row("button", "state0:pos", QRect(1, 2, 30, 40));
    row("button", "state0:px", s("12"));
    row("button", "state0:globalPos", QRect(50, 60, 70, 80));
    row("button", "state0:bkMode", s("0"));
    row("button", "state0:clr", s("#000000"));
    // Each Cmd block's body as it stands between its braces, line breaks included, one list entry
    // per block in file order.
    row("button", "state0:cmd",
        QStringList{QStringLiteral("\r\nIP=10.0.0.5\r\nData={SetStatus;1}\r\n"),
                    QStringLiteral("\r\nIP=127.0.0.1\r\nData=InlineX\r\n")});
    row("button", "state1:text", s("On"));
    // State 1 has no Cmd block, so an empty list.
    row("button", "state1:cmd", QStringList());

    row("slider", "layer", s("L7"));
    row("slider", "min", s("0"));
    row("slider", "max", s("100"));
    row("slider", "mode", s("1"));
    row("slider", "ip", s("10.0.0.6"));
    row("slider", "textEn", s("1"));
    row("slider", "uuid", s("S1"));
    row("slider", "startAngle", s("30"));
    row("slider", "totalAngle", s("300"));
    row("slider", "textMap/text", s("Volume"));
    row("slider", "textMap/textClr", s("#ff8000"));
    row("slider", "textMap/align", s("1"));
    row("slider", "textMap/family", s("Arial"));
    row("slider", "textMap/px", s("16"));
    row("slider", "textMap/globalPos", QRect(1, 1, 10, 10));
    row("slider", "globalPos", QRect(200, 300, 400, 50));
    // A slider's BkRect sits under BKRect; its Pos still goes to the slider's top-level globalPos.
    row("slider", "BKRect/bkMode", s("1"));
    row("slider", "BKRect/layer", s("BL"));
    row("slider", "BKRect/clr", s("#050505"));
    row("slider", "Button/layer", s("L8"));
    row("slider", "Button/textEn", s("1"));
    row("slider", "Button/pageSwitch", s("0"));
    row("slider", "Button/mode", s("2"));
    row("slider", "Button/state0/text", s("Mute"));
    row("slider", "Button/state0/texClr", s("#ff8000"));
    row("slider", "Button/state0/font", s("Arial"));
    // The slider's Button has only an ID 0 state, so state1 is an empty map.
    row("slider", "Button/state1", QVariantMap());
    // A slider keeps its one Cmd body as a single string, not a list.
    row("slider", "cmd", s("\r\nIP=10.0.0.6\r\nKey=&value\r\nData=vol &value\r\n"));

    row("search", "linkUUID", s("PV"));
    row("search", "globalPos", QRect(1, 2, 3, 4));
    row("search", "BKRect/layer", s("SL"));
    row("search", "BKRect/clr", s("#010203"));

    row("listen", "layer", s("L9"));
    row("listen", "min", s("0"));
    row("listen", "max", s("1"));
    row("listen", "mode", s("0"));
    row("listen", "ip", s("10.0.0.7"));
    row("listen", "uuid", s("LS"));
    row("listen", "textEn", s("1"));
    row("listen", "textMap/text", s("Level"));
    row("listen", "textMap/textClr", s("#ff8000"));
    row("listen", "globalPos", QRect(9, 9, 20, 200));
    row("listen", "BKRect/layer", s("LL"));

    // Scale=4x8 is split into row 4 and col 8.
    row("matrix", "row", s("4"));
    row("matrix", "col", s("8"));
    row("matrix", "fullLine", s("1"));
    row("matrix", "spaceX", s("2"));
    row("matrix", "spaceY", s("3"));
    row("matrix", "textH", s("12"));
    row("matrix", "textClr", s("#ff8000"));
    row("matrix", "egWidth", s("1"));
    row("matrix", "egClr", s("#010101"));
    row("matrix", "toolBarEn", s("1"));
    row("matrix", "sceneEn", s("0"));
    row("matrix", "layer", s("L10"));
    row("matrix", "uuid", s("MX"));
    // YList and XList lines are kept whole, empty fields included.
    row("matrix", "ylist", QStringList{"10.0.0.1;In 1;a;b;c;d", "10.0.0.2;In 2;;;;"});
    row("matrix", "xlist", QStringList{"10.0.1.1;Out 1;1;2;3;4"});
    row("matrix", "globalPos", QRect(0, 0, 600, 400));
    row("matrix", "BKRect/layer", s("ML"));
    row("matrix", "Button/layer", s("L11"));
    // The matrix's Button keeps its state maps nested under Button; its Text's Font is not read
    // (see absentKeys).
    row("matrix", "Button/state1/text", s("On"));
    row("matrix", "Button/state1/texClr", s("#ff8000"));
    row("matrix", "Button/state1/globalPos", QRect(1, 1, 2, 2));
    row("matrix", "Button/state1/clr", s("#020202"));
    row("matrix", "Button/state1/cmd", QStringList{QStringLiteral("\r\nData=on\r\n")});
    row("matrix", "Button/state0", QVariantMap());
    row("matrix", "tool/size", QSize(30, 20));
    row("matrix", "tool/selClr", s("#030303"));

    row("list", "layer", s("L12"));
    row("list", "align", s("1"));
    row("list", "itemH", s("40"));
    row("list", "textH", s("16"));
    row("list", "itemOffset", s("2"));
    row("list", "clr", s("#010101"));
    row("list", "selClr", s("#020202"));
    row("list", "textClr", s("#030303"));
    row("list", "selTextClr", s("#040404"));
    row("list", "trans", s("10"));
    row("list", "selTrans", s("20"));
    row("list", "egWidth", s("1"));
    row("list", "egClr", s("#050505"));
    row("list", "pageSwitch", s("1"));
    // List keeps GroupList as raw text, where the preview splits it.
    row("list", "groupList", s("0,,1"));
    row("list", "uuid", s("LV"));
    row("list", "posEn", s("1"));
    row("list", "scrollW", s("6"));
    row("list", "scrollClr", s("#060606"));
    row("list", "scrollTrans", s("30"));
    row("list", "globalPos", QRect(5, 5, 200, 600));
    row("list", "BKRect/layer", s("LB"));
    row("list", "BKRect/clr", s("#070707"));
}

void TstWidgetParser::everyKey()
{
    QFETCH(QString, kind);
    QFETCH(QString, path);
    QFETCH(QVariant, expected);
    const Emitted *e = rec_->first(kind);
    QVERIFY2(e, qPrintable(kind));
    QCOMPARE(e->page, 3);
    bool found = false;
    const QVariant v = valueAt(*e, path, &found);
    QVERIFY2(found, qPrintable(path));
    // Expected strings compare by text, so a value of another type with the same text passes;
    // other expected values must match in type and value.
    if (expected.userType() == QMetaType::QString)
        QCOMPARE(v.toString(), expected.toString());
    else
        QCOMPARE(v, expected);
}

void TstWidgetParser::absentKeys_data()
{
    // Each row names a key the emitted widget must not contain at all.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("path");
    // Keys that are not read, and the one clock that follows the last Text.
    QTest::newRow("matrix state keeps no font") << "matrix"
                                                << "Button/state1/font";
    QTest::newRow("listen has no cmd") << "listen"
                                       << "cmd";
    // Preview's BkRect Pos goes to the top-level globalPos, not into bkRect.
    QTest::newRow("preview bkRect has no globalPos") << "preview"
                                                     << "bkRect/globalPos";
    QTest::newRow("BKRect has no globalPos") << "list"
                                             << "BKRect/globalPos";
    // A ToolBar without BkRect gives a tool map with no bkRect entry.
    QTest::newRow("matrix tool without BkRect") << "matrix"
                                                << "tool/bkRect";
}

void TstWidgetParser::absentKeys()
{
    QFETCH(QString, kind);
    QFETCH(QString, path);
    const Emitted *e = rec_->first(kind);
    QVERIFY(e);
    // Starts true, so a valueAt that never set found would fail the check.
    bool found = true;
    valueAt(*e, path, &found);
    QVERIFY2(!found, qPrintable(path));
}

void TstWidgetParser::panelRecord()
{
    QCOMPARE(model_.panelDataList.size(), 1);
    const panel_data &p = model_.panelDataList.first();
    QCOMPARE(p.id, QStringLiteral("P1"));
    QCOMPARE(p.size, QSize(3840, 2160));
    QCOMPARE(p.splitSize, QSize(1, 2));
    QCOMPARE(p.freeEn, 1);
    QCOMPARE(p.fullEn, 0);
    QCOMPARE(p.dockEn, 1);
    // Paired by line order; the row and column fields do not reorder.
    QCOMPARE(p.nodeIp, (QStringList{"10.0.0.2", "10.0.0.1"}));
    // Each NodePos makes a rect of its last three fields: 0,0,1920,0,1920x1080 gives QRect(1920,
    // 0, 1920, 1080).
    QCOMPARE(p.nodePos, (QList<QRect>{QRect(1920, 0, 1920, 1080), QRect(0, 0, 1920, 1080)}));
    QCOMPARE(p.docks.size(), 2);
    QCOMPARE(p.docks.at(0)->name, QStringLiteral("Two"));
    // Each DockPos becomes five ints, x, y, width, height and its last field, with the rect also
    // kept in rects.
    QCOMPARE(p.docks.at(0)->windows, (QList<QVector<int>>{{0, 0, 1920, 2160, 1}, {1920, 0, 1920, 2160, 2}}));
    QCOMPARE(p.docks.at(0)->rects, (QList<QRect>{QRect(0, 0, 1920, 2160), QRect(1920, 0, 1920, 2160)}));
    QCOMPARE(p.docks.at(1)->windows, (QList<QVector<int>>{{0, 0, 3840, 2160, 7}}));
    // The model record keeps no globalPos or name, though the emitted panel map has a globalPos.
    QVERIFY(p.globalPos.isNull());
    QVERIFY(p.name.isEmpty());

    QCOMPARE(model_.matrixDataList.size(), 1);
    QCOMPARE(model_.matrixDataList.first().uuid, QStringLiteral("MX"));
    // No presets are parsed from this Matrix block.
    QVERIFY(model_.matrixDataList.first().presets.isEmpty());
}

void TstWidgetParser::meterRecorded()
{
    QCOMPARE(model_.listenDataList.size(), 1);
    const listen_data &m = model_.listenDataList.first();
    QCOMPARE(m.uuid, QStringLiteral("LS"));
    // The first Cmd block fills sendMap and the second recvMap, every value as text; Key= gives an
    // empty string.
    const QVariantMap send{{"ip", "10.0.0.7"}, {"port", "60008"}, {"hex", "0"},
                           {"time", "100"},    {"key", ""},       {"data", "{GetAoData;100}"}};
    const QVariantMap recv{{"ip", "224.169.1.71"}, {"port", "60009"}, {"hex", "1"},
                           {"time", "0"},          {"key", "&value"}, {"data", "{GetAoData;&value}"}};
    QCOMPARE(m.sendMap, send);
    QCOMPARE(m.recvMap, recv);
}

void TstWidgetParser::passOrderAndNesting()
{
    // Passes go by kind whatever the file order; nested blocks are no widgets.
    QCOMPARE(rec_->kinds(), (QStringList{"rect", "text", "text", "panel", "preview", "button", "slider",
                                         "search", "listen", "matrix", "list"}));
    // The clock: time 1, its Type as text, the second Text block's keys.
    const Emitted &clock = rec_->all.at(2);
    QCOMPARE(clock.map.value("time"), QVariant(1));
    QCOMPARE(clock.map.value("type").toString(), QStringLiteral("2"));
    QCOMPARE(clock.map.value("text").toString(), QStringLiteral("second"));
    QCOMPARE(clock.map.value("globalPos").toRect(), QRect(5, 6, 70, 80));
    QCOMPARE(clock.map.value("clr").toString(), QStringLiteral("#0000ff"));
    // GroupList=0,,1 becomes {0, 1}, the empty piece dropped.
    QCOMPARE(rec_->first("preview")->groups, (QStringList{"0", "1"}));

    ProjectModel model;
    StartedMeters startedMeters;
    WidgetParser parser(model, startedMeters);
    Recorder rec(parser);
    // A fresh parser and page -1, with blocks in another order; the output still follows kind
    // order.
    parser.analyzWidgetFromStr(-1, projectText(R"(
        Text{
        Text=a
        }
        BkRect{
        Pos=1,1,1x1
        }
        Button{
        UUID=b
        }
        Time{
        Type=1
        }
    )"));
    QCOMPARE(rec.kinds(), (QStringList{"rect", "text", "text", "button"}));
    // The page index, -1 included, is passed through unchanged.
    QCOMPARE(rec.all.at(0).page, -1);
    // A clock without a Text block carries time and type only.
    QCOMPARE(rec.all.at(2).map.keys(), (QStringList{"time", "type"}));
}

void TstWidgetParser::panelClone_data()
{
    // Only a Clone of 3 stops a panel; -1, an empty value and no Clone line all build one.
    QTest::addColumn<QString>("cloneLine");
    QTest::addColumn<bool>("built");
    QTest::newRow("clone of 3 dropped") << "Clone=3" << false;
    QTest::newRow("-1 built") << "Clone=-1" << true;
    QTest::newRow("empty built") << "Clone=" << true;
    QTest::newRow("absent built") << "" << true;
}

void TstWidgetParser::panelClone()
{
    QFETCH(QString, cloneLine);
    QFETCH(bool, built);
    ProjectModel model;
    StartedMeters startedMeters;
    WidgetParser parser(model, startedMeters);
    QSignalSpy spy(&parser, &WidgetParser::callQmlCreatePanel);
    parser.analyzWidgetFromStr(
        0, projectText(QStringLiteral("Panel{\nUUID=P\n%1\n}\n").arg(cloneLine).toUtf8().constData()));
    QCOMPARE(spy.count(), built ? 1 : 0);
    // A dropped panel gets neither a signal nor a model record.
    QCOMPARE(model.panelDataList.size(), built ? 1 : 0);
}

void TstWidgetParser::panelScaleAndAudio()
{
    ProjectModel model;
    StartedMeters startedMeters;
    WidgetParser parser(model, startedMeters);
    QSignalSpy spy(&parser, &WidgetParser::callQmlCreatePanel);
    // An empty Scale and a missing Scale both give a 1x1 split.
    parser.analyzWidgetFromStr(0, projectText("Panel{\nUUID=A\nScale=\n}\nPanel{\nUUID=B\n}\n"));
    QCOMPARE(spy.count(), 2);
    for (int i = 0; i < 2; ++i) {
        // Argument 0 is the page, argument 1 the map.
        const QVariantMap m = spy.at(i).at(1).toMap();
        QCOMPARE(m.value("splitSize").toSize(), QSize(1, 1));
        QCOMPARE(model.panelDataList.at(i).splitSize, QSize(1, 1));
        // No AudioArea: an empty text, not an empty list.
        QCOMPARE(m.value("audios").userType(), int(QMetaType::QString));
        QCOMPARE(m.value("audios").toString(), QString());
        QVERIFY(!m.contains("tool"));
        QVERIFY(!m.contains("textMap"));
    }
}

void TstWidgetParser::shortOutputListsAreLogged()
{
    ProjectModel model;
    StartedMeters startedMeters;
    WidgetParser parser(model, startedMeters);
    // Scale=2x2 means 4 outputs while one NodeIP line is given; QTest::ignoreMessage also fails
    // the test if the message never comes.
    QTest::ignoreMessage(QtDebugMsg,
                         QRegularExpression("panel \"W\" lists 1 addresses and 0 areas for 4 outputs"));
    parser.analyzWidgetFromStr(0, projectText("Panel{\nUUID=W\nScale=2x2\nNodeIP=0,0,10.0.0.1\n}\n"));
    // The short list is logged, not padded.
    QCOMPARE(model.panelDataList.first().nodeIp.size(), 1);
}

void TstWidgetParser::buttonStatesAndLink()
{
    ProjectModel model;
    StartedMeters startedMeters;
    WidgetParser parser(model, startedMeters);
    QSignalSpy spy(&parser, &WidgetParser::callQmlCreateButton);
    // First button: two states with ID 0 and an empty Link. Second button: Link=3 and a state with
    // no ID.
    parser.analyzWidgetFromStr(1, projectText(R"(
        Button{
        Link=
        ButtonState{
        ID=0
        Text{
        Text=first
        }
        }
        ButtonState{
        ID=0
        Text{
        Text=second
        }
        }
        }
        Button{
        Link=3
        ButtonState{
        Text{
        Text=noid
        }
        }
        }
    )"));
    QCOMPARE(spy.count(), 2);
    // An empty Link gives an empty link, not the -1 of a button without Link.
    QCOMPARE(spy.at(0).at(1).toMap().value("link").toString(), QString());
    // The later ID 0 state replaces the earlier one, and state 1 stays empty.
    QCOMPARE(spy.at(0).at(2).toMap().value("text").toString(), QStringLiteral("second"));
    QVERIFY(spy.at(0).at(3).toMap().isEmpty());
    QCOMPARE(spy.at(1).at(1).toMap().value("link").toString(), QStringLiteral("3"));
    // No ID counts as "not 0": state 1.
    QVERIFY(spy.at(1).at(2).toMap().isEmpty());
    QCOMPARE(spy.at(1).at(3).toMap().value("text").toString(), QStringLiteral("noid"));
}

void TstWidgetParser::previewWithoutLabel()
{
    ProjectModel model;
    StartedMeters startedMeters;
    WidgetParser parser(model, startedMeters);
    QSignalSpy spy(&parser, &WidgetParser::callQmlCreatePreview);
    // No Label and no BkRect, so the map has no globalPos, bkRect or tabMap; argument 1 is the
    // group list, argument 2 the map.
    parser.analyzWidgetFromStr(0, projectText("Preview{\nUUID=X\nGroupList=2\n}\n"));
    QCOMPARE(spy.count(), 1);
    const QVariantMap m = spy.at(0).at(2).toMap();
    QVERIFY(!m.contains("globalPos"));
    QVERIFY(!m.contains("bkRect"));
    QVERIFY(!m.contains("tabMap"));
    QCOMPARE(spy.at(0).at(1).toStringList(), QStringList{"2"});
}

void TstWidgetParser::meterWithoutTemplates()
{
    ProjectModel model;
    StartedMeters startedMeters;
    WidgetParser parser(model, startedMeters);
    const QStringList &started = startedMeters.uuids;
    QList<int> announcedBefore;
    QSignalSpy spy(&parser, &WidgetParser::callQmlCreateListen);
    // Records how many meters were already announced each time one starts.
    startedMeters.before = [&] { announcedBefore.append(spy.count()); };
    // One Cmd block: the meter is announced but neither recorded nor started.
    parser.analyzWidgetFromStr(0, projectText("Listen{\nUUID=one\nCmd{\nIP=1\n}\n}\n"));
    QCOMPARE(spy.count(), 1);
    QVERIFY(model.listenDataList.isEmpty());
    QVERIFY(started.isEmpty());
    // Two Cmd blocks give a send and a receive template, so this meter is recorded and started.
    parser.analyzWidgetFromStr(0, projectText("Listen{\nUUID=two\nCmd{\nIP=1\n}\nCmd{\nIP=2\n}\n}\n"));
    QCOMPARE(started, QStringList{"two"});
    // The meter is set up before QML hears of it.
    QCOMPARE(announcedBefore, QList<int>{1});
    QCOMPARE(spy.count(), 2);
    QCOMPARE(model.listenDataList.size(), 1);
}

// A page of many meters and a matrix after them. Only the first meters are
// parsed, started and announced in the call; the others are told by their
// layers before anything after them is made, then parsed, started and
// announced on the following turns of the event loop, a bounded number a
// turn, in project order.
namespace
{
// n Listen blocks, m0 upward, with layers cycling 0, 1, 2 and two Cmd blocks each so every meter
// is started, then one Matrix: meterPage(2) holds m0 on layer 0, m1 on layer 1, then the matrix.
QString meterPage(int meters)
{
    QString text;
    for (int i = 0; i < meters; ++i)
        text += QStringLiteral("Listen{\nLayer=%1\nUUID=m%2\nCmd{\nIP=1\n}\nCmd{\nIP=2\n}\n}\n")
                    .arg(i % 3)
                    .arg(i);
    return text + QStringLiteral("Matrix{\nUUID=mx\nScale=2x2\n}\n");
}
} // namespace

void TstWidgetParser::manyMetersWaitForLaterTurns_data()
{
    QTest::addColumn<int>("meters");
    // Exactly MetersAtOnce leaves nothing waiting; one more leaves a single meter waiting.
    QTest::newRow("all at once") << MeterTurns::MetersAtOnce;
    QTest::newRow("one more") << MeterTurns::MetersAtOnce + 1;
    QTest::newRow("a thousand") << 1000;
}

void TstWidgetParser::manyMetersWaitForLaterTurns()
{
    QFETCH(int, meters);
    ProjectModel model;
    StartedMeters startedMeters;
    WidgetParser parser(model, startedMeters);
    const QStringList &started = startedMeters.uuids;
    QStringList order;
    QList<QStringList> told;
    // Every announcement and the waiting signal must carry page 2; order collects meters, the
    // waiting entry and the matrix as they come.
    QObject::connect(&parser, &WidgetParser::callQmlCreateListen, [&](int page, const QVariantMap &m) {
        QCOMPARE(page, 2);
        order << m.value(QStringLiteral("uuid")).toString();
    });
    QObject::connect(&parser, &WidgetParser::callQmlCreateMatrix, [&] { order << QStringLiteral("matrix"); });
    QObject::connect(&parser, &WidgetParser::callQmlListenWaiting, [&](int page, const QStringList &layers) {
        QCOMPARE(page, 2);
        order << QStringLiteral("waiting");
        told << layers;
    });

    parser.analyzWidgetFromStr(2, projectText(meterPage(meters).toLatin1().constData()));
    // Meters past MetersAtOnce wait; with 1000 meters those run from m(atOnce) to m999, and layers
    // gets i % 3 for each, in order.
    const int atOnce = std::min(meters, int(MeterTurns::MetersAtOnce));
    QStringList expected;
    for (int i = 0; i < atOnce; ++i)
        expected << QStringLiteral("m%1").arg(i);
    QStringList layers;
    for (int i = atOnce; i < meters; ++i)
        layers << QString::number(i % 3);
    // The waiting signal comes only when some meters wait, once, before the matrix is made.
    if (!layers.isEmpty())
        expected << QStringLiteral("waiting");
    expected << QStringLiteral("matrix");
    QCOMPARE(order, expected);
    QCOMPARE(told, layers.isEmpty() ? QList<QStringList>() : QList<QStringList>{layers});
    QCOMPARE(started.size(), atOnce);
    QCOMPARE(parser.meterTurns().waiting(), meters - atOnce);

    // The rest, on the following turns, each meter started before it is
    // announced.
    int turns = 0;
    // Stops when order holds every meter, the matrix and, if sent, the waiting entry; the cap of
    // meters turns ends a stalled queue and leaves the compares below to fail.
    while (order.size() < meters + (layers.isEmpty() ? 1 : 2) && turns < meters) {
        const int before = order.size();
        const int waiting = parser.meterTurns().waiting();
        QCoreApplication::processEvents();
        // waiting drops by exactly the number of meters announced in this turn.
        QCOMPARE(parser.meterTurns().waiting(), waiting - (order.size() - before));
        QVERIFY2(order.size() - before <= MeterTurns::MetersPerTurn,
                 qPrintable(QStringLiteral("%1 meters in one turn").arg(order.size() - before)));
        ++turns;
    }
    // Waiting meters join the order after the matrix, in project order.
    for (int i = atOnce; i < meters; ++i)
        expected << QStringLiteral("m%1").arg(i);
    QCOMPARE(order, expected);
    QCOMPARE(started.size(), meters);
    QCOMPARE(model.listenDataList.size(), meters);
    QCOMPARE(model.listenDataList.last().uuid, QStringLiteral("m%1").arg(meters - 1));
    QCOMPARE(parser.meterTurns().waiting(), 0);
}

// A new project or a logout while meters wait: none of them is started or
// announced, and the next load's first meters come at once again.
void TstWidgetParser::droppedMetersNeverCome()
{
    ProjectModel model;
    StartedMeters startedMeters;
    WidgetParser parser(model, startedMeters);
    const QStringList &started = startedMeters.uuids;
    QSignalSpy announced(&parser, &WidgetParser::callQmlCreateListen);
    parser.analyzWidgetFromStr(0, projectText(meterPage(300).toLatin1().constData()));
    QCOMPARE(announced.count(), int(MeterTurns::MetersAtOnce));
    // drop empties the queue at once.
    parser.meterTurns().drop();
    QCOMPARE(parser.meterTurns().waiting(), 0);
    // As many turns as would have announced them all.
    for (int turn = 0; turn < 300; ++turn)
        QCoreApplication::processEvents();
    // Nothing that waited is announced or started afterwards.
    QCOMPARE(announced.count(), int(MeterTurns::MetersAtOnce));
    QCOMPARE(started.size(), int(MeterTurns::MetersAtOnce));

    announced.clear();
    // After a drop, the next load's meter comes at once rather than being queued.
    parser.analyzWidgetFromStr(0, projectText("Listen{\nUUID=next\nCmd{\nIP=1\n}\nCmd{\nIP=2\n}\n}\n"));
    QCOMPARE(announced.count(), 1);
    QCOMPARE(announced.first().at(1).toMap().value(QStringLiteral("uuid")).toString(),
             QStringLiteral("next"));
}

// A turn of waiting meters ends once it has taken its time, however few
// meters it has announced: here every start takes longer than a turn may.
void TstWidgetParser::slowMetersEndTheirTurn()
{
    ProjectModel model;
    StartedMeters startedMeters;
    WidgetParser parser(model, startedMeters);
    int starts = 0;
    // The first MetersAtOnce starts run at once; every later one sleeps one millisecond past the
    // turn budget, so each turn overruns after its first meter.
    startedMeters.before = [&] {
        if (++starts > MeterTurns::MetersAtOnce)
            QThread::msleep(MeterTurns::TurnBudgetMs + 1);
    };
    QSignalSpy announced(&parser, &WidgetParser::callQmlCreateListen);
    const int meters = MeterTurns::MetersAtOnce + 4;
    parser.analyzWidgetFromStr(0, projectText(meterPage(meters).toLatin1().constData()));
    QCOMPARE(announced.count(), int(MeterTurns::MetersAtOnce));
    int turns = 0;
    // The cap of 1000 turns ends the loop if meters stop coming.
    while (announced.count() < meters && turns < 1000) {
        const int before = announced.count();
        QCoreApplication::processEvents();
        QVERIFY2(announced.count() - before <= 1,
                 qPrintable(QStringLiteral("%1 slow meters in one turn").arg(announced.count() - before)));
        ++turns;
    }
    QCOMPARE(announced.count(), meters);
}

QTEST_GUILESS_MAIN(TstWidgetParser)
// The kinds' table: the parse order of the blocks, a create signal of this
// class for each, one page-factory row per signal, and the passes' lines.
void TstWidgetParser::kindTable()
{
    QStringList blocks;
    QStringList signalNames;
    // Every kind needs an existing create signal, a parse function and at least one QML file.
    for (const WidgetParser::Kind &kind : WidgetParser::kinds()) {
        blocks << QString::fromUtf16(kind.block);
        QVERIFY2(WidgetParser::signalNamed(WidgetParser::staticMetaObject, kind.createSignal).isValid(),
                 kind.createSignal);
        QVERIFY(kind.parse != nullptr);
        QVERIFY(!kind.qmlFiles.empty());
        // Kinds may share a signal (the Time block's widget is recorded as text), so names are
        // kept once, in first-seen order.
        if (!signalNames.contains(QLatin1String(kind.createSignal)))
            signalNames << QLatin1String(kind.createSignal);
    }
    QCOMPARE(blocks, (QStringList{"BkRect", "Text", "Time", "Panel", "Preview", "Button", "Slider",
                                  "SearchBox", "Listen", "Matrix", "List"}));
    const QVariantList rows = WidgetParser::qmlKinds();
    QStringList rowSignals;
    for (const QVariant &row : rows)
        rowSignals << row.toMap().value(QStringLiteral("signal")).toString();
    // qmlKinds has one row per distinct signal, in that same order.
    QCOMPARE(rowSignals, signalNames);
    const QVariantMap preview = rows.at(signalNames.indexOf(QStringLiteral("callQmlCreatePreview"))).toMap();
    QCOMPARE(preview.value(QStringLiteral("create")).toString(), QStringLiteral("createPreview"));
    QCOMPARE(preview.value(QStringLiteral("qmlFiles")).toStringList(),
             (QStringList{"SignalList.qml", "VNSignalListLinkScene.qml"}));
    QCOMPARE(preview.value(QStringLiteral("modelList")).toString(), QStringLiteral("previewarray"));
    // A name that is no signal of the class gives an invalid result.
    QVERIFY(!WidgetParser::signalNamed(WidgetParser::staticMetaObject, "callQmlCreateRectt").isValid());

    // ScopedLogCapture collects the log lines written while it lives.
    ScopedLogCapture log(ScopedLogCapture::Output::Quiet);
    ProjectModel model;
    StartedMeters startedMeters;
    WidgetParser parser(model, startedMeters);
    // Only two Slider blocks; the tagged entries still end in Text and Time, though neither block
    // is present, and one ends in Slider: 2.
    parser.analyzWidgetFromStr(-1, projectText("Slider{\nUUID=1\n}\nSlider{\nUUID=2\n}\n"));
    // The first tag is logged exactly once here.
    QCOMPARE(log.with(QStringLiteral("[Line: 3157 ")).size(), 1);
    QVERIFY(log.with(QStringLiteral("[Line: 3157 ")).at(0).endsWith(QStringLiteral(" Text")));
    QVERIFY(log.with(QStringLiteral("[Line: 3180 ")).at(0).endsWith(QStringLiteral(" Time")));
    QVERIFY2(log.with(QStringLiteral("[Line: 3526 ")).at(0).endsWith(QStringLiteral(" Slider: 2")),
             qPrintable(log.with(QStringLiteral("[Line: 3526 ")).join(QLatin1Char('|'))));
}

#include "tst_widgetparser.moc"
