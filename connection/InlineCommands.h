#pragma once

#include <QByteArray>

// Carries out the Inline commands of button scripts: the Data lines a
// script addresses to the client itself.
class InlineCommands
{
public:
    virtual ~InlineCommands() = default;

    // One Inline command line, as the script's Latin-1 bytes.
    virtual void run(const QByteArray &line) = 0;
};
