#pragma once

class SettingsSave;

// The project loader's account check: whether the login values belong to a
// user of the project just read.
class LoaderAccount
{
public:
    virtual ~LoaderAccount() = default;

    // Checks the login values against the model's users and sets the
    // model's current user (on a project without users it appends the open
    // account). A refusal is counted against the lock-out and written
    // through settings at once.
    virtual bool checkAccount(SettingsSave &settings) = 0;
};
