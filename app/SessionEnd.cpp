#include "SessionEnd.h"

#include "LoaderMedia.h"

#include <utility>

SessionEnd::SessionEnd(LoaderMedia &media, std::function<void()> dropControls)
    : media_(media), dropControls_(std::move(dropControls))
{
}

void SessionEnd::logout()
{
    dropControls_();
    // Nothing waits for them: each meter ends in its own thread and
    // delivers no reading from here on.
    media_.stopMeters();
    media_.deleteMeters();
}
