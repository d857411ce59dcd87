#pragma once

#include <QString>

// What the wall background upload asks the operator with: the file dialog
// for the picture, and the warning for a file that was not chosen or cannot
// be read as a picture. The core's libraries link no widgets: the program
// hands the core object its widget dialogs, tests their own.
class BackgroundDialogs
{
public:
    virtual ~BackgroundDialogs() = default;

    // The chosen picture file; empty when none was chosen.
    virtual QString chooseFile() = 0;
    virtual void warn() = 0;

    // What a core object made without dialogs gets: the first question ends
    // the program with that error.
    static BackgroundDialogs &missing();
};
