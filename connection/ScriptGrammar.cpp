/*
 * Cuts command scripts into key and value lines and reads numeric values, falling back to 0.
 */
#include "ScriptGrammar.h"

#include <QStringList>

QList<ScriptLine> ScriptGrammar::lines(const QString &script)
{
    QList<ScriptLine> result;
    // A lone "\n" or "\r" stays inside a line.
    const QStringList texts = script.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (const QString &text : texts) {
        const int eq = text.indexOf(QLatin1Char('='));
        if (eq < 0)
            result.append({text, QString()});
        else
            result.append({text.left(eq), text.mid(eq + 1)});
    }
    return result;
}

int ScriptGrammar::number(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

quint16 ScriptGrammar::port(const QString &text)
{
    // The value wraps rather than clamps: "70000" gives 4464 and "-1" gives 65535.
    return quint16(quint32(number(text)) & 0xffffu);
}
