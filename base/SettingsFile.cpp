/*
 * Reads and writes the group "Local" of one INI file through QSettings, keeping the values in
 * SettingsFile's public fields. load() reads every key but keeps the raw password values until the
 * key text is known, then deciphers both passwords with it. save() first makes the file exist with
 * owner-only permissions, then clears it and writes every field back. It enciphers the password
 * only while flgRemb is set and writes the administrator's stored values back unchanged.
 */
#include "SettingsFile.h"

#include "AES.h"
#include "Log.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

namespace
{
constexpr int LinePasswordRead = 1685;
constexpr int LineEnableLog = 1696;

// Tells the full form of a stored password from the older form, which has no prefix;
// decipherPassword branches on it.
const QByteArray FullFormMarker = QByteArrayLiteral("v2:");
constexpr int PasswordBlock = 16;

// A hand-written value with a comma reads as a list; it is still one text.
QString textValue(const QVariant &value)
{
    if (value.type() == QVariant::StringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

// Makes the file exist with owner-only access before the settings class
// writes it: its atomic write keeps the permissions of an existing file,
// and a new one would otherwise be readable by everyone.
bool restrictToOwner(const QString &path)
{
    QFile file(path);
    if (!file.exists()) {
        // NewOnly makes the open fail, rather than empty the file, if it appeared after the
        // exists() check.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return false;
        file.close();
    }
    return file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
} // namespace

SettingsFile::SettingsFile(const QString &path) : filePath(path) {}

QByteArray SettingsFile::encipherPassword(const QString &password, const QString &keyText)
{
    const QByteArray key = keyText.toLatin1();
    // A key shorter than 32 Latin-1 bytes gives an empty result, and save() then writes that empty
    // value as the password.
    if (key.size() < 32)
        return QByteArray();
    const QByteArray plain = password.toUtf8();
    AES aes(reinterpret_cast<const unsigned char *>(key.constData()), nullptr, 32, PasswordBlock);
    // The length stops at the first zero byte, and padding always adds at least one byte: 5 bytes
    // pad to 16, and exactly 16 bytes pad to 32, which gives 64 hex digits behind the marker.
    const int length = int(qstrlen(plain.constData()));
    const int padded = (length / PasswordBlock + 1) * PasswordBlock;
    QByteArray cipher(padded, '\0');
    aes.encrypt(plain.constData(), cipher.data(), std::size_t(padded), AES::ECB);
    return FullFormMarker + cipher.toHex();
}

QString SettingsFile::decipherPassword(const QByteArray &stored, const QString &keyText)
{
    // Without the marker the value is the older form, handed to AESDecrypt and read as Latin-1; a
    // value that decodes to no bytes gives an empty text.
    if (!stored.startsWith(FullFormMarker)) {
        const QByteArray cipher = QByteArray::fromHex(stored);
        if (cipher.isEmpty())
            return QString();
        return QString::fromLatin1(AESDecrypt(cipher, keyText));
    }
    const QByteArray cipher = QByteArray::fromHex(stored.mid(FullFormMarker.size()));
    const QByteArray key = keyText.toLatin1();
    // A length that is not a whole number of 16-byte blocks cannot be the full form, so it reads
    // as empty, as does a short key.
    if (cipher.isEmpty() || cipher.size() % PasswordBlock != 0 || key.size() < 32)
        return QString();
    AES aes(reinterpret_cast<const unsigned char *>(key.constData()), nullptr, 32, PasswordBlock);
    QByteArray plain(cipher.size(), '\0');
    aes.decrypt(cipher.constData(), plain.data(), std::size_t(cipher.size()), AES::ECB);
    // The deciphered bytes are cut at the first zero byte, which drops the padding, and are read
    // as UTF-8 to match encipherPassword.
    return QString::fromUtf8(plain.constData(), int(qstrnlen(plain.constData(), uint(plain.size()))));
}

bool SettingsFile::load()
{
    // No file means a first start: localIp, serverIp and picMd5 keep their current values, and the
    // stored administrator values become invalid so that save() writes them as empty.
    if (!QFileInfo::exists(filePath)) {
        username.clear();
        password.clear();
        flgRemb = false;
        minSnap = QSize(256, 144);
        maxSnap = QSize(640, 360);
        loginfail = 0;
        logintime = 0;
        windowFlag = 0;
        enableLog = false;
        offlineUser.clear();
        offlinePassword.clear();
        cipherKey.clear();
        storedOfflinePassword = QVariant();
        storedCipherKey = QVariant();
        return false;
    }

    QSettings settings(filePath, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Local"));
    localIp = textValue(settings.value(QStringLiteral("localIp")));
    serverIp = textValue(settings.value(QStringLiteral("serverIp")));
    username = textValue(settings.value(QStringLiteral("username")));
    // Deciphered once the key text is read, below.
    const QByteArray storedPassword = settings.value(QStringLiteral("password")).toByteArray();
    logLine(LinePasswordRead, "LoadConfig");
    flgRemb = settings.value(QStringLiteral("flgRemb")).toBool();
    minSnap = settings.value(QStringLiteral("minSnap")).toSize();
    maxSnap = settings.value(QStringLiteral("maxSnap")).toSize();
    loginfail = settings.value(QStringLiteral("loginfail")).toInt();
    logintime = settings.value(QStringLiteral("logintime")).toLongLong();
    windowFlag = settings.contains(QStringLiteral("windowFlag"))
                     ? settings.value(QStringLiteral("windowFlag")).toInt()
                     : 0;
    enableLog = settings.value(QStringLiteral("enableLog")).toBool();
    logLine(LineEnableLog, "LoadConfig") << enableLog;
    offlineUser = textValue(settings.value(QStringLiteral("offlineUser")));
    storedOfflinePassword = settings.value(QStringLiteral("offlinePassword"));
    // Kept as a QVariant, as read, so that save() writes back the same value and type.
    storedCipherKey = settings.value(QStringLiteral("cipherKey"));
    settings.endGroup();

    // The key is known only once the group has been read, so both passwords are deciphered last; a
    // missing key leaves a full-form password empty.
    cipherKey = textValue(storedCipherKey);
    password = decipherPassword(storedPassword, cipherKey);
    offlinePassword = decipherPassword(storedOfflinePassword.toByteArray(), cipherKey);
    return true;
}

bool SettingsFile::save() const
{
    // Without owner-only permissions in place nothing is written, and the result is false.
    if (!restrictToOwner(filePath))
        return false;

    QSettings settings(filePath, QSettings::IniFormat);
    // clear() drops every key of the file, other groups included, so afterwards the file holds
    // only what is written below.
    settings.clear();
    settings.beginGroup(QStringLiteral("Local"));
    settings.setValue(QStringLiteral("picMd5"), picMd5);
    settings.setValue(QStringLiteral("localIp"), localIp);
    settings.setValue(QStringLiteral("serverIp"), serverIp);
    settings.setValue(QStringLiteral("username"), username);
    // Only a remembered password is kept, and never in the clear.
    settings.setValue(QStringLiteral("password"),
                      flgRemb ? encipherPassword(password, cipherKey) : QByteArray());
    settings.setValue(QStringLiteral("flgRemb"), flgRemb);
    settings.setValue(QStringLiteral("minSnap"), minSnap);
    settings.setValue(QStringLiteral("maxSnap"), maxSnap);
    settings.setValue(QStringLiteral("loginfail"), loginfail);
    settings.setValue(QStringLiteral("logintime"), logintime);
    settings.setValue(QStringLiteral("windowFlag"), windowFlag);
    settings.setValue(QStringLiteral("enableLog"), enableLog);
    settings.setValue(QStringLiteral("offlineUser"), offlineUser);
    settings.setValue(QStringLiteral("offlinePassword"),
                      storedOfflinePassword.isValid() ? storedOfflinePassword : QVariant(QByteArray()));
    settings.setValue(QStringLiteral("cipherKey"),
                      storedCipherKey.isValid() ? storedCipherKey : QVariant(QString()));
    settings.endGroup();
    settings.sync();
    return settings.status() == QSettings::NoError;
}
