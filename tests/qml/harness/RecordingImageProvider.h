#pragma once

#include "MyImageProvider.h"

#include <QImage>
#include <QQuickImageProvider>
#include <QString>

class TestHarness;

// The program's own image provider, registered as "MyProvider" in the QML
// tests, with every requested id reported to the harness so that tests can
// check what QML asked for ("pic:<name>/..." loads from the data directory
// beside the test program, as in the program).
class RecordingImageProvider : public QQuickImageProvider
{
public:
    explicit RecordingImageProvider(TestHarness *harness);

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

private:
    TestHarness *harness_;
    MyImageProvider provider_;
};
