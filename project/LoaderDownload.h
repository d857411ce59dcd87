#pragma once

#include <QString>

// What the project loader asks of the login and download side, and of the
// steps that follow a loaded project. The account check and the settings
// save are collaborators of their own (LoaderAccount, SettingsSave).
class LoaderDownload
{
public:
    virtual ~LoaderDownload() = default;

    // ---- the login
    virtual void stopLoginTimer() = 0;

    // ---- the download
    // Asks the chosen node for a file.
    virtual void downloadFile(const QString &file) = 0;
    // Asks the chosen node again for the missing chunks of a file.
    virtual void requestMissing(const QString &file, const QString &missingChunks) = 0;

    // ---- after a load
    // Asks the host server for its camera resource tree.
    virtual void requestCameraTree() = 0;
    // Forgets the file hosts found so far (at every load, before the new
    // project is read).
    virtual void clearHosts() = 0;
};
