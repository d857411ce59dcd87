#include "PagePermissions.h"

bool PagePermissions::allows(const user_data *user, const QString &pageId)
{
    return user && user->pageIds.contains(pageId, Qt::CaseSensitive);
}

int PagePermissions::indexOfPage(const QList<page_data> &pages, const QString &pageId)
{
    for (int i = 0; i < pages.size(); ++i) {
        if (pages.at(i).id == pageId)
            return i;
    }
    return -1;
}

QStringList PagePermissions::pageNames(const user_data *user, const QList<page_data> &pages)
{
    QStringList names;
    if (!user)
        return names;
    for (const QString &id : user->pageIds) {
        const int index = indexOfPage(pages, id);
        if (index >= 0)
            names.append(pages.at(index).name);
    }
    return names;
}

int PagePermissions::pageIndexAt(const user_data *user, const QList<page_data> &pages, int position)
{
    if (!user || position < 0)
        return -1;
    // Walk the same filtered list that pageNames() shows, so a click on a
    // name opens that name's page even when an earlier id names no page.
    int listed = 0;
    for (const QString &id : user->pageIds) {
        const int index = indexOfPage(pages, id);
        if (index < 0)
            continue;
        if (listed == position)
            return index;
        ++listed;
    }
    return -1;
}
