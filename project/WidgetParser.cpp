#include "WidgetParser.h"

#include "BodyIndex.h"
#include "Log.h"
#include "ProjectText.h"

#include <QRect>
#include <QSize>

namespace
{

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
};

int number(const QString &text)
{
    return text.toInt();
}

QString color(const BodyIndex &k, QStringView key)
{
    return ProjectText::rgbToColor(k.value(key));
}

// "x,y,WxH" to a rectangle with left x, top y, width W and height H.
QRect rectFrom(const QString &pos)
{
    const QStringList f = pos.split(QLatin1Char(','));
    const QStringList wh = f.size() > 2 ? f.at(2).split(QLatin1Char('x')) : QStringList();
    return QRect(f.value(0).toInt(), f.value(1).toInt(), wh.value(0).toInt(), wh.value(1).toInt());
}

// "WxH" to a size.
QSize sizeFrom(const QString &text)
{
    const QStringList wh = text.split(QLatin1Char('x'));
    return QSize(wh.value(0).toInt(), wh.value(1).toInt());
}

QStringList listFrom(const QString &text)
{
    return text.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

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
    m.insert(QStringLiteral("bkMode"), k.value(u"Mode"));
    m.insert(QStringLiteral("bkPic"), k.value(u"Pic"));
    m.insert(QStringLiteral("egWidth"), k.value(u"EgWidth"));
    m.insert(QStringLiteral("egClr"), color(k, u"EgClr"));
    m.insert(QStringLiteral("clr"), color(k, u"Clr"));
    m.insert(QStringLiteral("clr2"), color(k, u"Clr2"));
    m.insert(QStringLiteral("trans"), k.value(u"Trans"));
}

// Position and rectangle keys of a BkRect written into a map.
void addBkRect(QVariantMap &m, QStringView bkRect)
{
    const BodyIndex k(bkRect);
    m.insert(QStringLiteral("globalPos"), rectFrom(k.value(u"Pos")));
    addRectKeys(m, k);
}

// The first BkRect of a widget as "globalPos" in the widget's map and the
// nested "BKRect" map of the rectangle keys and the layer.
void addWidgetBkRect(QVariantMap &m, const BodyIndex &blocks)
{
    const QStringView bk = blocks.first(u"BkRect");
    if (bk.isNull())
        return;
    const BodyIndex k(bk);
    m.insert(QStringLiteral("globalPos"), rectFrom(k.value(u"Pos")));
    QVariantMap rect;
    addRectKeys(rect, k);
    rect.insert(QStringLiteral("layer"), k.value(u"Layer"));
    m.insert(QStringLiteral("BKRect"), rect);
}

// The Text keys shared by Text widgets and clocks.
void addTextKeys(QVariantMap &m, const BodyIndex &k)
{
    m.insert(QStringLiteral("globalPos"), rectFrom(k.value(u"Pos")));
    m.insert(QStringLiteral("clr"), color(k, u"Clr"));
    m.insert(QStringLiteral("align"), k.value(u"Align"));
    m.insert(QStringLiteral("layer"), k.value(u"Layer"));
    m.insert(QStringLiteral("text"), k.value(u"Text"));
    m.insert(QStringLiteral("family"), k.value(u"Font"));
    m.insert(QStringLiteral("angle"), k.value(u"Angle"));
    m.insert(QStringLiteral("px"), k.value(u"TextH"));
}

// The caption of a slider or level meter.
QVariantMap meterTextMap(QStringView text)
{
    const BodyIndex k(text);
    QVariantMap m;
    m.insert(QStringLiteral("text"), k.value(u"Text"));
    m.insert(QStringLiteral("textClr"), color(k, u"Clr"));
    m.insert(QStringLiteral("align"), k.value(u"Align"));
    m.insert(QStringLiteral("family"), k.value(u"Font"));
    m.insert(QStringLiteral("px"), k.value(u"TextH"));
    m.insert(QStringLiteral("globalPos"), rectFrom(k.value(u"Pos")));
    return m;
}

