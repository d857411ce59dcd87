/*
 * Lists font families on a worker thread started at construction; families() and the destructor
 * join it first.
 */
#include "FontWarmUp.h"

#include <QFontDatabase>

FontWarmUp::FontWarmUp() : worker_([this] { families_ = QFontDatabase().families(); }) {}

FontWarmUp::~FontWarmUp()
{
    if (worker_.joinable())
        worker_.join();
}

QStringList FontWarmUp::families()
{
    if (worker_.joinable())
        worker_.join();
    return families_;
}
