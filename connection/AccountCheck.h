#pragma once

#include "ModelRecords.h"

#include <QList>
#include <QString>

// Whether the login values belong to a user of the loaded project.
class AccountCheck
{
public:
    enum class Outcome {
        Accepted,
        Refused,
        // The project stores enciphered passwords but the key gives no
        // cipher text: nothing can be compared, so nobody gets in.
        CipherUnusable
    };
    struct Result {
        Outcome outcome = Outcome::Refused;
        int userIndex = -1; // into the user list, when accepted
    };

    // The first user whose name equals username decides: it is accepted when
    // its password equals the typed one (with encrypted set: the upper-case
    // hex of the typed password's cipher block). A second user of the same
    // name is never tried. A project without users gets one open account
    // (empty name and password, every page) appended, and it is accepted.
    static Result check(QList<user_data> &users, const QList<page_data> &pages, const QString &username,
                        const QString &password, bool encrypted, const QString &cipherKey);

    // The text a stored password is compared with; empty when the key is
    // unusable.
    static QString comparisonText(const QString &password, bool encrypted, const QString &cipherKey);
};