// One ButtonState. A full state (Button and Slider) carries every text key;
// a matrix button state only the text and its colour.
QVariantMap stateMap(const BodyIndex &blocks, bool full)
{
    QVariantMap m;
    const QStringView text = blocks.first(u"Text");
    if (!text.isNull()) {
        const BodyIndex k(text);
        m.insert(QStringLiteral("text"), k.value(u"Text"));
        m.insert(QStringLiteral("texClr"), color(k, u"Clr"));
        if (full) {
            m.insert(QStringLiteral("font"), k.value(u"Font"));
            m.insert(QStringLiteral("align"), k.value(u"Align"));
            m.insert(QStringLiteral("pos"), rectFrom(k.value(u"Pos")));
            m.insert(QStringLiteral("px"), k.value(u"TextH"));
        }
    }
    const QStringView bk = blocks.first(u"BkRect");
    if (!bk.isNull())
        addBkRect(m, bk);
    m.insert(QStringLiteral("cmd"), bodiesAsText(blocks.bodies(u"Cmd")));
    return m;
}

// The ButtonStates of a button: ID "0" is state 0, anything else state 1; a
// later state of a kind replaces an earlier one.
void buttonStates(const BodyIndex &blocks, bool full, QVariantMap &state0, QVariantMap &state1)
{
    for (const QStringView state : blocks.bodies(u"ButtonState")) {
        const BodyIndex k(state);
        if (k.value(u"ID") == QLatin1String("0"))
            state0 = stateMap(k, full);
        else
            state1 = stateMap(k, full);
    }
}

// The nested "Button" map of sliders and matrices.
QVariantMap nestedButton(QStringView button, bool full)
{
    const BodyIndex k(button);
    QVariantMap m;
    m.insert(QStringLiteral("layer"), k.value(u"Layer"));
    m.insert(QStringLiteral("textEn"), k.value(u"TextEn"));
    m.insert(QStringLiteral("pageSwitch"), k.value(u"PageSwitch"));
    m.insert(QStringLiteral("mode"), k.value(u"Mode"));
    QVariantMap state0;
    QVariantMap state1;
    buttonStates(k, full, state0, state1);
    m.insert(QStringLiteral("state0"), state0);
    m.insert(QStringLiteral("state1"), state1);
    return m;
}

// The tool bar of a panel or matrix.
QVariantMap toolMap(QStringView toolBar)
{
    const BodyIndex k(toolBar);
    QVariantMap m;
    m.insert(QStringLiteral("size"), sizeFrom(k.value(u"Size")));
    m.insert(QStringLiteral("mode"), k.value(u"Mode"));
    m.insert(QStringLiteral("fix"), k.value(u"Fix"));
    m.insert(QStringLiteral("selClr"), color(k, u"SelClr"));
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
    const BodyIndex k(cmd);
    QVariantMap m;
    m.insert(QStringLiteral("ip"), k.value(u"IP"));
    m.insert(QStringLiteral("port"), k.value(u"Port"));
    m.insert(QStringLiteral("hex"), k.value(u"Hex"));
    m.insert(QStringLiteral("time"), k.value(u"Time"));
    m.insert(QStringLiteral("key"), k.value(u"Key"));
    m.insert(QStringLiteral("data"), k.value(u"Data"));
    return m;
}

// The keys that a slider and a level meter share, copied from the block.
void insertMeterKeys(QVariantMap &m, const BodyIndex &k)
{
    m.insert(QStringLiteral("layer"), k.value(u"Layer"));
    m.insert(QStringLiteral("min"), k.value(u"Min"));
    m.insert(QStringLiteral("max"), k.value(u"Max"));
    m.insert(QStringLiteral("mode"), k.value(u"Mode"));
    m.insert(QStringLiteral("ip"), k.value(u"IP"));
    m.insert(QStringLiteral("uuid"), k.value(u"UUID"));
    m.insert(QStringLiteral("textEn"), k.value(u"Text_en"));
}

} // namespace

WidgetParser::WidgetParser(ProjectModel &model, QObject *parent) : QObject(parent), m_model(model) {}

