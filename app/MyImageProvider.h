#pragma once

#include <QImage>
#include <QQuickImageProvider>
#include <QString>

// Serves QML's "image://myprovider/" pictures: "ip:<signal id>/<anything>"
// answers the newest preview of a signal from the preview store and re-arms
// its request countdown; "pic:<file name>/<anything>" loads a picture of the
// picture pack from the data directory. It answers synchronously in the GUI
// thread, because the store is walked without a lock: QML images on this
// provider must never be asynchronous.
class MyImageProvider : public QQuickImageProvider
{
public:
    MyImageProvider();
    ~MyImageProvider() override;

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

private:
    QImage previewPicture(const QString &signalId, const QSize &requestedSize);
    QImage packPicture(const QString &fileName);

    // The answer for an unknown signal, a signal without a picture yet and a
    // picture file that cannot be loaded.
    QImage defaultImage;
    QString dataPath;
};
