/*
 * Assembles the wall test bench: a project of three signals, one group over them and a matrix with
 * one preset, a context with two nodes, the wire writing into a recorder, and every dispatcher
 * signal turned into a line of text. Tests drive commands or dispatcher, then compare emitted and
 * sent as string lists. As members, commands and dispatcher are built before this constructor body
 * runs, while the model and context are still empty.
 */
#include "WallFixture.h"

#include <QJsonArray>
#include <QJsonDocument>

static QString json(const QVariantMap &map)
{
    // QJsonObject keeps its keys sorted, so each line has the same key order whatever order the
    // map was filled in.
    return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(map)).toJson(QJsonDocument::Compact));
}

static QString json(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

WallFixture::WallFixture()
{
    auto addSignal = [this](const char *name, const char *id) {
        signal_data s;
        s.name = QString::fromUtf8(name);
        s.ip = QString::fromLatin1(id);
        s.url = QStringLiteral("rtsp://%1/main").arg(s.ip);
        s.url2 = QStringLiteral("rtsp://%1/sub").arg(s.ip);
        model.signalDataList.append(s);
    };
    addSignal("Lectern", "192.0.2.10-1");
    addSignal("Camera", "192.0.2.10-2");
    addSignal("Desk", "192.0.2.11-1");
    // Two multi-signals left at their defaults, with nothing set here.
    model.multiSignalDataList.append(multi_signal_data());
    model.multiSignalDataList.append(multi_signal_data());
    group_data group;
    group.name = QStringLiteral("All");
    // Indexes into signalDataList: 0 Lectern, 1 Camera, 2 Desk.
    group.signalIndexes = {0, 1, 2};
    model.groupDataList.append(group);
    matrix_data matrix;
    matrix.uuid = QStringLiteral("m7");
    matrix.presets = QStringList{QStringLiteral("old*&_0_0_0")};
    model.matrixDataList.append(matrix);

    context.localIp = QStringLiteral("192.0.2.1");
    context.selPanel = QStringLiteral("1");
    context.nodeIndex = 0;
    context.nodes.append({QStringLiteral("192.0.2.2"), QStringLiteral("1")});
    context.nodes.append({QStringLiteral("192.0.2.3"), QStringLiteral("2")});
    wire.setContext(&context);

    wire.setSink(&recorder);

    // Each connection has no context object, so its lambda runs directly in the emitting thread
    // and appends one line per emission, in emission order.
    QObject::connect(&dispatcher, &ReplyDispatcher::signalMsg,
                     [this](const QVariantMap &m) { emitted << QStringLiteral("signalMsg ") + json(m); });
    QObject::connect(&dispatcher, &ReplyDispatcher::clearBlock,
                     [this](const QString &p) { emitted << QStringLiteral("clearBlock ") + p; });
    QObject::connect(&dispatcher, &ReplyDispatcher::addBlock, [this](const QString &p, const QVariantMap &m) {
        // The string argument comes first, then the map as JSON.
        emitted << QStringLiteral("addBlock %1 %2").arg(p, json(m));
    });
    QObject::connect(&dispatcher, &ReplyDispatcher::addScenes,
                     [this](const QString &p, const QStringList &ids, const QStringList &names) {
                         // ids and names are each joined with '|': ids a,b and names x,y give
                         // "addScenes p a|b x|y".
                         emitted << QStringLiteral("addScenes %1 %2 %3")
                                        .arg(p, ids.join(QLatin1Char('|')), names.join(QLatin1Char('|')));
                     });
    QObject::connect(&dispatcher, &ReplyDispatcher::scenesMsg,
                     [this](const QJsonObject &o) { emitted << QStringLiteral("scenesMsg ") + json(o); });
    QObject::connect(&dispatcher, &ReplyDispatcher::refreshScene,
                     [this](const QString &id) { emitted << QStringLiteral("refreshScene ") + id; });
    QObject::connect(&dispatcher, &ReplyDispatcher::refreshOSD, [this](const QString &text) {
        // Sent indented; compared compact.
        emitted << QStringLiteral("refreshOSD ") + json(QJsonDocument::fromJson(text.toUtf8()).object());
    });
    QObject::connect(&dispatcher, &ReplyDispatcher::refreshCycle,
                     [this](const QJsonObject &o) { emitted << QStringLiteral("refreshCycle ") + json(o); });
    QObject::connect(&dispatcher, &ReplyDispatcher::refreshSlider,
                     [this](const QVariantMap &m) { emitted << QStringLiteral("refreshSlider ") + json(m); });
    QObject::connect(&dispatcher, &ReplyDispatcher::refreshButtonAct, [this](const QVariantMap &m) {
        emitted << QStringLiteral("refreshButtonAct ") + json(m);
    });
    QObject::connect(&dispatcher, &ReplyDispatcher::refreshButton,
                     [this](const QVariantMap &m) { emitted << QStringLiteral("refreshButton ") + json(m); });
    QObject::connect(&dispatcher, &ReplyDispatcher::refreshMatrix,
                     [this](const QVariantMap &m) { emitted << QStringLiteral("refreshMatrix ") + json(m); });
    QObject::connect(&dispatcher, &ReplyDispatcher::refreshIPCList,
                     [this](int g) { emitted << QStringLiteral("refreshIPCList %1").arg(g); });
}

QStringList WallFixture::sent() const
{
    QStringList out;
    // Each datagram becomes its text, an arrow and its destination, in the order recorder.sent()
    // lists them.
    for (const SentDatagram &d : recorder.sent())
        out << d.text() + QStringLiteral(" -> ") + d.to();
    return out;
}