void WidgetParser::analyzWidgetFromStr(int pageIndex, QStringView text)
{
    logLine(LogStart, kFn) << "analyzWidgetFromStr";
    const BodyIndex blocks(text);

    for (const QStringView body : blocks.bodies(u"BkRect"))
        parseRect(pageIndex, body);

    logLine(LogTextPass, kFn) << "Text";
    for (const QStringView body : blocks.bodies(u"Text"))
        parseText(pageIndex, body);

    logLine(LogTimePass, kFn) << "Time";
    for (const QStringView body : blocks.bodies(u"Time"))
        parseTime(pageIndex, body);

    for (const QStringView body : blocks.bodies(u"Panel"))
        parsePanel(pageIndex, body);

    for (const QStringView body : blocks.bodies(u"Preview"))
        parsePreview(pageIndex, body);

    for (const QStringView body : blocks.bodies(u"Button"))
        parseButton(pageIndex, body);

    const QVector<QStringView> sliders = blocks.bodies(u"Slider");
    logLine(LogSliderCount, kFn) << "Slider:" << sliders.size();
    for (const QStringView body : sliders)
        parseSlider(pageIndex, body);

    for (const QStringView body : blocks.bodies(u"SearchBox"))
        parseSearchBox(pageIndex, body);

    for (const QStringView body : blocks.bodies(u"Listen"))
        parseListen(pageIndex, body);

    for (const QStringView body : blocks.bodies(u"Matrix"))
        parseMatrix(pageIndex, body);

    for (const QStringView body : blocks.bodies(u"List"))
        parseList(pageIndex, body);
}

void WidgetParser::parseRect(int pageIndex, QStringView body)
{
    const BodyIndex k(body);
    logLine(LogRectPic, kFn) << k.value(u"Pic");
    QVariantMap rectMap;
    rectMap.insert(QStringLiteral("globalPos"), rectFrom(k.value(u"Pos")));
    addRectKeys(rectMap, k);
    rectMap.insert(QStringLiteral("layer"), k.value(u"Layer"));
    emit callQmlCreateRect(pageIndex, rectMap);
}

void WidgetParser::parseText(int pageIndex, QStringView body)
{
    QVariantMap textMap;
    addTextKeys(textMap, BodyIndex(body));
    textMap.insert(QStringLiteral("time"), 0);
    textMap.insert(QStringLiteral("type"), 1);
    emit callQmlCreateText(pageIndex, textMap);
}

void WidgetParser::parseTime(int pageIndex, QStringView body)
{
    QVariantMap textMap;
    textMap.insert(QStringLiteral("time"), 1);
    const BodyIndex clock(body);
    textMap.insert(QStringLiteral("type"), clock.value(u"Type"));
    for (const QStringView text : clock.bodies(u"Text")) {
        logLine(LogTimeText, kFn) << text;
        addTextKeys(textMap, BodyIndex(text));
    }
    emit callQmlCreateText(pageIndex, textMap);
}

