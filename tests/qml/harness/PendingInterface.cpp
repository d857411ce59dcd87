/*
 * Reads the pending-invokable file into Method entries and renders each entry two ways:
 * signature() in the meta-object's normalised form, for comparing with declared methods, and
 * declaration() as C++ source text. load stops at the first malformed line, and entries read
 * before it stay appended to methods.
 */
#include "PendingInterface.h"

#include <QFile>
#include <QMetaObject>
#include <QRegularExpression>

QString PendingInterface::Method::signature() const
{
    QStringList types;
    // Qt's normalisation turns "const QString &" into "QString", so "pageName(const QString &,
    // int)" becomes "pageName(QString,int)".
    for (const QString &type : parameterTypes)
        types << QString::fromLatin1(QMetaObject::normalizedType(type.toLatin1().constData()));
    return name + QLatin1Char('(') + types.join(QLatin1Char(',')) + QLatin1Char(')');
}

QString PendingInterface::Method::declaration() const
{
    QStringList parts;
    for (int i = 0; i < parameterTypes.size(); ++i)
        parts << parameterTypes.at(i) + QLatin1Char(' ') + parameterNames.at(i);
    return returnType + QLatin1Char(' ') + name + QLatin1Char('(') + parts.join(QStringLiteral(", ")) +
           QLatin1Char(')');
}

bool PendingInterface::load(const QString &path, QList<Method> &methods, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (error)
            *error = QStringLiteral("cannot open %1").arg(path);
        return false;
    }
    // The return type is matched lazily up to the last word before the parenthesis: "method
    // QString pageName(int index)" gives "QString", "pageName" and "int index".
    static const QRegularExpression line(QStringLiteral("^method\\s+(.+?)\\s+(\\w+)\\s*\\((.*)\\)\\s*$"));
    static const QRegularExpression parameter(QStringLiteral("^(.+?)\\s*\\b(\\w+)$"));
    // Counts every physical line, blank and comment lines too, so error positions match the file.
    int number = 0;
    while (!file.atEnd()) {
        ++number;
        const QString text = QString::fromUtf8(file.readLine()).trimmed();
        if (text.isEmpty() || text.startsWith(QLatin1Char('#')))
            continue;
        const QRegularExpressionMatch m = line.match(text);
        if (!m.hasMatch()) {
            if (error)
                *error = QStringLiteral("%1:%2: not a method line").arg(path).arg(number);
            return false;
        }
        Method method;
        method.returnType = m.captured(1);
        method.name = m.captured(2);
        const QString params = m.captured(3).trimmed();
        if (!params.isEmpty()) {
            for (const QString &part : params.split(QLatin1Char(','))) {
                // A part with one word, such as "int", fails here, because the name needs a word
                // boundary after at least one type character.
                const QRegularExpressionMatch p = parameter.match(part.trimmed());
                if (!p.hasMatch()) {
                    if (error)
                        *error = QStringLiteral("%1:%2: parameter \"%3\" needs a type and a name")
                                     .arg(path)
                                     .arg(number)
                                     .arg(part.trimmed());
                    return false;
                }
                method.parameterTypes << p.captured(1).trimmed();
                method.parameterNames << p.captured(2);
            }
        }
        methods << method;
    }
    return true;
}
