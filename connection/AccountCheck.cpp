/*
 * Decides a login against the project's user list: the typed password is first turned into the
 * text that stored passwords hold (as typed, or the upper-case hex of AESEncrypt's result under
 * the key), then the users are scanned by name.
 */
#include "AccountCheck.h"

#include "AES.h"

QString AccountCheck::comparisonText(const QString &password, bool encrypted, const QString &cipherKey)
{
    if (!encrypted)
        return password;
    return QString::fromLatin1(AESEncrypt(password.toLatin1(), cipherKey).toHex().toUpper());
}

AccountCheck::Result AccountCheck::check(QList<user_data> &users, const QList<page_data> &pages,
                                         const QString &username, const QString &password, bool encrypted,
                                         const QString &cipherKey)
{
    if (users.isEmpty()) {
        user_data open;
        for (const page_data &page : pages)
            open.pageIds.append(page.id);
        users.append(open);
        // The open account lands at the end, so its index is size - 1, e.g. 0 for the list that
        // was empty; this is the only path that changes users.
        return {Outcome::Accepted, int(users.size()) - 1};
    }
    const QString compared = comparisonText(password, encrypted, cipherKey);
    // An empty cipher text would match every user whose stored password is
    // empty, whatever was typed.
    if (encrypted && compared.isEmpty())
        return {Outcome::CipherUnusable, -1};
    for (int i = 0; i < users.size(); ++i) {
        if (users.at(i).name != username)
            continue;
        if (users.at(i).password == compared)
            return {Outcome::Accepted, i};
        break;
    }
    return {Outcome::Refused, -1};
}
