#pragma once

#include <functional>

class LoaderMedia;

// What a logout ends before the login screen comes back, as a new project
// would: the last operator's waiting controls (the widgets' lanes, their TCP
// connections, the waiting uploads) and the level meters of the project.
class SessionEnd
{
public:
    // dropControls drops the waiting controls and the level meters the
    // load has not announced yet; the meters running are the media side's,
    // stopped as the project loader stops them.
    SessionEnd(LoaderMedia &media, std::function<void()> dropControls);

    void logout();

private:
    LoaderMedia &media_;
    std::function<void()> dropControls_;
};
