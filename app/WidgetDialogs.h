#pragma once

#include "BackgroundDialogs.h"

// The widget dialogs the core asks its questions with. The core's libraries
// link no widgets: the program makes these and hands them to the core
// object.
class WidgetDialogs : public BackgroundDialogs
{
public:
    // The wall background upload's file dialog, and its warning box for a
    // file that was not chosen or cannot be read.
    QString chooseFile() override;
    void warn() override;
};
