#pragma once

#include <QString>

// What the project loader asks of the login and download side, and of the
// steps that follow a loaded project. The account check and the settings
// save are collaborators of their own (LoaderAccount, SettingsSave). The
// login's time-out is the download side's alone: it holds it while a file
// is handed to the loader and starts it again only for a next request.
class LoaderDownload
{
public:
    virtual ~LoaderDownload() = default;

    // ---- the download
    // Asks the chosen node for a file.
    virtual void downloadFile(const QString &file) = 0;
    // Asks the chosen node again for the missing chunks of a file.
    virtual void requestMissing(const QString &file, const QString &missingChunks) = 0;

    // ---- after a load
    // Asks the host server for its camera resource tree.
    virtual void requestCameraTree() = 0;
};
