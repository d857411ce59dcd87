/*
 * Provides the fallback dialogs for a core object made without real ones: either question stops
 * the program through qFatal.
 */
#include "BackgroundDialogs.h"

#include <QtGlobal>

namespace
{

class MissingDialogs : public BackgroundDialogs
{
public:
    QString chooseFile() override
    {
        qFatal("background upload: the core object was made without its dialogs");
    }
    void warn() override { qFatal("background upload: the core object was made without its dialogs"); }
};

} // namespace

BackgroundDialogs &BackgroundDialogs::missing()
{
    static MissingDialogs dialogs;
    return dialogs;
}
