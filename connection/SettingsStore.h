#pragma once

#include "SettingsSave.h"

#include <QString>

class SettingsLinks;

// The settings file of the data directory, read into and written from the
// owners of its values through their one table.
class SettingsStore : public SettingsSave
{
public:
    SettingsStore(SettingsLinks &links, const QString &path) : links_(links), path_(path) {}

    // Fills the owners from the file; without a file they take the file's
    // first-start values (see SettingsLinks::load).
    void load();
    void saveSettings() override;

private:
    SettingsLinks &links_;
    QString path_;
};
