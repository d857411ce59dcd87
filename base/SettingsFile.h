#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QVariant>

// The local settings file "control.ini" (group "Local"). Holds a copy of the
// values the core object mirrors; load() fills them from the file and save()
// writes them back, replacing the whole file.
//
// Passwords: "password" is written only while "remember" is on, as the full
// ciphertext of all padded blocks of its UTF-8 bytes, hex text behind the
// marker "v2:". A value without the marker is the older one-block form (at
// most 16 bytes cut at the first zero byte, Latin-1 text) and still reads as
// it always did. "offlinePassword" and "cipherKey" are an administrator's
// values: they are written back exactly as they were read.
class SettingsFile
{
public:
    explicit SettingsFile(const QString &path);

    // Reads the file. Without one, the values take their first-start
    // defaults (localIp and serverIp are left as they are) and the result is
    // false. A key missing from an existing file gives its empty value.
    bool load();
    // Clears the file, every group included, and writes the group "Local"
    // with all fifteen keys. The file is readable by its owner only. Returns
    // false when it could not be written (the old file is then left as it
    // was).
    bool save() const;

    QString path() const { return filePath; }

    // The settings-file form of a password (empty without a usable key).
    static QByteArray encipherPassword(const QString &password, const QString &keyText);
    // Reads either form; a value that does not decipher gives an empty text.
    static QString decipherPassword(const QByteArray &stored, const QString &keyText);

    QString picMd5;
    QString localIp;
    QString serverIp;
    QString username;
    QString password; // plain
    bool flgRemb = false;
    QSize minSnap{256, 144};
    QSize maxSnap{640, 360};
    int loginfail = 0;
    qint64 logintime = 0;
    int windowFlag = 0;
    bool enableLog = false;
    QString offlineUser;
    QString offlinePassword; // plain, deciphered from storedOfflinePassword
    QString cipherKey;
    // The administrator's values as read from the file, written back as they are.
    QVariant storedOfflinePassword;
    QVariant storedCipherKey;

private:
    QString filePath;
};
