#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

// The grammar of the status values that the nodes keep for every client: a
// kind letter, "_", the widget's key, "_" and the value ("S" slider, "B"
// button, "M" matrix, "O" other), or a quoted compact JSON object (subtitle
// "osd", scene cycle "cycle"). Nothing here is escaped: the readers split at
// "_", ";", "&*" and "*&", so keys and preset names never hold them.
class StatusValue
{
public:
    // ---- writing
    // A slider position in general format with at most six significant
    // digits and no trailing zeros (50 -> "50", 33.3333333 -> "33.3333").
    static QString sliderNumber(double value);
    static QString slider(const QString &key, double value);
    static QString button(const QString &key, bool checked);
    // The stored form: a matrix value followed by "&*" and each preset entry;
    // any other value (and a matrix without presets) as it stands.
    static QString storedForm(const QString &value, const QStringList &presets);
    // A quoted JSON value: a double quote, the compact JSON, a double quote.
    static QString quotedJson(const QJsonObject &object);
    // The scene cycle of a panel: its key and its quoted value.
    static QString cycleKey(const QString &panelId);
    static QJsonObject cycleObject(const QString &panelId, const QStringList &sceneIds, const QString &secs);

    // ---- reading
    // The kind of a value: its text before the first "_".
    static QString kindOf(const QString &value);
    // The value text of a status datagram (UTF-8 text, closing brace still
    // attached): everything after the first ";" (all of it without one);
    // a quoted value loses its quotes and the closing brace.
    static QString valueText(const QString &datagramText);
    // A preset entry's name: its text before the first "*&".
    static QString presetName(const QString &entry);
    static QStringList presetNames(const QStringList &entries);
    // A stored matrix value split into the matrix value and its preset
    // entries.
    struct MatrixStored {
        QString value;
        QStringList presets;
    };
    static MatrixStored splitStored(const QString &stored);
};
