#pragma once

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

// The payload builders of the command scripts: text to bytes, the slider's
// value text and its placement, the matrix variables.
class ScriptPayload
{
public:
    // The payload text as Latin-1 (a character outside it becomes "?"),
    // then, when hex is set, read as hex digit pairs. Nothing is appended.
    static QByteArray bytes(const QString &text, bool hex);

    // The slider value as the payload carries it: without hex its general
    // format with six significant digits ("12.5", "-100", "1e+06"); with hex
    // the value truncated toward zero (clamped to the int range first, NaN
    // as 0), its low 16 bits as four lower-case hex digits, low byte first.
    static QString sliderText(double value, bool hex);
    // The slider value truncated toward zero, clamped to the int range.
    static int sliderInteger(double value);
    // data with the first occurrence of key replaced by valueText; an empty
    // key puts valueText in front; a key that does not occur changes nothing.
    static QString placeValue(const QString &data, const QString &key, const QString &valueText);

    // A matrix entry ("address;name;CD1;CD2;CD3;CD4") cut at every ";",
    // empty fields kept.
    static QStringList matrixFields(const QString &entry);
    // text with "$X_IP", "$X_CD1".."$X_CD4", "$Y_IP", "$Y_CD1".."$Y_CD4"
    // replaced, in that order, each on the result of the one before; a field
    // the entry lacks is empty text.
    static QString replaceMatrixVars(const QString &text, const QStringList &x, const QStringList &y);
    // The variables of replaceMatrixVars with their values, in its order.
    static QVector<QPair<QString, QString>> matrixVars(const QStringList &x, const QStringList &y);
};
