/*
 * Answers QML requests on the pack scheme locally with a PackPictureReply, and hands every other
 * scheme to the base manager unchanged.
 */
#include "PackNetworkAccess.h"

#include "PackPictureReply.h"
#include "PackPictures.h"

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
    // The path is percent-decoded, so "pack:a%20b.gif" looks up "a b.gif"; any operation but GET
    // gets no bytes, which the reply reports as not found.
    const QByteArray bytes =
        op == GetOperation ? picture(request.url().path(QUrl::FullyDecoded)) : QByteArray();
    return new PackPictureReply(request, bytes, this);
}

QByteArray PackNetworkAccess::picture(const QString &name) const
{
    const QByteArray packed = PackPictures::find(name);
    return packed.isEmpty() ? PackPictures::fromFolder(dataPath_, name) : packed;
}
