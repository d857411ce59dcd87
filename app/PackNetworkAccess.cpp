#include "PackNetworkAccess.h"

#include "PackPictureReply.h"
#include "PackPictures.h"

#include <QFile>
#include <QNetworkRequest>
#include <QUrl>

PackNetworkAccess::PackNetworkAccess(const QString &dataPath, QObject *parent)
    : QNetworkAccessManager(parent), dataPath_(dataPath)
{
}

QNetworkReply *PackNetworkAccess::createRequest(Operation op, const QNetworkRequest &request,
                                                QIODevice *outgoingData)
{
    if (request.url().scheme() != QLatin1String(Scheme))
        return QNetworkAccessManager::createRequest(op, request, outgoingData);
    const QByteArray bytes =
        op == GetOperation ? picture(request.url().path(QUrl::FullyDecoded)) : QByteArray();
    return new PackPictureReply(request, bytes, this);
}

QByteArray PackNetworkAccess::picture(const QString &name) const
{
    const QByteArray packed = PackPictures::find(name);
    if (!packed.isEmpty())
        return packed;
    // The loader writes only plain file names into the data folder; a name
    // that could reach outside it is never one of them.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name == QLatin1String(".") || name == QLatin1String(".."))
        return QByteArray();
    QFile file(dataPath_ + QLatin1Char('/') + name);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxFileBytes)
        return QByteArray();
    return file.read(MaxFileBytes);
}
