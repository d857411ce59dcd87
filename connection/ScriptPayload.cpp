/*
 * Builds the byte payloads and value texts of the command scripts. It encodes text as Latin-1 and
 * optionally reads it as hex, and formats slider values. It also puts a value at a key's place and
 * fills in matrix variables from the fields of two matrix entries.
 */
#include "ScriptPayload.h"

#include "NodeWire.h"
#include "ProjectText.h"
#include "StatusValue.h"

#include <cmath>
#include <iterator>
#include <limits>

QByteArray ScriptPayload::bytes(const QString &text, bool hex)
{
    const QByteArray latin1 = NodeWire::encode(text, TextEncoding::Latin1);
    return hex ? ProjectText::hexToBytes(latin1) : latin1;
}

int ScriptPayload::sliderInteger(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double lowest = double(std::numeric_limits<int>::min());
    constexpr double highest = double(std::numeric_limits<int>::max());
    // Converting an out-of-range double to int is undefined, so both ends are clamped first. Both
    // int limits are exact as doubles.
    if (value <= lowest)
        return std::numeric_limits<int>::min();
    if (value >= highest)
        return std::numeric_limits<int>::max();
    return int(value); // truncates toward zero
}

QString ScriptPayload::sliderText(double value, bool hex)
{
    if (!hex)
        return StatusValue::sliderNumber(value);
    // 300.7 truncates to 300 (0x012c) and gives "2c01"; -1 gives "ffff".
    const quint16 low = quint16(quint32(sliderInteger(value)) & 0xffffu);
    return QStringLiteral("%1%2")
        .arg(low & 0xff, 2, 16, QLatin1Char('0'))
        .arg(low >> 8, 2, 16, QLatin1Char('0'));
}

QString ScriptPayload::placeValue(const QString &data, const QString &key, const QString &valueText)
{
    if (key.isEmpty())
        return valueText + data;
    // The search is case-sensitive and only the first match is replaced.
    const int at = data.indexOf(key);
    if (at < 0)
        return data;
    QString result = data;
    result.replace(at, key.size(), valueText);
    return result;
}

QStringList ScriptPayload::matrixFields(const QString &entry)
{
    return entry.split(QLatin1Char(';'));
}

QVector<QPair<QString, QString>> ScriptPayload::matrixVars(const QStringList &x, const QStringList &y)
{
    struct Var {
        const char *name;
        bool isX;
        int field;
    };
    // Field 1 of an entry, its name, has no variable.
    static const Var vars[] = {{"$X_IP", true, 0},   {"$X_CD1", true, 2},  {"$X_CD2", true, 3},
                               {"$X_CD3", true, 4},  {"$X_CD4", true, 5},  {"$Y_IP", false, 0},
                               {"$Y_CD1", false, 2}, {"$Y_CD2", false, 3}, {"$Y_CD3", false, 4},
                               {"$Y_CD4", false, 5}};
    QVector<QPair<QString, QString>> result;
    result.reserve(int(std::size(vars)));
    for (const Var &var : vars)
        result.append({QString::fromLatin1(var.name), NodeWire::partAt(var.isX ? x : y, var.field)});
    return result;
}

QString ScriptPayload::replaceMatrixVars(const QString &text, const QStringList &x, const QStringList &y)
{
    QString result = text;
    // A value put in by an earlier variable is searched by the later ones, so an X field holding
    // "$Y_IP" ends up as Y's address.
    for (const auto &var : matrixVars(x, y))
        result.replace(var.first, var.second, Qt::CaseSensitive);
    return result;
}
