#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

// The pictures and groups of the preview benchmark, made the same way by
// the sender and the client, so that the client's bare decode loop decodes
// the very bytes the streams carry.
namespace BenchPictures
{
// Distinct pictures per size; stream k carries picture k mod Variants.
constexpr int Variants = 8;
// A JPEG of about 30 KB for 640 x 360 and about 8 KB for smaller sizes.
QByteArray jpeg(const QSize &size, int variant);
QString groupOf(int stream);
QString signalId(const QString &source, int stream);
} // namespace BenchPictures
