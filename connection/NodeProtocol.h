#pragma once

#include "DataFiles.h"

#include <QtGlobal>

// The ports, groups and file names the nodes and the client agree on.
struct NodeProtocol {
    // ---- ports
    static constexpr quint16 commandPort = 41234;  // commands, replies and the discovery
    static constexpr quint16 eventPort = 41237;    // alarm requests and answers
    static constexpr quint16 keyFramePort = 12345; // key-frame requests to the encoders
    static constexpr quint16 downloadPort = 5000;  // file chunks from the chosen node

    // ---- groups
    static constexpr const char *commandGroup = "224.168.1.1";
    static constexpr const char *eventGroup = "224.169.1.1";
    static constexpr const char *broadcast = "255.255.255.255";

    // ---- file names in the data directory, the downloaded ones by the names
    // a node is asked for
    static constexpr const char *pictureFile = DataFiles::pictureFile;
    static constexpr const char *projectFile = DataFiles::projectFile;
    static constexpr const char *settingsFile = DataFiles::settingsFile;
};
