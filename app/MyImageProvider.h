#pragma once

#include "PicturePrefetch.h"

#include <QHash>
#include <QImage>
#include <QQuickImageProvider>
#include <QString>

#include <mutex>

// Serves QML's "image://myprovider/" pictures: "ip:<signal id>/<anything>"
// answers the newest preview of a signal from the preview store and re-arms
// its request countdown; "pic:<file name>/<anything>" a picture of the
// picture pack in use (PackPictures), or else of the data directory;
// "login:<file name>" one of the
// program's own login backgrounds, which the program can have decoded ahead
// (prefetchLoginBackground). It answers synchronously in the GUI
// thread, because the store is walked without a lock: QML images on this
// provider must never be asynchronous.
class MyImageProvider : public QQuickImageProvider
{
public:
    MyImageProvider();
    ~MyImageProvider() override;

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    // Starts decoding the login background `fileName` in the background, so
    // that "login:<fileName>" is ready when the login screen asks for it.
    void prefetchLoginBackground(const QString &fileName);

    // The resource path of the login background `fileName`.
    static QString loginBackgroundPath(const QString &fileName);

private:
    QImage previewPicture(const QString &signalId, const QSize &requestedSize);
    QImage packPicture(const QString &fileName);
    QImage loginBackground(const QString &fileName);
    // The answer for an unknown signal, a signal without a picture yet and a
    // picture file that cannot be loaded; read when first needed, not at
    // start-up. Any thread may be the first to ask.
    const QImage &defaultImage();
    // The default picture for a preview tile of the requested size: no
    // larger than the tile, so that a wall of many windows without pictures
    // holds a small texture for each instead of the whole picture. Each size
    // is scaled once; GUI thread only.
    QImage defaultImageFor(const QSize &requestedSize);
    // Sizes of the default picture kept; the cache starts again beyond.
    static constexpr int ScaledDefaults = 32;

    std::once_flag defaultOnce_;
    QImage defaultImage_;
    QHash<quint64, QImage> scaledDefaults_;
    QString dataPath;
    PicturePrefetch backgroundPrefetch_;
};
