#pragma once

#include <QString>

// The queries a wall notification is followed by: the windows of a panel
// after a window change, the scene details after a scene change. The reply
// dispatcher is given one when it is made, so that no notification can go
// without its query.
class WallFollowUps
{
public:
    virtual void getWindows(const QString &panelId) = 0;
    virtual void getScenesMsg(const QString &panelId) = 0;

protected:
    ~WallFollowUps() = default;
};
