/*
 * Turns the widget blocks of one page's project text into QVariantMaps for the QML side, and into
 * model records. analyzWidgetFromStr walks the kind table in its fixed order, finds every block of
 * each kind through BodyIndex and hands each body to that kind's parse function. The parse
 * functions read keys through small static KeyRead tables and emit one create signal per widget.
 * Panels, matrices and polled level meters also append to the shared ProjectModel, and each polled
 * meter is passed to the MeterStarter. meterTurns_ may hold level meters back, and the ones still
 * waiting are reported after every kind.
 */
#include "WidgetParser.h"

#include "BodyIndex.h"
#include "InputLimits.h"
#include "Log.h"
#include "ProjectText.h"

#include <QRect>
#include <QSize>

#include <climits>

namespace
{

// Every log line of the parser is tagged with this one function name, whichever parse function or
// helper writes it.
const char *const kFn = "analyzWidgetFromStr";

// Log line numbers of the parser's messages.
enum : int {
    LogStart = 3132,
    LogRectPic = 3146,
    LogTextPass = 3157,
    LogTimePass = 3180,
    LogTimeText = 3193,
    LogClone = 3231,
    LogOutputs = 3290,
    LogAudio = 3321,
    LogSliderCount = 3526,
    LogSliderText = 3547,
    LogSliderEmit = 3641,
    LogMeter = 3700,
    LogMatrixEmit = 3897,
    LogListEmit = 3951,
    // LogRange and LogValueCut belong to the shared helpers rather than to one widget kind, so a
    // clamp or a cut is logged under them whatever block it came from.
    LogRange = 3133,
    LogValueCut = 3134,
};

// How a key's value goes into a widget map.
enum class As {
    Text,  // as it stands
    Color, // "r,g,b" to "#rrggbb"
    // For example "a,,b," gives ["a","b"], and an empty or missing value gives an empty list.
    List,  // split at ",", empty pieces dropped
    // Parsed through rectFrom below, so an out-of-range number is clamped and logged rather than
    // rejected.
    Rect,  // "x,y,WxH" to a rectangle
};

// One map key read from one project key.
struct KeyRead {
    QString mapKey;
    // Points at a string literal, so the static tables stay valid for the whole run.
    const char16_t *projectKey;
    As as;
};

// The bounds are the whole int range, so only the parsing rules of InputLimits::boundedInt shape
// the result; used for the panel flags and the dock window number.
int number(const QString &text)
{
    return InputLimits::boundedInt(text, INT_MIN, INT_MAX);
}

// A key's value in place, cut to the line limit with a log line; a null
// view when the key has no line at depth 0.
QStringView viewOf(const BodyIndex &k, QStringView key)
{
    QStringView v = k.view(key);
    // Only the view is shortened; it still points into the project text, so nothing is copied
    // until valueOf.
    if (v.size() > InputLimits::maxLineLength) {
        logLine(LogValueCut, kFn) << "value of" << key << "of" << v.size() << "characters cut to"
                                  << InputLimits::maxLineLength;
        v.truncate(InputLimits::maxLineLength);
    }
    return v;
}

// The same as text: a null text for a key without a line, an empty one for
// a key with an empty value.
QString valueOf(const BodyIndex &k, QStringView key)
{
    return viewOf(k, key).toString();
}

QString color(const BodyIndex &k, QStringView key)
{
    // A key without a line hands a null view to the conversion, so the result for a missing colour
    // is whatever rgbToColor makes of that.
    return ProjectText::rgbToColor(viewOf(k, key));
}

// "x,y,WxH" to a rectangle; numbers beyond the coordinate range are clamped
// with a log line.
QRect rectFrom(QStringView pos)
{
    bool beyond = false;
    const QRect r = InputLimits::rectFrom(pos, &beyond);
    // Only the first 64 characters go to the log, so one very long bad value cannot flood it.
    if (beyond)
        logLine(LogRange, kFn) << "position out of range, clamped:" << pos.left(64).toString();
    return r;
}

QRect rectFrom(const BodyIndex &k, QStringView key)
{
    return rectFrom(viewOf(k, key));
}

// "WxH" to a size, clamped like a rectangle.
QSize sizeFrom(QStringView text)
{
    bool beyond = false;
    const QSize size = InputLimits::sizeFrom(text, &beyond);
    if (beyond)
        logLine(LogRange, kFn) << "size out of range, clamped:" << text.left(64).toString();
    return size;
}

QStringList listFrom(const QString &text)
{
    return text.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// Writes the keys of a table into a map, in table order.
template <std::size_t N> void addKeys(QVariantMap &m, const BodyIndex &k, const KeyRead (&table)[N])
{
    // Every entry is inserted whether or not its key has a line, so the map always ends up holding
    // all of the table's map keys. A missing key yields a null text, an empty list, or whatever
    // the colour and rectangle helpers make of a null view. QVariantMap::insert replaces, so a
    // later entry with the same map key wins.
    for (const KeyRead &r : table) {
        const QString &mapKey = r.mapKey;
        const QStringView key(r.projectKey);
        switch (r.as) {
        case As::Text:
            m.insert(mapKey, valueOf(k, key));
            break;
        case As::Color:
            m.insert(mapKey, color(k, key));
            break;
        case As::List:
            m.insert(mapKey, listFrom(valueOf(k, key)));
            break;
        case As::Rect:
            m.insert(mapKey, rectFrom(k, key));
            break;
        }
    }
}

// Copies each view into its own QString, so the list stays valid after the project text it was
// read from is gone.
QStringList bodiesAsText(const QVector<QStringView> &views)
{
    QStringList list;
    list.reserve(views.size());
    for (const QStringView v : views)
        list.append(v.toString());
    return list;
}

// The seven keys every background rectangle yields.
void addRectKeys(QVariantMap &m, const BodyIndex &k)
{
    // Built once, on the first call, and shared by every later call.
    static const KeyRead keys[] = {
        {QStringLiteral("bkMode"), u"Mode", As::Text},     {QStringLiteral("bkPic"), u"Pic", As::Text},
        {QStringLiteral("egWidth"), u"EgWidth", As::Text}, {QStringLiteral("egClr"), u"EgClr", As::Color},
        {QStringLiteral("clr"), u"Clr", As::Color},        {QStringLiteral("clr2"), u"Clr2", As::Color},
        {QStringLiteral("trans"), u"Trans", As::Text},
    };
    addKeys(m, k, keys);
}

// Position and rectangle keys of a BkRect written into a map.
void addBkRect(QVariantMap &m, QStringView bkRect)
{
    // Writes the keys flat into m. Callers that want them kept apart pass an empty map of their
    // own, as toolMap and the preview label do.
    const BodyIndex k(bkRect);
    m.insert(QStringLiteral("globalPos"), rectFrom(k, u"Pos"));
    addRectKeys(m, k);
}

// The first BkRect of a widget as "globalPos" in the widget's map and the
// nested "BKRect" map of the rectangle keys and the layer.
void addWidgetBkRect(QVariantMap &m, const BodyIndex &blocks)
{
    // Only the first BkRect counts and any further ones are ignored; without one, neither
    // globalPos nor BKRect is set.
    const QStringView bk = blocks.first(u"BkRect");
    if (bk.isNull())
        return;
    const BodyIndex k(bk);
    m.insert(QStringLiteral("globalPos"), rectFrom(k, u"Pos"));
    QVariantMap rect;
    addRectKeys(rect, k);
    // The layer goes only into this nested map; addBkRect leaves it out.
    rect.insert(QStringLiteral("layer"), valueOf(k, u"Layer"));
    m.insert(QStringLiteral("BKRect"), rect);
}

// The Text keys shared by Text widgets and clocks.
void addTextKeys(QVariantMap &m, const BodyIndex &k)
{
    static const KeyRead keys[] = {
        {QStringLiteral("globalPos"), u"Pos", As::Rect}, {QStringLiteral("clr"), u"Clr", As::Color},
        {QStringLiteral("align"), u"Align", As::Text},   {QStringLiteral("layer"), u"Layer", As::Text},
        {QStringLiteral("text"), u"Text", As::Text},     {QStringLiteral("family"), u"Font", As::Text},
        {QStringLiteral("angle"), u"Angle", As::Text},   {QStringLiteral("px"), u"TextH", As::Text},
    };
    addKeys(m, k, keys);
}

// The caption of a slider or level meter.
QVariantMap meterTextMap(QStringView text)
{
    static const KeyRead keys[] = {
        {QStringLiteral("text"), u"Text", As::Text},   {QStringLiteral("textClr"), u"Clr", As::Color},
        {QStringLiteral("align"), u"Align", As::Text}, {QStringLiteral("family"), u"Font", As::Text},
        {QStringLiteral("px"), u"TextH", As::Text},    {QStringLiteral("globalPos"), u"Pos", As::Rect},
    };
    QVariantMap m;
    addKeys(m, BodyIndex(text), keys);
    return m;
}

// One ButtonState. A full state (Button and Slider) carries every text key;
// a matrix button state only the text and its colour.
QVariantMap stateMap(const BodyIndex &blocks, bool full)
{
    QVariantMap m;
    // Without a Text block the state gets no text keys at all, rather than empty ones.
    const QStringView text = blocks.first(u"Text");
    if (!text.isNull()) {
        static const KeyRead matrixKeys[] = {
            {QStringLiteral("text"), u"Text", As::Text},
            {QStringLiteral("texClr"), u"Clr", As::Color},
        };
        static const KeyRead fullKeys[] = {
            {QStringLiteral("text"), u"Text", As::Text}, {QStringLiteral("texClr"), u"Clr", As::Color},
            {QStringLiteral("font"), u"Font", As::Text}, {QStringLiteral("align"), u"Align", As::Text},
            {QStringLiteral("pos"), u"Pos", As::Rect},   {QStringLiteral("px"), u"TextH", As::Text},
        };
        const BodyIndex k(text);
        // Sliders ask for the full set of six keys; matrix buttons ask for the text and its colour
        // only.
        if (full)
            addKeys(m, k, fullKeys);
        else
            addKeys(m, k, matrixKeys);
    }
    const QStringView bk = blocks.first(u"BkRect");
    if (!bk.isNull())
        addBkRect(m, bk);
    // cmd is always set: one string per Cmd block, in block order, or an empty list when there is
    // none.
    m.insert(QStringLiteral("cmd"), bodiesAsText(blocks.bodies(u"Cmd")));
    return m;
}

// The ButtonStates of a button: ID "0" is state 0, anything else state 1; a
// later state of a kind replaces an earlier one.
void buttonStates(const BodyIndex &blocks, bool full, QVariantMap &state0, QVariantMap &state1)
{
    // A state whose ID is missing, or anything other than exactly "0" (say "1" or "00"), lands in
    // state1. A kind with no state at all leaves its map as it was passed in, empty for every
    // caller here.
    for (const QStringView state : blocks.bodies(u"ButtonState")) {
        const BodyIndex k(state);
        if (valueOf(k, u"ID") == QLatin1String("0"))
            state0 = stateMap(k, full);
        else
            state1 = stateMap(k, full);
    }
}

// The nested "Button" map of sliders and matrices.
QVariantMap nestedButton(QStringView button, bool full)
{
    static const KeyRead keys[] = {
        {QStringLiteral("layer"), u"Layer", As::Text},
        {QStringLiteral("textEn"), u"TextEn", As::Text},
        {QStringLiteral("pageSwitch"), u"PageSwitch", As::Text},
        {QStringLiteral("mode"), u"Mode", As::Text},
    };
    const BodyIndex k(button);
    QVariantMap m;
    addKeys(m, k, keys);
    QVariantMap state0;
    QVariantMap state1;
    // Both maps are inserted even when empty, so a receiver always finds state0 and state1.
    buttonStates(k, full, state0, state1);
    m.insert(QStringLiteral("state0"), state0);
    m.insert(QStringLiteral("state1"), state1);
    return m;
}

// The tool bar of a panel or matrix.
QVariantMap toolMap(QStringView toolBar)
{
    static const KeyRead keys[] = {
        {QStringLiteral("mode"), u"Mode", As::Text},
        {QStringLiteral("fix"), u"Fix", As::Text},
        {QStringLiteral("selClr"), u"SelClr", As::Color},
    };
    const BodyIndex k(toolBar);
    QVariantMap m;
    // Size is set before the table keys and is clamped like any other size.
    m.insert(QStringLiteral("size"), sizeFrom(viewOf(k, u"Size")));
    addKeys(m, k, keys);
    const QStringView bk = k.first(u"BkRect");
    if (!bk.isNull()) {
        QVariantMap rect;
        addBkRect(rect, bk);
        m.insert(QStringLiteral("bkRect"), rect);
    }
    return m;
}

// A Cmd block of a level meter as the thread's template.
QVariantMap meterTemplate(QStringView cmd)
{
    // The query and the reply template share these six keys; only which Cmd block they come from
    // differs.
    static const KeyRead keys[] = {
        {QStringLiteral("ip"), u"IP", As::Text},   {QStringLiteral("port"), u"Port", As::Text},
        {QStringLiteral("hex"), u"Hex", As::Text}, {QStringLiteral("time"), u"Time", As::Text},
        {QStringLiteral("key"), u"Key", As::Text}, {QStringLiteral("data"), u"Data", As::Text},
    };
    QVariantMap m;
    addKeys(m, BodyIndex(cmd), keys);
    return m;
}

// The keys that a slider and a level meter share, copied from the block.
void insertMeterKeys(QVariantMap &m, const BodyIndex &k)
{
    static const KeyRead keys[] = {
        {QStringLiteral("layer"), u"Layer", As::Text},    {QStringLiteral("min"), u"Min", As::Text},
        {QStringLiteral("max"), u"Max", As::Text},        {QStringLiteral("mode"), u"Mode", As::Text},
        {QStringLiteral("ip"), u"IP", As::Text},          {QStringLiteral("uuid"), u"UUID", As::Text},
        {QStringLiteral("textEn"), u"Text_en", As::Text},
    };
    addKeys(m, k, keys);
}

} // namespace

WidgetParser::WidgetParser(ProjectModel &model, MeterStarter &meters, QObject *parent)
    : QObject(parent), model_(model), meters_(meters)
{
}

// Indexes the text once and parses from that index. Every body view handed on points into text.
void WidgetParser::analyzWidgetFromStr(int pageIndex, QStringView text)
{
    analyzWidgetFromStr(pageIndex, BodyIndex(text));
}

void WidgetParser::analyzWidgetFromStr(int pageIndex, const BodyIndex &blocks)
{
    logLine(LogStart, kFn) << "analyzWidgetFromStr";
    // Kinds are handled one after another in table order. All of a page's background rectangles
    // are therefore emitted before its texts, and so on down to its lists, whatever order they
    // have in the file.
    for (const Kind &kind : kinds()) {
        const QStringView block(kind.block);
        const QVector<QStringView> bodies = blocks.bodies(block);
        // Only Text, Time and Slider have a pass line, and only Slider logs a count, as "Slider:
        // n".
        if (kind.passLine != 0) {
            const QByteArray name = block.toLatin1();
            if (kind.passCount)
                logLine(kind.passLine, kFn) << (name + ':').constData() << bodies.size();
            else
                logLine(kind.passLine, kFn) << name.constData();
        }
        for (const QStringView body : bodies)
            (this->*kind.parse)(pageIndex, body);
        // meterTurns_ is asked after every kind, not only after Listen. A non-empty answer is
        // emitted with this page's index; an empty one emits nothing.
        const QStringList waiting = meterTurns_.tell();
        if (!waiting.isEmpty())
            emit callQmlListenWaiting(pageIndex, waiting);
    }
}

const std::vector<WidgetParser::Kind> &WidgetParser::kinds()
{
    // clang-format off
    static const std::vector<Kind> table = {
        // block      parse function               create signal             QML create function
        //            component files                                   work-area list   pass log line
        {u"BkRect",    &WidgetParser::parseRect,      "callQmlCreateRect",      "createrect",
                       {"VNRect.qml"},                                  "vnrectarray",   0,              false},
        {u"Text",      &WidgetParser::parseText,      "callQmlCreateText",      "createText",
                       {"VNText.qml"},                                  "textarray",     LogTextPass,    false},
        {u"Time",      &WidgetParser::parseTime,      "callQmlCreateText",      "createText",
                       {"VNText.qml"},                                  "textarray",     LogTimePass,    false},
        {u"Panel",     &WidgetParser::parsePanel,     "callQmlCreatePanel",     "createPanel",
                       {"VScreen.qml"},                                 "panelarray",    0,              false},
        // The second file: the scene list of a preview linked to a panel.
        {u"Preview",   &WidgetParser::parsePreview,   "callQmlCreatePreview",   "createPreview",
                       {"SignalList.qml", "VNSignalListLinkScene.qml"}, "previewarray",  0,              false},
        {u"Button",    &WidgetParser::parseButton,    "callQmlCreateButton",    "createbutton",
                       {"VNButton.qml"},                                "buttonarray",   0,              false},
        {u"Slider",    &WidgetParser::parseSlider,    "callQmlCreateSlider",    "createslider",
                       {"VNSlider.qml"},                                "sliderarray",   LogSliderCount, true},
        {u"SearchBox", &WidgetParser::parseSearchBox, "callQmlCreateSearchBox", "createSearchBox",
                       {"VNSearchBox.qml"},                             "searcharray",   0,              false},
        {u"Listen",    &WidgetParser::parseListen,    "callQmlCreateListen",    "createlisten",
                       {"VNListen.qml"},                                "listenarray",   0,              false},
        {u"Matrix",    &WidgetParser::parseMatrix,    "callQmlCreateMatrix",    "createMatrix",
                       {"VNMatrix.qml"},                                "matrixarray",   0,              false},
        {u"List",      &WidgetParser::parseList,      "callQmlCreateList",      "createlist",
                       {"VNListView.qml"},                              "listarray",     0,              false},
    };
    // clang-format on
    return table;
}

// Returns one row per distinct create signal, and the first row for a signal wins. Text and Time
// share callQmlCreateText, so the eleven kinds give ten rows and Time's row never appears.
QVariantList WidgetParser::qmlKinds()
{
    QVariantList rows;
    QStringList signalsSeen;
    for (const Kind &kind : kinds()) {
        const QString signal = QString::fromLatin1(kind.createSignal);
        if (signalsSeen.contains(signal))
            continue;
        signalsSeen.append(signal);
        QStringList files;
        for (const char *file : kind.qmlFiles)
            files.append(QString::fromLatin1(file));
        rows.append(QVariantMap{{QStringLiteral("signal"), signal},
                                {QStringLiteral("create"), QString::fromLatin1(kind.create)},
                                {QStringLiteral("qmlFiles"), files},
                                {QStringLiteral("modelList"), QString::fromLatin1(kind.modelList)}});
    }
    return rows;
}

// Searches every method, inherited ones included, by plain name; among overloads the lowest index
// wins. An invalid QMetaMethod means there is no signal of that name.
QMetaMethod WidgetParser::signalNamed(const QMetaObject &meta, const char *name)
{
    for (int i = 0; i < meta.methodCount(); ++i) {
        const QMetaMethod m = meta.method(i);
        if (m.methodType() == QMetaMethod::Signal && m.name() == name)
            return m;
    }
    return QMetaMethod();
}

void WidgetParser::parseRect(int pageIndex, QStringView body)
{
    const BodyIndex k(body);
    logLine(LogRectPic, kFn) << valueOf(k, u"Pic");
    QVariantMap rectMap;
    rectMap.insert(QStringLiteral("globalPos"), rectFrom(k, u"Pos"));
    addRectKeys(rectMap, k);
    // The layer is read after the seven shared keys, so the map ends up with globalPos, those
    // seven and layer.
    rectMap.insert(QStringLiteral("layer"), valueOf(k, u"Layer"));
    emit callQmlCreateRect(pageIndex, rectMap);
}

void WidgetParser::parseText(int pageIndex, QStringView body)
{
    QVariantMap textMap;
    addTextKeys(textMap, BodyIndex(body));
    // time 0 marks a plain text. type is the number 1 here, but parseTime sets it to the clock's
    // Type text.
    textMap.insert(QStringLiteral("time"), 0);
    textMap.insert(QStringLiteral("type"), 1);
    emit callQmlCreateText(pageIndex, textMap);
}

void WidgetParser::parseTime(int pageIndex, QStringView body)
{
    QVariantMap textMap;
    textMap.insert(QStringLiteral("time"), 1);
    const BodyIndex clock(body);
    textMap.insert(QStringLiteral("type"), valueOf(clock, u"Type"));
    // Each Text block is written over the same map, and addKeys inserts all eight keys, so the
    // last Text block decides every key. A clock with no Text block has only time and type.
    for (const QStringView text : clock.bodies(u"Text")) {
        logLine(LogTimeText, kFn) << text;
        addTextKeys(textMap, BodyIndex(text));
    }
    emit callQmlCreateText(pageIndex, textMap);
}

void WidgetParser::parsePreview(int pageIndex, QStringView body)
{
    static const KeyRead keys[] = {
        {QStringLiteral("layer"), u"Layer", As::Text},
        {QStringLiteral("mode"), u"Mode", As::Text},
        {QStringLiteral("uuid"), u"UUID", As::Text},
        {QStringLiteral("winNum"), u"WinNum", As::Text},
        {QStringLiteral("winOffset"), u"WinOffset", As::Text},
        {QStringLiteral("textOffset"), u"TextOffset", As::Text},
        {QStringLiteral("textOffsetx"), u"TextOffsetX", As::Text},
        {QStringLiteral("padding"), u"Padding", As::List},
        {QStringLiteral("textH"), u"TextH", As::Text},
        {QStringLiteral("posEn"), u"PosEn", As::Text},
        {QStringLiteral("dragEn"), u"DragEn", As::Text},
        {QStringLiteral("scenePanel"), u"ScenePanel", As::Text},
        {QStringLiteral("sceneMatirx"), u"SceneMatirx", As::Text},
        {QStringLiteral("textClr"), u"TextClr", As::Color},
        {QStringLiteral("scrollW"), u"ScrollW", As::Text},
        {QStringLiteral("scrollClr"), u"ScrollClr", As::Color},
        {QStringLiteral("scrollTrans"), u"ScrollTrans", As::Text},
        {QStringLiteral("audioEn"), u"AudioEn", As::Text},
    };
    const BodyIndex k(body);
    QVariantMap m;
    addKeys(m, k, keys);
    // The tab strip's look and the widget's place come from its Label; a
    // preview without one gets neither.
    const QStringView label = k.first(u"Label");
    if (!label.isNull()) {
        const BodyIndex l(label);
        const QSize size = sizeFrom(viewOf(l, u"Size"));
        QVariantMap tab;
        // The Label's Size "WxH" is split across two keys: "120x30" gives labelW 120 and textH 30.
        tab.insert(QStringLiteral("textH"), size.height());
        tab.insert(QStringLiteral("labelW"), size.width());
        tab.insert(QStringLiteral("textClr"), color(l, u"TextClr"));
        tab.insert(QStringLiteral("selTextClr"), color(l, u"SelTextClr"));
        m.insert(QStringLiteral("tabMap"), tab);
        const QStringView bk = l.first(u"BkRect");
        if (!bk.isNull()) {
            const BodyIndex b(bk);
            // The preview's place comes from the Label's BkRect, not from a BkRect of the preview
            // itself.
            m.insert(QStringLiteral("globalPos"), rectFrom(b, u"Pos"));
            QVariantMap rect;
            addRectKeys(rect, b);
            m.insert(QStringLiteral("bkRect"), rect);
        }
    }
    // GroupList goes out as its own list argument, split at commas, rather than inside the map.
    emit callQmlCreatePreview(pageIndex, listFrom(valueOf(k, u"GroupList")), m);
}

void WidgetParser::parseButton(int pageIndex, QStringView body)
{
    static const KeyRead keys[] = {
        {QStringLiteral("layer"), u"Layer", As::Text},
        {QStringLiteral("uuid"), u"UUID", As::Text},
        {QStringLiteral("textEn"), u"TextEn", As::Text},
        {QStringLiteral("isCheck"), u"Default", As::Text},
        {QStringLiteral("pageSwitch"), u"PageSwitch", As::Text},
        {QStringLiteral("mode"), u"Mode", As::Text},
        {QStringLiteral("linkLayer"), u"LinkLayer", As::List},
    };
    const BodyIndex k(body);
    QVariantMap m;
    addKeys(m, k, keys);
    // Link is "-1" only when the key has no line at all; a Link line with an empty value gives an
    // empty text.
    m.insert(QStringLiteral("link"), k.has(u"Link") ? valueOf(k, u"Link") : QStringLiteral("-1"));
    QVariantMap state0;
    QVariantMap state1;
    buttonStates(k, true, state0, state1);
    emit callQmlCreateButton(pageIndex, m, state0, state1);
}

void WidgetParser::parseSlider(int pageIndex, QStringView body)
{
    const BodyIndex k(body);
    // inner is the same index as k; no nested block is opened.
    const BodyIndex &inner = k;
    QVariantMap m;
    insertMeterKeys(m, k);
    static const KeyRead angles[] = {
        {QStringLiteral("startAngle"), u"StartAngle", As::Text},
        {QStringLiteral("totalAngle"), u"TotalAngle", As::Text},
    };
    // The angles are added after the shared meter keys.
    addKeys(m, k, angles);
    const QStringView text = inner.first(u"Text");
    if (!text.isNull()) {
        const QVariantMap textMap = meterTextMap(text);
        logLine(LogSliderText, kFn) << textMap.value(QStringLiteral("text")).toString();
        m.insert(QStringLiteral("textMap"), textMap);
    }
    addWidgetBkRect(m, inner);
    const QStringView button = inner.first(u"Button");
    if (!button.isNull())
        m.insert(QStringLiteral("Button"), nestedButton(button, true));
    // One script, not a list; a slider without one runs nothing.
    m.insert(QStringLiteral("cmd"), inner.first(u"Cmd").toString());
    logLine(LogSliderEmit, kFn) << "callQmlCreateSlider";
    emit callQmlCreateSlider(pageIndex, m);
}

void WidgetParser::parseSearchBox(int pageIndex, QStringView body)
{
    const BodyIndex k(body);
    QVariantMap m;
    // LinkUUID and the first BkRect are the only things a search box reads.
    m.insert(QStringLiteral("linkUUID"), valueOf(k, u"LinkUUID"));
    addWidgetBkRect(m, k);
    emit callQmlCreateSearchBox(pageIndex, m);
}

void WidgetParser::parseList(int pageIndex, QStringView body)
{
    static const KeyRead keys[] = {
        {QStringLiteral("layer"), u"Layer", As::Text},
        {QStringLiteral("align"), u"Align", As::Text},
        {QStringLiteral("itemH"), u"ItemH", As::Text},
        {QStringLiteral("textH"), u"TextH", As::Text},
        {QStringLiteral("itemOffset"), u"ItemOffset", As::Text},
        {QStringLiteral("clr"), u"Clr", As::Color},
        {QStringLiteral("selClr"), u"SelClr", As::Color},
        {QStringLiteral("textClr"), u"TextClr", As::Color},
        {QStringLiteral("selTextClr"), u"SelTextClr", As::Color},
        {QStringLiteral("trans"), u"Trans", As::Text},
        {QStringLiteral("selTrans"), u"SelTrans", As::Text},
        {QStringLiteral("egWidth"), u"EgWidth", As::Text},
        {QStringLiteral("egClr"), u"EgClr", As::Color},
        {QStringLiteral("pageSwitch"), u"PageSwitch", As::Text},
        {QStringLiteral("groupList"), u"GroupList", As::Text},
        {QStringLiteral("uuid"), u"UUID", As::Text},
        {QStringLiteral("posEn"), u"PosEn", As::Text},
        {QStringLiteral("scrollW"), u"ScrollW", As::Text},
        {QStringLiteral("scrollClr"), u"ScrollClr", As::Color},
        {QStringLiteral("scrollTrans"), u"ScrollTrans", As::Text},
    };
    const BodyIndex k(body);
    QVariantMap m;
    // GroupList stays a single text here, unlike parsePreview, which splits it into a list.
    addKeys(m, k, keys);
    addWidgetBkRect(m, k);
    logLine(LogListEmit, kFn) << "callQmlCreateList";
    emit callQmlCreateList(pageIndex, m);
}

void WidgetParser::parsePanel(int pageIndex, QStringView body)
{
    // Mode is read twice, as mode and egMode, so both keys hold the same text.
    static const KeyRead keys[] = {
        {QStringLiteral("id"), u"UUID", As::Text},
        {QStringLiteral("mode"), u"Mode", As::Text},
        {QStringLiteral("layer"), u"Layer", As::Text},
        {QStringLiteral("sceneEn"), u"SceneEn", As::Text},
        {QStringLiteral("publishEn"), u"PublishEn", As::Text},
        {QStringLiteral("topEn"), u"TopEn", As::Text},
        {QStringLiteral("freeEn"), u"FreeEn", As::Text},
        {QStringLiteral("dockEn"), u"DockEn", As::Text},
        {QStringLiteral("osdEn"), u"OSDEn", As::Text},
        {QStringLiteral("fullEn"), u"FullEn", As::Text},
        {QStringLiteral("toolBarEn"), u"ToolBarEn", As::Text},
        {QStringLiteral("stream"), u"Stream", As::Text},
        {QStringLiteral("egMode"), u"Mode", As::Text},
    };
    const BodyIndex k(body);
    QVariantMap m;
    addKeys(m, k, keys);

    // A clone shows a panel defined elsewhere; only the original is built.
    const QString clone = valueOf(k, u"Clone");
    logLine(LogClone, kFn) << "clone" << clone;
    // The map built so far is dropped, so a clone emits nothing and adds no panel_data. An empty
    // or missing Clone, or "-1", marks an original.
    if (!clone.isEmpty() && clone != QLatin1String("-1"))
        return;

    panel_data panel;
    // The flags are also kept as ints in the model, while the map keeps them as text.
    panel.id = valueOf(k, u"UUID");
    panel.freeEn = number(valueOf(k, u"FreeEn"));
    panel.fullEn = number(valueOf(k, u"FullEn"));
    panel.dockEn = number(valueOf(k, u"DockEn"));

    panel.size = sizeFrom(viewOf(k, u"Size"));
    m.insert(QStringLiteral("size"), panel.size);
    const QString scale = valueOf(k, u"Scale");
    // Without Scale the panel is a single 1x1 output. Scale "2x3" gives splitSize 2x3, and so six
    // outputs for the check below.
    panel.splitSize = scale.isEmpty() ? QSize(1, 1) : sizeFrom(scale);
    m.insert(QStringLiteral("splitSize"), panel.splitSize);

    // section(',', 2) keeps everything from the third field on, so "0,1,1920,0,1920x1080" becomes
    // "1920,0,1920x1080".
    for (const QString &pos : ProjectText::getKeyValues(body, u"NodePos")) {
        // row,col,x,y,WxH: the output's area on the wall.
        panel.nodePos.append(rectFrom(pos.section(QLatin1Char(','), 2)));
    }
    // Only the third field is kept: "0,1,addr" gives "addr", and any fields after it are dropped.
    for (const QString &ip : ProjectText::getKeyValues(body, u"NodeIP"))
        panel.nodeIp.append(ip.section(QLatin1Char(','), 2, 2));
    // Multiplied in 64 bits, so two large clamped sizes cannot overflow int. Too few entries are
    // only logged; the panel is still made, with the shorter lists.
    const qint64 outputs = qint64(panel.splitSize.width()) * panel.splitSize.height();
    if (panel.nodeIp.size() < outputs || panel.nodePos.size() < outputs)
        logLine(LogOutputs, kFn) << "panel" << panel.id << "lists" << panel.nodeIp.size() << "addresses and"
                                 << panel.nodePos.size() << "areas for" << outputs << "outputs";

    const BodyIndex &inner = k;
    const QStringView text = inner.first(u"Text");
    if (!text.isNull()) {
        static const KeyRead textKeys[] = {
            {QStringLiteral("clr"), u"Clr", As::Color},    {QStringLiteral("name"), u"Text", As::Text},
            {QStringLiteral("family"), u"Font", As::Text}, {QStringLiteral("align"), u"Align", As::Text},
            {QStringLiteral("px"), u"TextH", As::Text},    {QStringLiteral("globalPos"), u"Pos", As::Rect},
        };
        QVariantMap textMap;
        addKeys(textMap, BodyIndex(text), textKeys);
        m.insert(QStringLiteral("textMap"), textMap);
    }
    // Each Dock becomes one shared preset with its name and, per DockPos line, a window and a
    // rectangle, kept in step at the same index.
    for (const QStringView dock : inner.bodies(u"Dock")) {
        auto preset = QSharedPointer<dock_data>::create();
        preset->name = valueOf(BodyIndex(dock), u"Name");
        for (const QString &pos : ProjectText::getKeyValues(dock, u"DockPos")) {
            // x,y,WxH,n
            const QRect r = rectFrom(pos);
            // For "10,20,640x360,2" the window holds the rectangle's four numbers and then 2, the
            // fourth comma field.
            const QVector<int> window{r.x(), r.y(), r.width(), r.height(),
                                      number(pos.section(QLatin1Char(','), 3, 3))};
            preset->windows.append(window);
            preset->rects.append(r);
        }
        panel.docks.append(preset);
    }
    const QStringView audio = inner.first(u"AudioArea");
    if (audio.isNull()) {
        // audios is an empty string without an AudioArea but a string list with one, so the
        // receiver sees two types.
        m.insert(QStringLiteral("audios"), QString(QLatin1String("")));
    } else {
        const QStringList audios = ProjectText::getKeyValues(audio, u"DockPos");
        logLine(LogAudio, kFn) << audios;
        m.insert(QStringLiteral("audios"), audios);
    }
    const QStringView bk = inner.first(u"BkRect");
    if (!bk.isNull())
        addBkRect(m, bk);
    const QStringView tool = inner.first(u"ToolBar");
    if (!tool.isNull())
        m.insert(QStringLiteral("tool"), toolMap(tool));

    // The panel record is appended after the emit, so a receiver connected directly runs before
    // panelDataList holds it.
    emit callQmlCreatePanel(pageIndex, m);
    model_.panelDataList.append(panel);
}

int WidgetParser::polledMeters(const BodyIndex &blocks)
{
    // Counts with the same two-Cmd rule that announceListen uses to start a meter, so it gives the
    // number of meters a page will start without parsing them.
    int meters = 0;
    for (const QStringView body : blocks.bodies(u"Listen"))
        meters += BodyIndex(body).count(u"Cmd") >= 2 ? 1 : 0;
    return meters;
}

void WidgetParser::parseListen(int pageIndex, QStringView body)
{
    const BodyIndex k(body);
    // If wait returns false the meter is built here at once. If it returns true nothing is built
    // here; makeMeter builds a meter from a body without asking meterTurns_ again.
    if (!meterTurns_.wait(pageIndex, body, valueOf(k, u"Layer")))
        announceListen(pageIndex, k);
}

void WidgetParser::makeMeter(int pageIndex, QStringView body)
{
    announceListen(pageIndex, BodyIndex(body));
}

void WidgetParser::announceListen(int pageIndex, const BodyIndex &k)
{
    const BodyIndex &inner = k;
    QVariantMap m;
    insertMeterKeys(m, k);
    const QStringView text = inner.first(u"Text");
    if (!text.isNull())
        m.insert(QStringLiteral("textMap"), meterTextMap(text));
    addWidgetBkRect(m, inner);

    // The first Cmd is the query, the second the reply template; a meter
    // without both shows its widget but has nothing to poll.
    const QVector<QStringView> cmds = inner.bodies(u"Cmd");
    // Only the first two Cmd blocks are read; any further ones are ignored.
    if (cmds.size() >= 2) {
        listen_data meter;
        meter.uuid = m.value(QStringLiteral("uuid")).toString();
        meter.sendMap = meterTemplate(cmds.at(0));
        meter.recvMap = meterTemplate(cmds.at(1));
        model_.listenDataList.append(meter);
        // The model's own element is passed, taken from the list after the append, not the local
        // meter.
        meters_.startMeter(model_.listenDataList.last());
    } else {
        logLine(LogMeter, kFn) << "level meter" << m.value(QStringLiteral("uuid")).toString() << "has"
                               << cmds.size() << "of its two Cmd blocks; it is not polled";
    }
    // The widget is emitted whether or not it is polled.
    emit callQmlCreateListen(pageIndex, m);
}

void WidgetParser::parseMatrix(int pageIndex, QStringView body)
{
    const BodyIndex k(body);
    const BodyIndex &inner = k;
    QVariantMap m;
    const QString scale = valueOf(k, u"Scale");
    const int x = scale.indexOf(QLatin1Char('x'));
    // Only the first 'x' splits. "4x6" gives row "4" and col "6", "4x6x2" gives col "6x2", and "4"
    // gives row "4" with a null col.
    m.insert(QStringLiteral("row"), x < 0 ? scale : scale.left(x));
    m.insert(QStringLiteral("col"), x < 0 ? QString() : scale.mid(x + 1));
    static const KeyRead keys[] = {
        {QStringLiteral("fullLine"), u"FullLine", As::Text},
        {QStringLiteral("spaceX"), u"SpaceX", As::Text},
        {QStringLiteral("spaceY"), u"SpaceY", As::Text},
        {QStringLiteral("textH"), u"TextH", As::Text},
        {QStringLiteral("textClr"), u"TextClr", As::Color},
        {QStringLiteral("egWidth"), u"EgWidth", As::Text},
        {QStringLiteral("egClr"), u"EgClr", As::Color},
        {QStringLiteral("toolBarEn"), u"ToolBarEn", As::Text},
        {QStringLiteral("sceneEn"), u"SceneEn", As::Text},
        {QStringLiteral("layer"), u"Layer", As::Text},
        {QStringLiteral("uuid"), u"UUID", As::Text},
    };
    addKeys(m, k, keys);
    const QString uuid = m.value(QStringLiteral("uuid")).toString();
    // The matrix record is added with an empty list, before the map is complete and before the
    // emit.
    model_.matrixDataList.append(matrix_data{uuid, QStringList()});

    // YList and XList are split into lines; a missing block leaves its key unset rather than
    // empty.
    const QStringView ylist = inner.first(u"YList");
    if (!ylist.isNull())
        m.insert(QStringLiteral("ylist"), ProjectText::splitLines(ylist));
    const QStringView xlist = inner.first(u"XList");
    if (!xlist.isNull())
        m.insert(QStringLiteral("xlist"), ProjectText::splitLines(xlist));
    addWidgetBkRect(m, inner);
    const QStringView button = inner.first(u"Button");
    if (!button.isNull())
        m.insert(QStringLiteral("Button"), nestedButton(button, false));
    const QStringView tool = inner.first(u"ToolBar");
    if (!tool.isNull())
        m.insert(QStringLiteral("tool"), toolMap(tool));
    logLine(LogMatrixEmit, kFn) << "callQmlCreateMatrix";
    emit callQmlCreateMatrix(pageIndex, m);
}
