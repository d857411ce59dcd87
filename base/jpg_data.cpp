#include "jpg_data.h"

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
    return before;
}

QImage jpg_data::takeForRequest()
{
    std::lock_guard<std::mutex> locker(mutex);
    framebuffer = RequestTicks;
    return image;
}

int jpg_data::countdown() const
{
    std::lock_guard<std::mutex> locker(mutex);
    return framebuffer;
}