void WidgetParser::parsePreview(int pageIndex, QStringView body)
{
    const BodyIndex k(body);
    QVariantMap m;
    m.insert(QStringLiteral("layer"), k.value(u"Layer"));
    m.insert(QStringLiteral("mode"), k.value(u"Mode"));
    m.insert(QStringLiteral("uuid"), k.value(u"UUID"));
    m.insert(QStringLiteral("winNum"), k.value(u"WinNum"));
    m.insert(QStringLiteral("winOffset"), k.value(u"WinOffset"));
    m.insert(QStringLiteral("textOffset"), k.value(u"TextOffset"));
    m.insert(QStringLiteral("textOffsetx"), k.value(u"TextOffsetX"));
    m.insert(QStringLiteral("padding"), listFrom(k.value(u"Padding")));
    m.insert(QStringLiteral("textH"), k.value(u"TextH"));
    m.insert(QStringLiteral("posEn"), k.value(u"PosEn"));
    m.insert(QStringLiteral("dragEn"), k.value(u"DragEn"));
    m.insert(QStringLiteral("scenePanel"), k.value(u"ScenePanel"));
    m.insert(QStringLiteral("sceneMatirx"), k.value(u"SceneMatirx"));
    m.insert(QStringLiteral("textClr"), color(k, u"TextClr"));
    m.insert(QStringLiteral("scrollW"), k.value(u"ScrollW"));
    m.insert(QStringLiteral("scrollClr"), color(k, u"ScrollClr"));
    m.insert(QStringLiteral("scrollTrans"), k.value(u"ScrollTrans"));
    m.insert(QStringLiteral("audioEn"), k.value(u"AudioEn"));
    // The tab strip's look and the widget's place come from its Label; a
    // preview without one gets neither.
    const QStringView label = k.first(u"Label");
    if (!label.isNull()) {
        const BodyIndex l(label);
        const QSize size = sizeFrom(l.value(u"Size"));
        QVariantMap tab;
        tab.insert(QStringLiteral("textH"), size.height());
        tab.insert(QStringLiteral("labelW"), size.width());
        tab.insert(QStringLiteral("textClr"), color(l, u"TextClr"));
        tab.insert(QStringLiteral("selTextClr"), color(l, u"SelTextClr"));
        m.insert(QStringLiteral("tabMap"), tab);
        const QStringView bk = l.first(u"BkRect");
        if (!bk.isNull()) {
            const BodyIndex b(bk);
            m.insert(QStringLiteral("globalPos"), rectFrom(b.value(u"Pos")));
            QVariantMap rect;
            addRectKeys(rect, b);
            m.insert(QStringLiteral("bkRect"), rect);
        }
    }
    emit callQmlCreatePreview(pageIndex, listFrom(k.value(u"GroupList")), m);
}

void WidgetParser::parseButton(int pageIndex, QStringView body)
{
    const BodyIndex k(body);
    QVariantMap m;
    m.insert(QStringLiteral("layer"), k.value(u"Layer"));
    m.insert(QStringLiteral("uuid"), k.value(u"UUID"));
    m.insert(QStringLiteral("textEn"), k.value(u"TextEn"));
    m.insert(QStringLiteral("isCheck"), k.value(u"Default"));
    m.insert(QStringLiteral("pageSwitch"), k.value(u"PageSwitch"));
    m.insert(QStringLiteral("link"), k.has(u"Link") ? k.value(u"Link") : QStringLiteral("-1"));
    m.insert(QStringLiteral("mode"), k.value(u"Mode"));
    m.insert(QStringLiteral("linkLayer"), listFrom(k.value(u"LinkLayer")));
    QVariantMap state0;
    QVariantMap state1;
    buttonStates(k, true, state0, state1);
    emit callQmlCreateButton(pageIndex, m, state0, state1);
}

void WidgetParser::parseSlider(int pageIndex, QStringView body)
{
    const BodyIndex k(body);
    const BodyIndex &inner = k;
    QVariantMap m;
    insertMeterKeys(m, k);
    m.insert(QStringLiteral("startAngle"), k.value(u"StartAngle"));
    m.insert(QStringLiteral("totalAngle"), k.value(u"TotalAngle"));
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
    m.insert(QStringLiteral("linkUUID"), k.value(u"LinkUUID"));
    addWidgetBkRect(m, k);
    emit callQmlCreateSearchBox(pageIndex, m);
}

