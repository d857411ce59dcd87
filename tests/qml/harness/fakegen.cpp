// Writes FakeImServerApi.h and FakeImServerApi.cpp into the directory given
// as the first argument: a stand-in for the core object with the same
// signals, invokable methods, public slots and properties as ImServerApi,
// read from ImServerApi's own meta-object. Every call is handed to a
// CoreRecorder, which records it and answers for it. Because the fake is
// generated at build time it cannot drift from the real interface. The
// second argument names the file of pending invokables (PendingInterface):
// those the real object does not declare yet are added.

#include "ImServerApi.h"
#include "PendingInterface.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QSaveFile>
#include <QString>
#include <QStringList>

#include <cstdio>

namespace
{

QString latin(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes);
}

QString parameterName(const QMetaMethod &method, int index)
{
    const QByteArray name = method.parameterNames().value(index);
    return name.isEmpty() ? QStringLiteral("a%1").arg(index) : latin(name);
}

QString parameterList(const QMetaMethod &method)
{
    QStringList parts;
    const QList<QByteArray> types = method.parameterTypes();
    for (int i = 0; i < types.size(); ++i)
        parts << latin(types.at(i)) + QLatin1Char(' ') + parameterName(method, i);
    return parts.join(QStringLiteral(", "));
}

QString argumentPack(const QMetaMethod &method)
{
    QStringList parts;
    for (int i = 0; i < method.parameterCount(); ++i)
        parts << QStringLiteral("QVariant::fromValue(%1)").arg(parameterName(method, i));
    return QStringLiteral("QVariantList{") + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

bool writeFile(const QString &path, const QString &text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    return file.commit();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: fakegen <output directory> <pending interface file>\n");
        return 2;
    }
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    QList<PendingInterface::Method> pending;
    QString error;
    if (!PendingInterface::load(QString::fromLocal8Bit(argv[2]), pending, &error)) {
        std::fprintf(stderr, "fakegen: %s\n", qPrintable(error));
        return 1;
    }
    QDir().mkpath(outDir);

    const QMetaObject &meta = ImServerApi::staticMetaObject;

    QString props;
    QString accessors;
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        const QMetaProperty p = meta.property(i);
        const QString name = latin(p.name());
        const QString type = latin(p.typeName());
        QString line = QStringLiteral("    Q_PROPERTY(%1 %2 READ fakeRead_%2").arg(type, name);
        accessors +=
            QStringLiteral("    %1 fakeRead_%2() const\n    {\n        return "
                           "fakeResult<%1>(recorder_->propertyValue(QStringLiteral(\"%2\")));\n    }\n")
                .arg(type, name);
        if (p.isWritable()) {
            line += QStringLiteral(" WRITE fakeWrite_%1").arg(name);
            accessors +=
                QStringLiteral(
                    "    void fakeWrite_%2(%1 value)\n    {\n        "
                    "recorder_->writeProperty(QStringLiteral(\"%2\"), QVariant::fromValue(value));\n    }\n")
                    .arg(type, name);
        }
        if (p.isConstant())
            line += QStringLiteral(" CONSTANT");
        if (p.hasNotifySignal())
            line += QStringLiteral(" NOTIFY ") + latin(p.notifySignal().name());
        props += line + QStringLiteral(")\n");
    }

    QString signalDecls;
    QString slotDecls;
    QString invokableDecls;
    QString bodies;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod m = meta.method(i);
        const QString name = latin(m.name());
        const QString ret = latin(m.typeName());
        const QString decl = QStringLiteral("%1 %2(%3)").arg(ret, name, parameterList(m));
        if (m.methodType() == QMetaMethod::Signal) {
            signalDecls += QStringLiteral("    void %1(%2);\n").arg(name, parameterList(m));
            continue;
        }
        // Private and protected slots are not part of what QML sees.
        if (m.access() != QMetaMethod::Public)
            continue;
        if (m.methodType() == QMetaMethod::Slot)
            slotDecls += QStringLiteral("    %1;\n").arg(decl);
        else if (m.methodType() == QMetaMethod::Method)
            invokableDecls += QStringLiteral("    Q_INVOKABLE %1;\n").arg(decl);
        else
            continue;
        const QString call =
            QStringLiteral("recorder_->invoke(QStringLiteral(\"%1\"), %2)").arg(name, argumentPack(m));
        QString body;
        if (ret == QLatin1String("void"))
            body = QStringLiteral("    %1;\n").arg(call);
        else
            body = QStringLiteral("    return fakeResult<%1>(%2);\n").arg(ret, call);
        bodies +=
            QStringLiteral("%1 FakeImServerApi::%2(%3)\n{\n%4}\n\n").arg(ret, name, parameterList(m), body);
    }

    QStringList realNames;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
        realNames << latin(meta.method(i).name());
    for (const PendingInterface::Method &m : pending) {
        if (realNames.contains(m.name))
            continue;
        invokableDecls += QStringLiteral("    Q_INVOKABLE %1; // pending\n").arg(m.declaration());
        QStringList args;
        for (const QString &n : m.parameterNames)
            args << QStringLiteral("QVariant::fromValue(%1)").arg(n);
        const QString call = QStringLiteral("recorder_->invoke(QStringLiteral(\"%1\"), QVariantList{%2})")
                                 .arg(m.name, args.join(QStringLiteral(", ")));
        const QString body = m.returnType == QLatin1String("void")
                                 ? QStringLiteral("    %1;\n").arg(call)
                                 : QStringLiteral("    return fakeResult<%1>(%2);\n").arg(m.returnType, call);
        QStringList params;
        for (int k = 0; k < m.parameterTypes.size(); ++k)
            params << m.parameterTypes.at(k) + QLatin1Char(' ') + m.parameterNames.at(k);
        bodies += QStringLiteral("%1 FakeImServerApi::%2(%3)\n{\n%4}\n\n")
                      .arg(m.returnType, m.name, params.join(QStringLiteral(", ")), body);
    }

    const QString header =
        QStringLiteral(
            "#pragma once\n\n"
            "// Generated at build time by fakegen from ImServerApi's meta-object: do not edit.\n\n"
            "#include \"CoreRecorder.h\"\n"
            "#include \"ImServerApi.h\"\n\n"
            "// The core object's QML interface, every call recorded by a CoreRecorder.\n"
            "class FakeImServerApi : public QObject\n{\n    Q_OBJECT\n%1\n"
            "public:\n"
            "    explicit FakeImServerApi(CoreRecorder *recorder, QObject *parent = nullptr)\n"
            "        : QObject(parent), recorder_(recorder)\n    {\n    }\n\n"
            "%2\n"
            "signals:\n%3\n"
            "public slots:\n%4\n"
            "public:\n%5\n"
            "private:\n    CoreRecorder *recorder_;\n};\n")
            .arg(props, accessors, signalDecls, slotDecls, invokableDecls);
    const QString source =
        QStringLiteral(
            "// Generated at build time by fakegen from ImServerApi's meta-object: do not edit.\n\n"
            "#include \"FakeImServerApi.h\"\n\n%1")
            .arg(bodies);

    if (!writeFile(outDir + QStringLiteral("/FakeImServerApi.h"), header) ||
        !writeFile(outDir + QStringLiteral("/FakeImServerApi.cpp"), source)) {
        std::fprintf(stderr, "fakegen: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
