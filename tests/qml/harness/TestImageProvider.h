#pragma once

#include <QImage>
#include <QQuickImageProvider>
#include <QString>
#include <QStringList>

class TestHarness;

// Stand-in for the program's image provider in the QML tests, registered as
// "MyProvider". It answers the same ids: "pic:<name>/..." loads <name> from
// the data directory beside the test program (the default preview picture
// when that fails), "ip:<signal id>/..." gives a picture drawn from the id,
// anything else a null image. Every requested id is reported to the harness,
// so tests can check what QML asked for.
class TestImageProvider : public QQuickImageProvider
{
public:
    explicit TestImageProvider(TestHarness *harness);

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    // A picture for a signal id: a colour drawn from the id, the id written on it.
    static QImage signalPicture(const QString &signalId);

private:
    TestHarness *m_harness;
    QImage m_default;
};
