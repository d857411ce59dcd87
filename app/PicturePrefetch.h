#pragma once

#include <QImage>
#include <QString>

#include <thread>

// Decodes one JPEG picture (a file or one of the program's resources) on a
// thread of its own, ahead of the moment the user interface asks for it: the
// login background is decoded while the QML engine starts. The picture comes
// out in the 32-bit format that the scene graph uploads as it is, so nothing
// is converted on the way, and with the same pixels as the toolkit's own
// JPEG reader gives.
class PicturePrefetch
{
public:
    PicturePrefetch() = default;
    // Waits for a decode under way: it is short, and its thread must not
    // outlive the object.
    ~PicturePrefetch();
    PicturePrefetch(const PicturePrefetch &) = delete;
    PicturePrefetch &operator=(const PicturePrefetch &) = delete;

    // Starts decoding `path` in the background. Only the first call starts
    // anything.
    void start(const QString &path);

    // The picture of `path`: the one decoded ahead when it is that file (the
    // caller waits for what is left of that decode, never longer than a
    // decode of its own), otherwise one decoded here and now. Null when the
    // file cannot be read or decoded. Called in the thread that started it.
    QImage take(const QString &path);

    // Decodes `path` in the calling thread.
    static QImage decode(const QString &path);

private:
    bool started_ = false;
    // Set before the worker starts; the worker's picture is read only after
    // it has been joined, so no lock is needed.
    QString path_;
    QImage picture_;
    std::thread worker_;
};
