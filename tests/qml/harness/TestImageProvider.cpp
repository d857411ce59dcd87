/*
 * Answers image requests in QML tests: after reporting the id, it splits it into kind and name,
 * loads "pic" names from the data directory with a fallback picture, draws "ip" pictures, and
 * ignores the requested size.
 */
#include "TestImageProvider.h"

#include "TestHarness.h"

#include <QColor>
#include <QCoreApplication>
#include <QFont>
#include <QPainter>

TestImageProvider::TestImageProvider(TestHarness *harness)
    : QQuickImageProvider(QQuickImageProvider::Image), m_harness(harness)
{
    m_default.load(QStringLiteral(":/image/img/block.jpg"));
    if (m_default.isNull()) {
        // Fallback when the resource is absent: a dark 64×36 image.
        m_default = QImage(64, 36, QImage::Format_RGB32);
        m_default.fill(QColor(40, 44, 52));
    }
}

QImage TestImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    Q_UNUSED(size);
    Q_UNUSED(requestedSize);
    if (m_harness)
        m_harness->noteProviderRequest(id);

    const int colon = id.indexOf(QLatin1Char(':'));
    const QString kind = id.left(colon);
    const int slash = id.indexOf(QLatin1Char('/'), colon + 1);
    // For "pic:logo.png/42", kind is "pic" and name "logo.png"; without a slash the name runs to
    // the end.
    const QString name = slash < 0 ? id.mid(colon + 1) : id.mid(colon + 1, slash - colon - 1);

    if (kind == QLatin1String("pic")) {
        QImage picture(QCoreApplication::applicationDirPath() + QStringLiteral("/data/") + name);
        return picture.isNull() ? m_default : picture;
    }
    if (kind == QLatin1String("ip"))
        return signalPicture(name);
    return QImage();
}

QImage TestImageProvider::signalPicture(const QString &signalId)
{
    QImage image(320, 180, QImage::Format_RGB32);
    // The same id gives the same colour within one run.
    const int hue = int(qHash(signalId) % 360u);
    image.fill(QColor::fromHsv(hue, 120, 150));
    QPainter painter(&image);
    painter.setPen(Qt::white);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(22);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, signalId);
    return image;
}
