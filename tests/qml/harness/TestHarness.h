#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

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

    void noteProviderRequest(const QString &id) { m_requests << id; }

    // Ids asked of "MyProvider" since the last clear, oldest first.
    Q_INVOKABLE QStringList providerRequests() const { return m_requests; }
    Q_INVOKABLE void clearProviderRequests() { m_requests.clear(); }
    // The locale that QLocale() and the QML formatting functions use.
    Q_INVOKABLE void setDefaultLocale(const QString &name);
    // Writes a file into the data directory (for pictures and cached files).
    Q_INVOKABLE bool copyToData(const QString &sourcePath, const QString &name);
    // Writes a picture of one colour into the data directory.
    Q_INVOKABLE bool writeSolidPicture(const QString &name, const QString &color, int width, int height);

private:
    QStringList m_requests;
};
