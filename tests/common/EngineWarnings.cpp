/*
 * Connects each watched engine's warnings signal to a handler. The handler fails the running test
 * function, or keeps the text in one process-wide list when no function runs. exitCode prints that
 * list at the end and turns a passing result into 1. The watcher is a child of the engine, so it
 * is deleted with it.
 */
#include "EngineWarnings.h"

#include <QQmlEngine>
#include <QQmlError>
#include <QtTest>

namespace
{

QStringList &unattributedList()
{
    static QStringList list;
    return list;
}

} // namespace

EngineWarnings::EngineWarnings(QQmlEngine *engine) : QObject(engine)
{
    connect(engine, &QQmlEngine::warnings, this, [](const QList<QQmlError> &errors) {
        for (const QQmlError &e : errors) {
            const QString text = e.toString();
            if (!QTest::currentTestFunction()) {
                unattributedList() << text;
                continue;
            }
            // The first warning fails the function; the later ones of the
            // same function are printed beside it.
            const QByteArray message = "engine warning: " + text.toUtf8();
            if (QTest::currentTestFailed())
                qWarning("%s", message.constData());
            else
                QTest::qFail(message.constData(), e.url().toString().toUtf8().constData(), e.line());
        }
    });
}

void EngineWarnings::watch(QQmlEngine *engine)
{
    new EngineWarnings(engine);
}

QStringList EngineWarnings::unattributed()
{
    return unattributedList();
}

int EngineWarnings::exitCode(int result)
{
    const QStringList &list = unattributedList();
    for (const QString &text : list)
        qWarning("engine warning outside a test function: %s", qPrintable(text));
    // A failing result is returned unchanged; only 0 with kept warnings becomes 1.
    if (result == 0 && !list.isEmpty())
        return 1;
    return result;
}
