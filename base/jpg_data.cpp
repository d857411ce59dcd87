/*
 * Keeps one signal's newest picture and its request bookkeeping behind the record's own mutex,
 * shared by a receiver thread and an image provider. Each request re-arms the countdown and widens
 * the requested size. Each receiver tick lowers the countdown and moves that size into the
 * previous tick's slot, so demand() sees sizes from two ticks.
 */
#include "jpg_data.h"

#include <chrono>
#include <climits>

namespace
{
// A request without a size asks for the full picture, larger than any frame.
const QSize FullPicture(INT_MAX / 2, INT_MAX / 2);

QSize normalised(const QSize &requested)
{
    // An invalid size (-1 x -1) or 0 x 0 asks for the full picture; otherwise a negative side
    // becomes 0, so 200 x -1 gives 200 x 0.
    if (requested.width() <= 0 && requested.height() <= 0)
        return FullPicture;
    return QSize(qMax(0, requested.width()), qMax(0, requested.height()));
}
} // namespace

jpg_data::jpg_data(const QString &signalId) : name(signalId) {}

void jpg_data::storeImage(const QImage &picture)
{
    std::lock_guard<std::mutex> locker(mutex);
    image = picture;
}

int jpg_data::countDown()
{
    std::lock_guard<std::mutex> locker(mutex);
    const int before = framebuffer;
    if (before > 0)
        framebuffer = before - 1;
    // A smaller tile takes over from a larger one within two ticks.
    requestedBefore = requested;
    requested = QSize();
    return before;
}

QImage jpg_data::takeForRequest(const QSize &size)
{
    const QSize asked = normalised(size);
    std::lock_guard<std::mutex> locker(mutex);
    framebuffer = RequestTicks;
    // Requests within one tick combine side by side: 320 x 180 and then 640 x 100 give 640 x 180.
    requested = requested.isValid() ? requested.expandedTo(asked) : asked;
    ++requestCount;
    lastRequestNs = clockNs();
    return image;
}

static QSize wantedLocked(const QSize &now, const QSize &before)
{
    QSize wanted = now.isValid() ? now : before;
    if (now.isValid() && before.isValid())
        wanted = now.expandedTo(before);
    // The full-picture size outgrows any other, so once it is asked for in either tick the result
    // is invalid, meaning full size.
    if (wanted == FullPicture)
        return QSize();
    return wanted;
}

void jpg_data::swapImage(QImage &picture)
{
    std::lock_guard<std::mutex> locker(mutex);
    image.swap(picture);
}

jpg_data::Demand jpg_data::demand() const
{
    std::lock_guard<std::mutex> locker(mutex);
    Demand d;
    d.wanted = wantedLocked(requested, requestedBefore);
    d.requests = requestCount;
    d.lastRequestNs = lastRequestNs;
    return d;
}

qint64 jpg_data::clockNs()
{
    return qint64(std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count());
}

int jpg_data::countdown() const
{
    std::lock_guard<std::mutex> locker(mutex);
    return framebuffer;
}
