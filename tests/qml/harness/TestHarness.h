#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

class QQmlEngine;

// Helpers for the QML tests, published as "Harness".
class TestHarness : public QObject
{
    Q_OBJECT
    // Where tests write their screenshots (created on first use).
    Q_PROPERTY(QString outputDir READ outputDir CONSTANT)
    // The source tree, for fixtures.
    Q_PROPERTY(QString sourceDir READ sourceDir CONSTANT)
    // The data directory beside the test program, where the image provider
    // looks for "pic:" pictures.
    Q_PROPERTY(QString dataDir READ dataDir CONSTANT)

public:
    explicit TestHarness(QObject *parent = nullptr);

    QString outputDir() const;
    QString sourceDir() const;
    QString dataDir() const;

    void noteProviderRequest(const QString &id) { requests_ << id; }

    // Ids asked of "MyProvider" since the last clear, oldest first.
    Q_INVOKABLE QStringList providerRequests() const { return requests_; }
    Q_INVOKABLE void clearProviderRequests() { requests_.clear(); }
    // The locale that QLocale() and the QML formatting functions use.
    Q_INVOKABLE void setDefaultLocale(const QString &name);
    // Writes a file into the data directory (for pictures and cached files).
    Q_INVOKABLE bool copyToData(const QString &sourcePath, const QString &name);
    // Puts a file into the picture pack in use under that name (with what
    // earlier calls put there), as a project load would; the data directory
    // keeps nothing of it.
    Q_INVOKABLE bool putInPack(const QString &sourcePath, const QString &name);
    // Writes a picture of one colour into the data directory.
    Q_INVOKABLE bool writeSolidPicture(const QString &name, const QString &color, int width, int height);

    // Records the warnings the engine reports (binding errors, script
    // errors in handlers and functions, component errors); console.warn is
    // not among them.
    void watch(QQmlEngine *engine);
    // The engine's warnings since the last clear, oldest first.
    Q_INVOKABLE QStringList qmlWarnings() const { return warnings_; }
    Q_INVOKABLE void clearQmlWarnings() { warnings_.clear(); }

private:
    QStringList requests_;
    QStringList warnings_;
    QHash<QString, QByteArray> pack_;
};
