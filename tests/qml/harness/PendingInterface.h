#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Invokables that QML already calls while the real core object does not
// have them yet (another part of the program adds them). The fake core
// object offers them so that the widget tests can run; as soon as the real
// object declares a method of that name, the real declaration wins and the
// line must go (the interface test says so).
//
// File format, one entry a line, "#" starts a comment:
//   method <return type> <name>(<type> <name>, ...)
class PendingInterface
{
public:
    struct Method {
        QString returnType;
        QString name;
        QStringList parameterTypes;
        QStringList parameterNames;

        // "name(type,type)", normalised as the meta-object writes it.
        QString signature() const;
        // "<return type> <name>(<type> <name>, ...)", for declarations.
        QString declaration() const;
    };

    // The entries of the file; false (and a message) when a line is malformed.
    static bool load(const QString &path, QList<Method> &methods, QString *error);
};
