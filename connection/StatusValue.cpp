/*
 * Builds and parses the status value texts that clients exchange through the nodes. Writers
 * produce slider and button values, matrix values with their presets joined by "&*", and quoted
 * compact JSON for scene cycles. Readers reverse that: kindOf takes the kind letter, valueText
 * strips a datagram's framing, presetName cuts an entry at "*&", and splitStored undoes
 * storedForm.
 */
#include "StatusValue.h"

#include <QJsonArray>
#include <QJsonDocument>

QString StatusValue::sliderNumber(double value)
{
    return QString::number(value, 'g', 6);
}

QString StatusValue::slider(const QString &key, double value)
{
    // The two-argument arg fills %1 and %2 in one pass, so a key that itself contains "%2" is not
    // substituted again; slider("vol", 33.3333333) gives "S_vol_33.3333".
    return QStringLiteral("S_%1_%2").arg(key, sliderNumber(value));
}

QString StatusValue::button(const QString &key, bool checked)
{
    return QStringLiteral("B_%1_%2").arg(key, checked ? QStringLiteral("1") : QStringLiteral("0"));
}

QString StatusValue::storedForm(const QString &value, const QStringList &presets)
{
    // Only matrix values carry presets: storedForm("M_m1_x", {"p1*&a", "p2"}) gives
    // "M_m1_x&*p1*&a&*p2".
    if (kindOf(value) != QLatin1String("M"))
        return value;
    QString stored = value;
    for (const QString &preset : presets)
        stored += QStringLiteral("&*") + preset;
    return stored;
}

QString StatusValue::quotedJson(const QJsonObject &object)
{
    return QStringLiteral("\"") + QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)) +
           QStringLiteral("\"");
}

QString StatusValue::cycleKey(const QString &panelId)
{
    return panelId + QStringLiteral("_cycle");
}

QJsonObject StatusValue::cycleObject(const QString &panelId, const QStringList &sceneIds, const QString &secs)
{
    QJsonObject cycle;
    cycle.insert(QStringLiteral("memb"), QJsonArray::fromStringList(sceneIds));
    cycle.insert(QStringLiteral("obj"), QStringLiteral("cycle"));
    cycle.insert(QStringLiteral("time"), secs);
    cycle.insert(QStringLiteral("uuid"), panelId);
    return cycle;
}

QString StatusValue::kindOf(const QString &value)
{
    // A value with no "_" is its own kind, so "M" alone still reads as a matrix.
    return value.section(QLatin1Char('_'), 0, 0);
}

QString StatusValue::valueText(const QString &datagramText)
{
    const int semicolon = datagramText.indexOf(QLatin1Char(';'));
    QString value = semicolon < 0 ? datagramText : datagramText.mid(semicolon + 1);
    const QChar quote(QLatin1Char('"'));
    // Trace: a datagram reading a;"{}"} leaves "{}"} after the ";" (5 characters), and mid(1, 2)
    // keeps {}, dropping both quotes and the brace.
    if (value.size() > 2 && value.at(0) == quote && value.at(value.size() - 2) == quote)
        value = value.mid(1, value.size() - 3);
    return value;
}

QString StatusValue::presetName(const QString &entry)
{
    const int cut = entry.indexOf(QStringLiteral("*&"));
    return cut < 0 ? entry : entry.left(cut);
}

QStringList StatusValue::presetNames(const QStringList &entries)
{
    QStringList names;
    names.reserve(entries.size());
    for (const QString &entry : entries)
        names.append(presetName(entry));
    return names;
}

StatusValue::MatrixStored StatusValue::splitStored(const QString &stored)
{
    QStringList pieces = stored.split(QStringLiteral("&*"));
    MatrixStored out;
    // split always returns at least one piece, even for an empty string, so takeFirst never runs
    // on an empty list; "M_x&*a&*b" gives value "M_x" and presets a, b.
    out.value = pieces.takeFirst();
    out.presets = pieces;
    return out;
}