void WidgetParser::parseList(int pageIndex, QStringView body)
{
    const BodyIndex k(body);
    QVariantMap m;
    m.insert(QStringLiteral("layer"), k.value(u"Layer"));
    m.insert(QStringLiteral("align"), k.value(u"Align"));
    m.insert(QStringLiteral("itemH"), k.value(u"ItemH"));
    m.insert(QStringLiteral("textH"), k.value(u"TextH"));
    m.insert(QStringLiteral("itemOffset"), k.value(u"ItemOffset"));
    m.insert(QStringLiteral("clr"), color(k, u"Clr"));
    m.insert(QStringLiteral("selClr"), color(k, u"SelClr"));
    m.insert(QStringLiteral("textClr"), color(k, u"TextClr"));
    m.insert(QStringLiteral("selTextClr"), color(k, u"SelTextClr"));
    m.insert(QStringLiteral("trans"), k.value(u"Trans"));
    m.insert(QStringLiteral("selTrans"), k.value(u"SelTrans"));
    m.insert(QStringLiteral("egWidth"), k.value(u"EgWidth"));
    m.insert(QStringLiteral("egClr"), color(k, u"EgClr"));
    m.insert(QStringLiteral("pageSwitch"), k.value(u"PageSwitch"));
    m.insert(QStringLiteral("groupList"), k.value(u"GroupList"));
    m.insert(QStringLiteral("uuid"), k.value(u"UUID"));
    m.insert(QStringLiteral("posEn"), k.value(u"PosEn"));
    m.insert(QStringLiteral("scrollW"), k.value(u"ScrollW"));
    m.insert(QStringLiteral("scrollClr"), color(k, u"ScrollClr"));
    m.insert(QStringLiteral("scrollTrans"), k.value(u"ScrollTrans"));
    addWidgetBkRect(m, k);
    logLine(LogListEmit, kFn) << "callQmlCreateList";
    emit callQmlCreateList(pageIndex, m);
}

