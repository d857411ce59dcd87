#pragma once

// The names of the files the program keeps in its data directory. The
// picture pack and the project file are also the names the chosen node is
// asked for when they are downloaded.
struct DataFiles {
    static constexpr const char *pictureFile = "pic.dat";
    static constexpr const char *projectFile = "config_host.cfg";
    static constexpr const char *settingsFile = "control.ini";
};
