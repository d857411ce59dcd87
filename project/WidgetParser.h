#pragma once

#include "MeterStarter.h"
#include "MeterTurns.h"
#include "ProjectModel.h"

#include <QMetaMethod>
#include <QObject>
#include <QStringList>
#include <QStringView>
#include <QVariantList>
#include <QVariantMap>

#include <vector>

class BodyIndex;

// Turns the widget blocks of one project text (the UI block or one Page
// block) into one map per widget and hands each to QML with its signal; wall
// panels, matrices and level meters are also recorded in the model. Signals
// are meant to be delivered directly: QML has built a widget before the
// parser moves on. Level meters past a load's first ones are made on the
// following turns (MeterTurns).
class WidgetParser : public QObject, private MeterTurns::Maker
{
    Q_OBJECT
public:
    // Each level meter that has its query and reply templates is started
    // with meters, before its widget is announced.
    WidgetParser(ProjectModel &model, MeterStarter &meters, QObject *parent = nullptr);

    // Parses the widgets of one text: page index -1 for the UI block, else
    // the page's index. Appends to panelDataList, matrixDataList and
    // listenDataList; never clears them.
    void analyzWidgetFromStr(int pageIndex, QStringView text);
    // The same on the text's index, when the caller has built it already.
    void analyzWidgetFromStr(int pageIndex, const BodyIndex &blocks);

    // One kind of widget block, one row of kinds(). The rows are the parse
    // order; the core object relays each create signal to QML under the
    // same name, and the page factory builds each kind with its create
    // function from its component file and adds it to its list of the work
    // area. Two blocks may share a signal (Text and Time).
    struct Kind {
        const char16_t *block;                                        // the project block, "BkRect"
        void (WidgetParser::*parse)(int pageIndex, QStringView body); // one such block
        const char *createSignal; // this parser's signal, and the core object's
        const char *create;       // the page factory's function that builds it
        // The component files the create function makes the widget from:
        // the first unless the kind's function says otherwise.
        std::vector<const char *> qmlFiles;
        const char *modelList; // the work area's list of the kind
        int passLine;          // the log line before the kind's pass; 0: none
        bool passCount;        // the line tells the number of blocks
    };
    static const std::vector<Kind> &kinds();
    // The page factory's side of kinds(): one map per create signal, in
    // parse order, with "signal", "create", "qmlFiles" and "modelList".
    static QVariantList qmlKinds();
    // The signal of that name of a class (the parser, or the object that
    // relays its signals); an invalid method when it has none.
    static QMetaMethod signalNamed(const QMetaObject &meta, const char *name);

    // How many level meters of the text (the UI block or one Page block) have
    // their query and reply templates, and so are polled.
    static int polledMeters(const BodyIndex &blocks);

    // The level meters that wait for the following turns of a load.
    MeterTurns &meterTurns() { return meterTurns_; }

signals:
    void callQmlCreatePanel(int pageIndex, QVariantMap panelMap);
    void callQmlCreateButton(int pageIndex, QVariantMap buttonMap, QVariantMap buttonState0Map,
                             QVariantMap buttonState1Map);
    void callQmlCreatePreview(int pageIndex, QStringList groups, QVariantMap previewMap);
    void callQmlCreateRect(int pageIndex, QVariantMap rectMap);
    void callQmlCreateSlider(int pageIndex, QVariantMap sliderMap);
    void callQmlCreateListen(int pageIndex, QVariantMap listenMap);
    void callQmlCreateText(int pageIndex, QVariantMap textMap);
    void callQmlCreateList(int pageIndex, QVariantMap listMap);
    void callQmlCreateMatrix(int pageIndex, QVariantMap matrixMap);
    void callQmlCreateSearchBox(int pageIndex, QVariantMap searchMap);
    // Level meters of one pass that wait: their layers, in project order.
    void callQmlListenWaiting(int pageIndex, QStringList layers);

private:
    // One widget body each, emitted as its create signal.
    void parseRect(int pageIndex, QStringView body);
    void parseText(int pageIndex, QStringView body);
    void parseTime(int pageIndex, QStringView body);
    void parsePreview(int pageIndex, QStringView body);
    void parseButton(int pageIndex, QStringView body);
    void parseSlider(int pageIndex, QStringView body);
    void parseSearchBox(int pageIndex, QStringView body);
    void parseList(int pageIndex, QStringView body);
    void parsePanel(int pageIndex, QStringView body);
    void parseListen(int pageIndex, QStringView body);
    void parseMatrix(int pageIndex, QStringView body);
    // One level meter parsed, started and announced.
    void announceListen(int pageIndex, const BodyIndex &meter);
    // The same for a meter that waited (MeterTurns::Maker).
    void makeMeter(int pageIndex, QStringView body) override;

    ProjectModel &model_;
    MeterStarter &meters_;
    MeterTurns meterTurns_{*this};
};
