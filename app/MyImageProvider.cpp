#include "MyImageProvider.h"

#include "Log.h"
#include "PackPictures.h"
#include "PreviewStore.h"

#include <QCoreApplication>
#include <QThread>

namespace
{
constexpr int LinePictureLoad = 75;
constexpr int LineNotGuiThread = 76;
} // namespace

MyImageProvider::MyImageProvider() : QQuickImageProvider(QQmlImageProviderBase::Image)
{
    dataPath = QCoreApplication::applicationDirPath() + QStringLiteral("/data");
}

MyImageProvider::~MyImageProvider() = default;

QImage MyImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    // Pictures are returned at the size they have; a preview's receiver
    // decodes at the smallest scale that still covers the requested size,
    // and QML scales the rest.
    Q_UNUSED(size);

    const int colon = id.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return QImage();
    const QString kind = id.left(colon);
    // The name ends at the first "/"; QML puts a changing number after it so
    // that every request bypasses the image cache.
    const int slash = id.indexOf(QLatin1Char('/'));
    const QString name = slash > colon ? id.mid(colon + 1, slash - colon - 1) : id.mid(colon + 1);

    if (kind == QLatin1String("ip"))
        return previewPicture(name, requestedSize);
    if (kind == QLatin1String("pic"))
        return packPicture(name);
    if (kind == QLatin1String("login"))
        return loginBackground(name);
    return QImage();
}

void MyImageProvider::prefetchLoginBackground(const QString &fileName)
{
    backgroundPrefetch_.start(loginBackgroundPath(fileName));
}

QString MyImageProvider::loginBackgroundPath(const QString &fileName)
{
    return QStringLiteral(":/image/img/") + fileName;
}

QImage MyImageProvider::loginBackground(const QString &fileName)
{
    // Only the program's own pictures: the name ends at the first "/", so it
    // cannot reach another folder of the resources.
    return backgroundPrefetch_.take(loginBackgroundPath(fileName));
}

const QImage &MyImageProvider::defaultImage()
{
    std::call_once(defaultOnce_, [this] { defaultImage_.load(QStringLiteral(":/image/img/block.jpg")); });
    return defaultImage_;
}

QImage MyImageProvider::previewPicture(const QString &signalId, const QSize &requestedSize)
{
    // The store's list is walked without a lock, which is only safe in the
    // GUI thread, the one thread that changes it. An asynchronous QML image
    // would call from a loader thread: answer it without touching the store.
    const QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        logLine(LineNotGuiThread, "requestImage") << "not in the GUI thread:" << signalId;
        return defaultImage();
    }
    jpg_data *record = PreviewStore::findFirst(signalId);
    if (!record)
        return defaultImageFor(requestedSize);
    const QImage picture = record->takeForRequest(requestedSize);
    if (picture.width() == 0)
        return defaultImageFor(requestedSize);
    return picture;
}

QImage MyImageProvider::defaultImageFor(const QSize &requestedSize)
{
    const QImage &full = defaultImage();
    if (full.isNull())
        return full;
    // A side of 0 keeps the picture's proportions, as QML asks for it.
    QSize size = requestedSize;
    if (size.width() <= 0 && size.height() <= 0)
        return full;
    if (size.width() <= 0)
        size.setWidth(qMax(1, int(qint64(full.width()) * size.height() / full.height())));
    if (size.height() <= 0)
        size.setHeight(qMax(1, int(qint64(full.height()) * size.width() / full.width())));
    if (size.width() >= full.width() && size.height() >= full.height())
        return full;
    size = size.boundedTo(full.size());
    const quint64 key = (quint64(quint32(size.width())) << 32) | quint32(size.height());
    const auto found = scaledDefaults_.constFind(key);
    if (found != scaledDefaults_.constEnd())
        return found.value();
    if (scaledDefaults_.size() >= ScaledDefaults)
        scaledDefaults_.clear();
    const QImage scaled = full.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaledDefaults_.insert(key, scaled);
    return scaled;
}

QImage MyImageProvider::packPicture(const QString &fileName)
{
    QImage picture;
    // The pack in use, as it came: whether or not the data folder could keep
    // it. A picture it lacks may still be in the folder from an earlier run.
    const QByteArray packed = PackPictures::find(fileName);
    bool loaded = !packed.isEmpty() && picture.loadFromData(packed);
    if (!loaded) {
        const QByteArray kept = PackPictures::fromFolder(dataPath, fileName);
        loaded = !kept.isEmpty() && picture.loadFromData(kept);
    }
    logLine(LinePictureLoad, "requestImage") << loaded << fileName;
    if (!loaded)
        return defaultImage();
    return picture;
}
