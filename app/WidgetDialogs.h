#pragma once

// The widget dialogs the core asks its questions with. The core's libraries
// link no widgets: the program installs these at start-up, before it makes
// the core object.
namespace WidgetDialogs
{
// The wall background upload's file dialog and its warning box for a file
// that was not chosen or cannot be read.
void install();
} // namespace WidgetDialogs
