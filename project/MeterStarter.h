#pragma once

struct listen_data;

// Where the widget parser's level meters are started: the owner of the
// level meters (LoaderMedia).
class MeterStarter
{
public:
    virtual ~MeterStarter() = default;

    // Starts one level meter the widget parser announced.
    virtual void startMeter(const listen_data &meter) = 0;
};
