#include "RecordingImageProvider.h"

#include "TestHarness.h"

RecordingImageProvider::RecordingImageProvider(TestHarness *harness)
    : QQuickImageProvider(QQuickImageProvider::Image), m_harness(harness)
{
}

QImage RecordingImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    if (m_harness)
        m_harness->noteProviderRequest(id);
    return m_provider.requestImage(id, size, requestedSize);
}
