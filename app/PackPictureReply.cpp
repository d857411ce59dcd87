/*
 * Builds a reply that is complete from the start. The constructor records the request, opens
 * read-only, and sets either the content length or a not-found error. It then queues finish, so
 * the signals come after the caller has connected to them. readData serves bytes from the current
 * position, and abort keeps the queued finish from emitting a second time.
 */
#include "PackPictureReply.h"

#include <QMetaObject>
#include <QNetworkRequest>

#include <cstring>

PackPictureReply::PackPictureReply(const QNetworkRequest &request, const QByteArray &bytes, QObject *parent)
    : QNetworkReply(parent), bytes_(bytes)
{
    setRequest(request);
    setUrl(request.url());
    setOperation(QNetworkAccessManager::GetOperation);
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    if (bytes_.isEmpty())
        setError(ContentNotFoundError, QStringLiteral("no such picture"));
    else
        setHeader(QNetworkRequest::ContentLengthHeader, bytes_.size());
    // Queued rather than called directly, because the manager returns the reply before anyone has
    // connected to finished.
    QMetaObject::invokeMethod(this, &PackPictureReply::finish, Qt::QueuedConnection);
}

void PackPictureReply::abort()
{
    if (isFinished())
        return;
    aborted_ = true;
    bytes_.clear();
    setError(OperationCanceledError, QStringLiteral("aborted"));
    setFinished(true);
    emit errorOccurred(OperationCanceledError);
    emit finished();
}

qint64 PackPictureReply::readData(char *data, qint64 maxSize)
{
    const qint64 at = pos();
    const qint64 left = bytes_.size() - at;
    // At the end of the bytes, this returns -1 once finished and 0 while finish is still queued.
    if (left <= 0)
        return isFinished() ? -1 : 0;
    const qint64 n = qMin(maxSize, left);
    std::memcpy(data, bytes_.constData() + at, size_t(n));
    return n;
}

void PackPictureReply::finish()
{
    if (aborted_)
        return;
    if (error() != NoError) {
        setFinished(true);
        emit errorOccurred(error());
        emit finished();
        return;
    }
    emit metaDataChanged();
    emit downloadProgress(bytes_.size(), bytes_.size());
    emit readyRead();
    setFinished(true);
    emit finished();
}
