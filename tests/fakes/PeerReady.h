#pragma once

// How a peer program tells the runner that it listens: it creates the file
// that $KOVA_PEER_READY names.
class PeerReady
{
public:
    // Creates the file, if the variable names one; false when it names one
    // that cannot be created.
    static bool announce();
};
