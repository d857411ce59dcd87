#pragma once

#include <QByteArray>
#include <QNetworkReply>

// The answer to a "pack:<file name>" request of QML: the bytes of that
// picture, or a content-not-found error when there is none. Finishes on the
// next turn of the event loop, as a network reply does. It can seek, as a
// file can, so that a picture's reader counts its frames.
class PackPictureReply : public QNetworkReply
{
    Q_OBJECT
public:
    PackPictureReply(const QNetworkRequest &request, const QByteArray &bytes, QObject *parent = nullptr);

    void abort() override;
    bool isSequential() const override { return false; }
    qint64 size() const override { return bytes_.size(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override;

private:
    void finish();

    QByteArray bytes_;
    bool aborted_ = false;
};
