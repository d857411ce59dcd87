#pragma once

#include <QList>
#include <QString>

// One line of a command script: the text before its first "=" and all the
// rest (a line without "=" is all key).
struct ScriptLine {
    QString key;
    QString value;
};

// The grammar of the Cmd blocks of buttons, sliders, matrices and level
// meters. Lines end at CR LF only; empty lines are skipped; keys are exact
// (case and blanks count).
class ScriptGrammar
{
public:
    static QList<ScriptLine> lines(const QString &script);
    // A base-10 integer; text that is not one (or lies beyond the int
    // range) reads as 0.
    static int number(const QString &text);
    // The low 16 bits of a number, as a port.
    static quint16 port(const QString &text);
};
