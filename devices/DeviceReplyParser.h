#pragma once

#include "DeviceLists.h"

#include <QByteArray>
#include <QJsonObject>

// Parses the device server's reply datagrams and applies them to the device
// lists. A missing group, array element or value reads as an empty text or
// 0, so a malformed reply yields empty records and never fails.
class DeviceReplyParser
{
public:
    // Monitor and address-book groups are appended by every reply and only
    // emptied by a new request; past this many, further groups are dropped.
    static constexpr int maxTreeRecords = 4096;
    // A group whose path is deeper than this is dropped: the trees are built
    // and shown recursively.
    static constexpr int maxPathSegments = 64;

    enum class Kind { Ignored, Connect, AudioState, SwitchState, Monitors, AddressList };

    struct Reply {
        Kind kind = Kind::Ignored;
        // What the handler of the kind takes: the whole reply, or its
        // "Volume" or "State" object for the state replies.
        QJsonObject object;
    };

    // Sorts one datagram by its "Type" (and "Function"). Not a JSON object,
    // an acknowledgement ("Value" "Success" or "Fail"), a connect reply
    // without "Audio" and anything unknown are Ignored.
    static Reply parse(const QByteArray &datagram);

    // The connect reply: empties and rebuilds every list but the monitors
    // and the address book, and takes the current audio preset number.
    static void applyConnect(const QJsonObject &reply, DeviceLists &lists);
    // The "Volume" object of an audio state reply, keyed by channel number.
    static void applyAudioState(const QJsonObject &volume, DeviceLists &lists);
    // The "State" object of a switch state reply, keyed by switch number.
    static void applySwitchState(const QJsonObject &state, DeviceLists &lists);
    // Appends the groups of a monitor list reply ("Monitors").
    static void appendMonitors(const QJsonObject &reply, DeviceLists &lists);
    // Appends the groups of an address book reply ("AddressList"), with every
    // backslash of a path turned into "/".
    static void appendAddresses(const QJsonObject &reply, DeviceLists &lists);
};