void WidgetParser::parsePanel(int pageIndex, QStringView body)
{
    const BodyIndex k(body);
    QVariantMap m;
    m.insert(QStringLiteral("id"), k.value(u"UUID"));
    m.insert(QStringLiteral("mode"), k.value(u"Mode"));
    m.insert(QStringLiteral("layer"), k.value(u"Layer"));
    m.insert(QStringLiteral("sceneEn"), k.value(u"SceneEn"));
    m.insert(QStringLiteral("publishEn"), k.value(u"PublishEn"));
    m.insert(QStringLiteral("topEn"), k.value(u"TopEn"));
    m.insert(QStringLiteral("freeEn"), k.value(u"FreeEn"));
    m.insert(QStringLiteral("dockEn"), k.value(u"DockEn"));
    m.insert(QStringLiteral("osdEn"), k.value(u"OSDEn"));
    m.insert(QStringLiteral("fullEn"), k.value(u"FullEn"));
    m.insert(QStringLiteral("toolBarEn"), k.value(u"ToolBarEn"));
    m.insert(QStringLiteral("stream"), k.value(u"Stream"));
    m.insert(QStringLiteral("egMode"), k.value(u"Mode"));

    // A clone shows a panel defined elsewhere; only the original is built.
    const QString clone = k.value(u"Clone");
    logLine(LogClone, kFn) << "clone" << clone;
    if (!clone.isEmpty() && clone != QLatin1String("-1"))
        return;

    panel_data panel;
    panel.id = k.value(u"UUID");
    panel.freeEn = number(k.value(u"FreeEn"));
    panel.fullEn = number(k.value(u"FullEn"));
    panel.dockEn = number(k.value(u"DockEn"));

    panel.size = sizeFrom(k.value(u"Size"));
    m.insert(QStringLiteral("size"), panel.size);
    const QString scale = k.value(u"Scale");
    panel.splitSize = scale.isEmpty() ? QSize(1, 1) : sizeFrom(scale);
    m.insert(QStringLiteral("splitSize"), panel.splitSize);

    for (const QString &pos : ProjectText::getKeyValues(body, u"NodePos")) {
        // row,col,x,y,WxH: the output's area on the wall.
        const QStringList f = pos.split(QLatin1Char(','));
        const QStringList wh = f.value(4).split(QLatin1Char('x'));
        panel.nodePos.append(
            QRect(f.value(2).toInt(), f.value(3).toInt(), wh.value(0).toInt(), wh.value(1).toInt()));
    }
    for (const QString &ip : ProjectText::getKeyValues(body, u"NodeIP"))
        panel.nodeIp.append(ip.section(QLatin1Char(','), 2, 2));
    const qint64 outputs = qint64(panel.splitSize.width()) * panel.splitSize.height();
    if (panel.nodeIp.size() < outputs || panel.nodePos.size() < outputs)
        logLine(LogOutputs, kFn) << "panel" << panel.id << "lists" << panel.nodeIp.size() << "addresses and"
                                 << panel.nodePos.size() << "areas for" << outputs << "outputs";

    const BodyIndex &inner = k;
    const QStringView text = inner.first(u"Text");
    if (!text.isNull()) {
        const BodyIndex t(text);
        QVariantMap textMap;
        textMap.insert(QStringLiteral("clr"), color(t, u"Clr"));
        textMap.insert(QStringLiteral("name"), t.value(u"Text"));
        textMap.insert(QStringLiteral("family"), t.value(u"Font"));
        textMap.insert(QStringLiteral("align"), t.value(u"Align"));
        textMap.insert(QStringLiteral("px"), t.value(u"TextH"));
        textMap.insert(QStringLiteral("globalPos"), rectFrom(t.value(u"Pos")));
        m.insert(QStringLiteral("textMap"), textMap);
    }
    for (const QStringView dock : inner.bodies(u"Dock")) {
        auto preset = QSharedPointer<dock_data>::create();
        preset->name = BodyIndex(dock).value(u"Name");
        for (const QString &pos : ProjectText::getKeyValues(dock, u"DockPos")) {
            // x,y,WxH,n
            const QStringList f = pos.split(QLatin1Char(','));
            const QStringList wh = f.value(2).split(QLatin1Char('x'));
            const QVector<int> window{f.value(0).toInt(), f.value(1).toInt(), wh.value(0).toInt(),
                                      wh.value(1).toInt(), f.value(3).toInt()};
            preset->windows.append(window);
            preset->rects.append(QRect(window[0], window[1], window[2], window[3]));
        }
        panel.docks.append(preset);
    }
    const QStringView audio = inner.first(u"AudioArea");
    if (audio.isNull()) {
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

    emit callQmlCreatePanel(pageIndex, m);
    m_model.panelDataList.append(panel);
}

void WidgetParser::parseListen(int pageIndex, QStringView body)
{
    const BodyIndex k(body);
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
    if (cmds.size() >= 2) {
        listen_data meter;
        meter.uuid = m.value(QStringLiteral("uuid")).toString();
        meter.sendMap = meterTemplate(cmds.at(0));
        meter.recvMap = meterTemplate(cmds.at(1));
        m_model.listenDataList.append(meter);
        if (startMeter)
            startMeter(m_model.listenDataList.last());
    } else {
        logLine(LogMeter, kFn) << "level meter" << m.value(QStringLiteral("uuid")).toString() << "has"
                               << cmds.size() << "of its two Cmd blocks; it is not polled";
    }
    emit callQmlCreateListen(pageIndex, m);
}

void WidgetParser::parseMatrix(int pageIndex, QStringView body)
{
    const BodyIndex k(body);
    const BodyIndex &inner = k;
    QVariantMap m;
    const QString scale = k.value(u"Scale");
    const int x = scale.indexOf(QLatin1Char('x'));
    m.insert(QStringLiteral("row"), x < 0 ? scale : scale.left(x));
    m.insert(QStringLiteral("col"), x < 0 ? QString() : scale.mid(x + 1));
    m.insert(QStringLiteral("fullLine"), k.value(u"FullLine"));
    m.insert(QStringLiteral("spaceX"), k.value(u"SpaceX"));
    m.insert(QStringLiteral("spaceY"), k.value(u"SpaceY"));
    m.insert(QStringLiteral("textH"), k.value(u"TextH"));
    m.insert(QStringLiteral("textClr"), color(k, u"TextClr"));
    m.insert(QStringLiteral("egWidth"), k.value(u"EgWidth"));
    m.insert(QStringLiteral("egClr"), color(k, u"EgClr"));
    m.insert(QStringLiteral("toolBarEn"), k.value(u"ToolBarEn"));
    m.insert(QStringLiteral("sceneEn"), k.value(u"SceneEn"));
    m.insert(QStringLiteral("layer"), k.value(u"Layer"));
    const QString uuid = k.value(u"UUID");
    m.insert(QStringLiteral("uuid"), uuid);
    m_model.matrixDataList.append(matrix_data{uuid, QStringList()});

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
