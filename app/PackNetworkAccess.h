#pragma once

#include <QNetworkAccessManager>
#include <QString>

// QML's network access: "pack:<file name>" (the name percent-encoded) reads
// a picture of the picture pack in use from memory, or else the file of
// that name in the data folder, so that an animated picture plays whether
// or not the data folder could keep the pack. Every other request goes as
// Qt's own would.
class PackNetworkAccess : public QNetworkAccessManager
{
    Q_OBJECT
public:
    explicit PackNetworkAccess(const QString &dataPath, QObject *parent = nullptr);

    static constexpr const char *Scheme = "pack";

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request,
                                 QIODevice *outgoingData = nullptr) override;

private:
    QByteArray picture(const QString &name) const;

    QString dataPath_;
};
