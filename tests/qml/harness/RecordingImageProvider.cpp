/*
 * Reports each requested id to the harness, when one is set, before the program's provider answers
 * with size and requestedSize passed through.
 */
#include "RecordingImageProvider.h"

#include "TestHarness.h"

RecordingImageProvider::RecordingImageProvider(TestHarness *harness)
    : QQuickImageProvider(QQuickImageProvider::Image), harness_(harness)
{
}

QImage RecordingImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    if (harness_)
        harness_->noteProviderRequest(id);
    return provider_.requestImage(id, size, requestedSize);
}
