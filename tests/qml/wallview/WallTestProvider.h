#pragma once

#include <QQuickImageProvider>

// Answers "ip:<signal id>/<n>" with a picture of one colour per signal id
// (so a screenshot shows which window shows which signal) and "pic:..." with
// a grey square, the way the program's provider answers from memory.
class WallTestProvider : public QQuickImageProvider
{
public:
    WallTestProvider();
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    // The colour that the picture of a signal id has.
    static QColor colourOf(const QString &signalId);
};
