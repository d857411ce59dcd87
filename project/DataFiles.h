#pragma once

// The client's own files in its data directory: the picture pack and the
// project file as the chosen node sends them, and the settings file.
struct DataFiles {
    static constexpr const char *pictureFile = "pic.dat";
    static constexpr const char *projectFile = "config_host.cfg";
    static constexpr const char *settingsFile = "control.ini";
};
