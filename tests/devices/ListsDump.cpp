/*
 * Renders device lists and device trees as single-line text so that tests can compare whole states
 * with one QCOMPARE. dumpLists joins each list's records with commas into named space-separated
 * fields. dumpTree walks a JSON tree recursively and fails the running test when a node's keys
 * differ from the set a node or a leaf must have.
 */
#include "ListsDump.h"

#include <QJsonObject>
#include <QStringList>
#include <QTest>

namespace
{

// Formats the lists whose records show only num and name, such as cameras, presets and audio
// presets.
QString devices(const QList<device_data> &list)
{
    QStringList out;
    for (const device_data &d : list)
        out.append(QStringLiteral("%1:%2").arg(d.num).arg(d.name));
    return out.join(QLatin1Char(','));
}

} // namespace

QString dumpLists(const DeviceLists &l)
{
    QStringList audios;
    for (const audio_data &a : l.audios)
        audios.append(
            QStringLiteral("%1:%2:%3:%4:%5").arg(a.num).arg(a.name, a.model).arg(a.volume).arg(int(a.mute)));
    QStringList switches;
    for (const switch_data &s : l.switches)
        switches.append(QStringLiteral("%1:%2:%3").arg(s.num).arg(s.name).arg(int(s.state)));
    QStringList pages;
    for (const webpage_data &w : l.webPages)
        pages.append(QStringLiteral("%1:%2:%3").arg(w.num).arg(w.name, w.url));
    // QString::arg takes at most nine strings in one call, so the last three fields go in a second
    // string that is appended.
    return QStringLiteral("audios=%1 cameras=%2 switches=%3 presets=%4 dvds=%5 terminals=%6 tvboxes=%7 "
                          "audioPres=%8 webPages=%9")
               .arg(audios.join(QLatin1Char(',')), devices(l.cameras), switches.join(QLatin1Char(',')),
                    devices(l.presets), devices(l.dvds), devices(l.terminals), devices(l.tvboxes),
                    devices(l.audioPres), pages.join(QLatin1Char(','))) +
           QStringLiteral(" monitors=%1 addresses=%2 current=%3")
               .arg(l.monitors.size())
               .arg(l.addresses.size())
               .arg(l.currentAudioPreNum);
}

QString dumpTree(const QJsonArray &tree, const QString &codeKey)
{
    QStringList parts;
    for (const QJsonValue &v : tree) {
        const QJsonObject o = v.toObject();
        // A node is a leaf when it carries codeKey, the key given by the caller for index codes or
        // addresses.
        const bool leaf = o.contains(codeKey);
        QStringList keys = o.keys();
        QStringList want = {QStringLiteral("level"), QStringLiteral("name"), QStringLiteral("subNode")};
        if (leaf)
            want.append(codeKey);
        keys.sort();
        want.sort();
        // Both lists are sorted, so key order does not matter. qFail only records the failure, and
        // the dump is still built and returned.
        if (keys != want)
            QTest::qFail(qPrintable(QStringLiteral("node keys %1").arg(keys.join(QLatin1Char(',')))),
                         __FILE__, __LINE__);
        QString s = QStringLiteral("%1(%2)")
                        .arg(o.value(QLatin1String("name")).toString())
                        .arg(o.value(QLatin1String("level")).toInt());
        if (leaf)
            s += QLatin1Char('=') + o.value(codeKey).toString();
        const QJsonArray sub = o.value(QLatin1String("subNode")).toArray();
        // An empty subNode prints nothing, so a leaf differs from a childless node only by its
        // "=code".
        if (!sub.isEmpty())
            s += QLatin1Char('[') + dumpTree(sub, codeKey) + QLatin1Char(']');
        parts.append(s);
    }
    return parts.join(QLatin1Char(','));
}
