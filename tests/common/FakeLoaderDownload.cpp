#include "FakeLoaderDownload.h"

#include <QtGlobal>

std::function<bool()> FakeLoaderDownload::openAccount(ProjectModel &model)
{
    return [&model] {
        if (!model.userDataList.isEmpty())
            return false;
        model.userDataList.append(user_data());
        model.currentUser = &model.userDataList.last();
        return true;
    };
}

bool FakeLoaderDownload::checkAccount(SettingsSave &settings)
{
    // A refusal of `account` saves nothing: what the real check writes is
    // the login side's own test.
    Q_UNUSED(settings);
    record(QStringLiteral("checkAccount"));
    if (!account) {
        qWarning("FakeLoaderDownload: no account check given, the account is refused");
        return false;
    }
    return account();
}

void FakeLoaderDownload::downloadFile(const QString &file)
{
    record(QStringLiteral("download ") + file);
    if (onDownload)
        onDownload(file);
}
