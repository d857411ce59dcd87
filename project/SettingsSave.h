#pragma once

// Writes the settings file with every owner's current value.
class SettingsSave
{
public:
    virtual ~SettingsSave() = default;

    // A file that cannot be written is left as it was; nothing is reported.
    virtual void saveSettings() = 0;
};
