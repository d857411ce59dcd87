#pragma once

#include "LoaderAccount.h"
#include "LoaderDownload.h"
#include "ProjectModel.h"
#include "SettingsSave.h"

#include <QString>
#include <QStringList>

#include <functional>

// The project loader's login and download side, account check and settings
// save for tests. Every call is recorded in the given list ("checkAccount",
// "download <file>", "missing <file> <chunks>", "saveConfig",
// "cameraTree"); the account check is `account`,
// and a download request also runs `onDownload` when set.
class FakeLoaderDownload : public LoaderDownload, public LoaderAccount, public SettingsSave
{
public:
    explicit FakeLoaderDownload(QStringList *calls = nullptr) : calls_(calls) {}

    // The rule of a client without a login: only a project without users
    // opens, with the open account appended as the current user.
    static std::function<bool()> openAccount(ProjectModel &model);

    std::function<bool()> account;
    std::function<void(const QString &file)> onDownload;

    bool checkAccount(SettingsSave &settings) override;
    void downloadFile(const QString &file) override;
    void requestMissing(const QString &file, const QString &missingChunks) override
    {
        record(QStringLiteral("missing ") + file + QLatin1Char(' ') + missingChunks);
    }
    void saveSettings() override { record(QStringLiteral("saveConfig")); }
    void requestCameraTree() override { record(QStringLiteral("cameraTree")); }

private:
    void record(const QString &call)
    {
        if (calls_)
            *calls_ << call;
    }
    QStringList *calls_;
};
