#include "SettingsStore.h"

#include "SettingsLinks.h"

void SettingsStore::load()
{
    links_.load(path_);
}

void SettingsStore::saveSettings()
{
    // A file that cannot be written is left as it was; nothing is reported.
    links_.save(path_);
}
