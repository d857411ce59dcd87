#pragma once

#include "ModelRecords.h"

#include <QList>
#include <QString>
#include <QStringList>

// Which operator pages the logged-in user may open, and in what order they
// are listed. The user's page list holds page ids as the project gives them;
// ids that name no page of the project are ignored everywhere, so the names
// listed and the positions a page list hands back always agree.
class PagePermissions
{
public:
    // Whether the user's page list holds pageId (exact, case-sensitive).
    // False without a user.
    static bool allows(const user_data *user, const QString &pageId);

    // The names of the user's pages, in the user's order; for each id the
    // first page carrying it. Empty without a user.
    static QStringList pageNames(const user_data *user, const QList<page_data> &pages);

    // The index in pages of the page listed at position of pageNames(), or -1
    // when position is outside that list or there is no user.
    static int pageIndexAt(const user_data *user, const QList<page_data> &pages, int position);

    // The index in pages of the first page whose id is pageId, or -1.
    static int indexOfPage(const QList<page_data> &pages, const QString &pageId);
};
