#pragma once

#include "LoginFlow.h"
#include "NodeContext.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>

class SettingsFile;

// The one table between the settings file's values and the values that own
// them: the context's addresses, the login flow's account and pack digest,
// the log switch and the core object's own values. Loading and saving both
// walk this table, so a value read from the file is always written back.
class SettingsLinks
{
public:
    // The core object's own values mirrored from the file.
    struct Values {
        bool flgRemb = false;
        QSize minSnap{-1, -1};
        QSize maxSnap{-1, -1};
        int windowFlag = 0;
        // An administrator's values exactly as read, so that saving never
        // re-enciphers or rewrites them.
        QVariant storedOfflinePassword;
        QVariant storedCipherKey;
    };

    // One value of the settings file and its owner.
    struct Link {
        // The file's key that holds the value.
        const char *key;
        // Owner to file, before a save.
        std::function<void(SettingsFile &)> toFile;
        // File to owner, after a load; nothing for a value that is only
        // written (the picture pack's digest, which is computed at start).
        std::function<void(const SettingsFile &)> fromFile;
        // Without a file the owner keeps its value (the addresses the
        // start-up chose, the log switch).
        bool keptWithoutFile = false;
    };

    SettingsLinks(NodeContext &context, LoginFlow &loginFlow, Values &values);

    // Fills the owners from the file at path; without a file they take the
    // file's first-start values, except those kept, and the result is false.
    bool load(const QString &path);
    // Writes every owner's value to the file at path, replacing it; false
    // when it could not be written (the old file is then left as it was).
    bool save(const QString &path) const;

    const QList<Link> &links() const { return links_; }

    // The remembered login values, as the login screen takes them; the
    // password is empty unless Remember is on.
    QVariantMap lastLogin() const;

private:
    NodeContext &context_;
    LoginFlow &loginFlow_;
    Values &values_;
    QList<Link> links_;
};
