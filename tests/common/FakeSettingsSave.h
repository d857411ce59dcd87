#pragma once

#include "SettingsSave.h"

// A settings save for tests that only counts the saves asked of it.
class FakeSettingsSave : public SettingsSave
{
public:
    void saveSettings() override { ++saves; }

    int saves = 0;
};
