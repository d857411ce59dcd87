#include "SettingsLinks.h"

#include "Log.h"
#include "SettingsFile.h"

namespace
{
// A value copied both ways between the file's field and its owner.
template <typename T>
SettingsLinks::Link both(const char *key, T SettingsFile::*field, T &owner, bool keptWithoutFile = false)
{
    return {key, [field, &owner](SettingsFile &file) { file.*field = owner; },
            [field, &owner](const SettingsFile &file) { owner = file.*field; }, keptWithoutFile};
}
} // namespace

SettingsLinks::SettingsLinks(NodeContext &context, LoginFlow &loginFlow, Values &values)
    : context_(context), loginFlow_(loginFlow), values_(values)
{
    LoginFlow::Account &account = loginFlow_.account;
    links_ = {
        // Only written: the digest is the pack's, taken at start.
        {"picMd5", [this](SettingsFile &file) { file.picMd5 = loginFlow_.packDigest(); },
         [](const SettingsFile &) {}, false},
        both("localIp", &SettingsFile::localIp, context_.localIp, true),
        both("serverIp", &SettingsFile::serverIp, context_.serverIp, true),
        both("username", &SettingsFile::username, account.username),
        both("password", &SettingsFile::password, account.password),
        both("flgRemb", &SettingsFile::flgRemb, values_.flgRemb),
        both("minSnap", &SettingsFile::minSnap, values_.minSnap),
        both("maxSnap", &SettingsFile::maxSnap, values_.maxSnap),
        both("loginfail", &SettingsFile::loginfail, account.loginfail),
        both("logintime", &SettingsFile::logintime, account.logintime),
        both("windowFlag", &SettingsFile::windowFlag, values_.windowFlag),
        both("enableLog", &SettingsFile::enableLog, enableLog, true),
        both("offlineUser", &SettingsFile::offlineUser, account.offlineUser),
        // The plain text is the deciphered stored one; the file writes the
        // stored one back.
        both("offlinePassword", &SettingsFile::offlinePassword, account.offlinePassword),
        both("offlinePassword", &SettingsFile::storedOfflinePassword, values_.storedOfflinePassword),
        // The plain key enciphers the remembered password.
        both("cipherKey", &SettingsFile::cipherKey, account.cipherKey),
        both("cipherKey", &SettingsFile::storedCipherKey, values_.storedCipherKey),
    };
}

bool SettingsLinks::load(const QString &path)
{
    SettingsFile file(path);
    const bool found = file.load();
    for (const Link &link : qAsConst(links_)) {
        if (found || !link.keptWithoutFile)
            link.fromFile(file);
    }
    return found;
}

bool SettingsLinks::save(const QString &path) const
{
    SettingsFile file(path);
    for (const Link &link : links_)
        link.toFile(file);
    return file.save();
}

QVariantMap SettingsLinks::lastLogin() const
{
    QVariantMap last;
    last.insert(QStringLiteral("localIp"), context_.localIp);
    last.insert(QStringLiteral("serverIp"), context_.serverIp);
    last.insert(QStringLiteral("username"), loginFlow_.account.username);
    // The password only while Remember keeps it: the file stores it either
    // way, and the core holds the last one typed, but the login screen
    // shows it only then.
    last.insert(QStringLiteral("password"), values_.flgRemb ? loginFlow_.account.password : QString());
    last.insert(QStringLiteral("flgRemb"), values_.flgRemb);
    return last;
}
