/*
 * File operations and recorded lists behind the "Harness" object; directories are created whenever
 * their paths are read, and written files go through QSaveFile, so a failed write leaves no
 * partial file.
 */
#include "TestHarness.h"

#include "PackPictures.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QQmlEngine>
#include <QQmlError>
#include <QSaveFile>

TestHarness::TestHarness(QObject *parent) : QObject(parent) {}

void TestHarness::watch(QQmlEngine *engine)
{
    // Warnings accumulate across tests until clearQmlWarnings.
    connect(engine, &QQmlEngine::warnings, this, [this](const QList<QQmlError> &errors) {
        for (const QQmlError &e : errors)
            warnings_ << e.toString();
    });
}

QString TestHarness::outputDir() const
{
    // KOVA_TEST_BIN, when set and non-empty, replaces the program's directory as the base.
    QString base = qEnvironmentVariable("KOVA_TEST_BIN");
    if (base.isEmpty())
        base = QCoreApplication::applicationDirPath();
    const QString dir = base + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    return dir;
}

QString TestHarness::sourceDir() const
{
    // Empty when the variable is unset.
    return qEnvironmentVariable("KOVA_SOURCE_DIR");
}

QString TestHarness::dataDir() const
{
    // Always beside the executable, whatever KOVA_TEST_BIN says; this is the directory the test
    // image provider reads "pic:" names from.
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/data");
    QDir().mkpath(dir);
    return dir;
}

void TestHarness::setDefaultLocale(const QString &name)
{
    QLocale::setDefault(QLocale(name));
}

bool TestHarness::copyToData(const QString &sourcePath, const QString &name)
{
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    QSaveFile target(dataDir() + QLatin1Char('/') + name);
    if (!target.open(QIODevice::WriteOnly))
        return false;
    target.write(source.readAll());
    return target.commit();
}

bool TestHarness::putInPack(const QString &sourcePath, const QString &name)
{
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    // The same name replaces an earlier entry; the whole map is handed over each time, so earlier
    // entries stay in the pack.
    pack_.insert(name, source.readAll());
    PackPictures::replace(pack_);
    return true;
}

bool TestHarness::writeSolidPicture(const QString &name, const QString &color, int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(color));
    QSaveFile target(dataDir() + QLatin1Char('/') + name);
    // Saved as PNG whatever the name's extension.
    if (!target.open(QIODevice::WriteOnly) || !image.save(&target, "PNG"))
        return false;
    return target.commit();
}
