#pragma once

#include <QString>

// Which encoder addresses the loaded project uses. The file hosts ask it
// whenever they decide which host keeps its place in a full list; it is
// given to them when they are made, so that no host list can be without it.
class FileHostEncoders
{
public:
    virtual bool isProjectEncoder(const QString &encoder) const = 0;

protected:
    ~FileHostEncoders() = default;
};
