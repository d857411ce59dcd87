/*
 * Implements the counting image provider and the fake core for the page tests. The provider
 * tallies each request under its id minus the last slash part, under a lock, and then answers
 * through the real provider. The fake core answers the pages' queries from lists that setPages,
 * setUser and setModel build from QML maps, and gives empty results for out-of-range indexes.
 * reset restores every field, the provider's counts and the preview store.
 */
#include "PagesFakeCore.h"

#include "PagePermissions.h"
#include "PreviewStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QLinearGradient>
#include <QMutexLocker>
#include <QPainter>

QImage CountingImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    const int slash = id.lastIndexOf(QLatin1Char('/'));
    const QString key = slash < 0 ? id : id.left(slash);
    {
        // The inner braces release the lock before the real provider runs, so drawing an image
        // never blocks count() or total().
        QMutexLocker locker(&m_lock);
        ++m_counts[key];
    }
    return m_real.requestImage(id, size, requestedSize);
}

int CountingImageProvider::count(const QString &key) const
{
    QMutexLocker locker(&m_lock);
    return m_counts.value(key);
}

int CountingImageProvider::total() const
{
    QMutexLocker locker(&m_lock);
    int sum = 0;
    for (int n : m_counts)
        sum += n;
    return sum;
}

void CountingImageProvider::reset()
{
    QMutexLocker locker(&m_lock);
    m_counts.clear();
}

PagesFakeCore::PagesFakeCore(CountingImageProvider *provider, QObject *parent)
    : QObject(parent), m_provider(provider)
{
}

bool PagesFakeCore::checkPermission(QString panel_id)
{
    // Null is passed when setUser gave no user, so the rules see no user at all rather than a user
    // with no pages.
    return PagePermissions::allows(m_hasUser ? &m_user : nullptr, panel_id);
}

QStringList PagesFakeCore::pageNames()
{
    return PagePermissions::pageNames(m_hasUser ? &m_user : nullptr, m_pages);
}

void PagesFakeCore::setCurrentPageFromPrivate(int index)
{
    const int page = PagePermissions::pageIndexAt(m_hasUser ? &m_user : nullptr, m_pages, index);
    // A negative index from pageIndexAt leaves the current page as it was.
    if (page >= 0)
        m_currentPage = page;
}

QVariant PagesFakeCore::getSignalNum(int group)
{
    QList<int> list;
    // An out-of-range group gives an empty list; the stored indexes are not checked against the
    // signal list here.
    if (group >= 0 && group < m_groups.size())
        list = m_groups.at(group).signalIndexes.toList();
    return QVariant::fromValue(list);
}

QVariant PagesFakeCore::getMultiSignalNum(int group)
{
    QList<int> list;
    if (group >= 0 && group < m_groups.size())
        list = m_groups.at(group).multiIndexes.toList();
    return QVariant::fromValue(list);
}

QVariantMap PagesFakeCore::getSignalMsg(int index)
{
    QVariantMap map;
    // setModel fills only name and ip, so url and url2 come back as the record's defaults.
    if (index < 0 || index >= m_signals.size())
        return map;
    const signal_data &s = m_signals.at(index);
    map.insert(QStringLiteral("ip"), s.ip);
    map.insert(QStringLiteral("url"), s.url);
    map.insert(QStringLiteral("url2"), s.url2);
    map.insert(QStringLiteral("name"), s.name);
    return map;
}

QVariantMap PagesFakeCore::getMultiSignalMsg(int index)
{
    QVariantMap map;
    if (index < 0 || index >= m_multis.size())
        return map;
    const multi_signal_data &m = m_multis.at(index);
    map.insert(QStringLiteral("name"), m.name);
    map.insert(QStringLiteral("row"), m.row);
    map.insert(QStringLiteral("col"), m.col);
    map.insert(QStringLiteral("ip"), m.ip);
    map.insert(QStringLiteral("url"), m.url);
    map.insert(QStringLiteral("url2"), m.url2);
    return map;
}

QString PagesFakeCore::getSignalGroupName(int index)
{
    return index >= 0 && index < m_groups.size() ? m_groups.at(index).name : QString();
}

// Literal substring search over the named groups, each signal once.
QVariant PagesFakeCore::searchSignal(QStringList groups, QString str)
{
    // Every search string is recorded before any matching, even when nothing is found, so
    // searches() lists each call in order.
    m_searches.append(str);
    QList<int> found;
    for (const QString &g : groups) {
        // toInt() gives 0 for a non-numeric entry, so "x" searches group 0.
        const int group = g.toInt();
        if (group < 0 || group >= m_groups.size())
            continue;
        for (int index : m_groups.at(group).signalIndexes) {
            // contains() is case-sensitive and an empty str matches every name; the found check
            // keeps a signal listed in both groups 0 and 1 only once, at its first place.
            if (index >= 0 && index < m_signals.size() && m_signals.at(index).name.contains(str) &&
                !found.contains(index))
                found.append(index);
        }
    }
    return QVariant::fromValue(found);
}

void PagesFakeCore::ServerGetWindows(QString panelId)
{
    m_windowRequests.append(panelId);
}

void PagesFakeCore::reset()
{
    m_currentPage = 0;
    m_selPanel.clear();
    m_pages.clear();
    m_hasUser = false;
    m_user = user_data();
    m_signals.clear();
    m_multis.clear();
    m_groups.clear();
    m_windowRequests.clear();
    m_searches.clear();
    m_windowSize = QSize(1920, 1080);
    m_provider->reset();
    // Empties the shared store that deliverFrame fills, so frames do not carry over from one test
    // to the next.
    PreviewStore::clear();
}

void PagesFakeCore::setPages(const QVariantList &pages)
{
    m_pages.clear();
    for (const QVariant &v : pages) {
        const QVariantMap m = v.toMap();
        page_data p;
        p.id = m.value(QStringLiteral("id")).toString();
        p.name = m.value(QStringLiteral("name")).toString();
        m_pages.append(p);
    }
}

void PagesFakeCore::setUser(const QVariant &userPages)
{
    // A missing or null argument means no user, while an empty list is a user allowed no pages.
    m_hasUser = userPages.isValid() && !userPages.isNull();
    m_user = user_data();
    m_user.name = QStringLiteral("operator");
    if (m_hasUser)
        m_user.pageIds = userPages.toStringList();
}

void PagesFakeCore::setModel(const QVariantList &signalList, const QVariantList &multis,
                             const QVariantList &groups)
{
    // Each list is replaced whole. The group entries index into signalList and multis by position
    // and are checked only when they are read.
    m_signals.clear();
    for (const QVariant &v : signalList) {
        const QVariantMap m = v.toMap();
        signal_data s;
        s.name = m.value(QStringLiteral("name")).toString();
        s.ip = m.value(QStringLiteral("ip")).toString();
        m_signals.append(s);
    }
    m_multis.clear();
    for (const QVariant &v : multis) {
        const QVariantMap m = v.toMap();
        multi_signal_data d;
        d.name = m.value(QStringLiteral("name")).toString();
        d.row = m.value(QStringLiteral("row")).toInt();
        d.col = m.value(QStringLiteral("col")).toInt();
        d.ip = m.value(QStringLiteral("ip")).toStringList();
        m_multis.append(d);
    }
    m_groups.clear();
    for (const QVariant &v : groups) {
        const QVariantMap m = v.toMap();
        group_data g;
        g.name = m.value(QStringLiteral("name")).toString();
        // A missing key gives no indexes, and a non-numeric entry becomes index 0.
        for (const QVariant &i : m.value(QStringLiteral("signals")).toList())
            g.signalIndexes.append(i.toInt());
        for (const QVariant &i : m.value(QStringLiteral("multis")).toList())
            g.multiIndexes.append(i.toInt());
        m_groups.append(g);
    }
}

QString PagesFakeCore::outputDir() const
{
    QString base = qEnvironmentVariable("KOVA_TEST_BIN");
    // A set, non-empty KOVA_TEST_BIN wins over the executable's directory.
    if (base.isEmpty())
        base = QCoreApplication::applicationDirPath();
    const QString dir = base + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    return dir;
}

void PagesFakeCore::deliverFrame(const QString &signalId)
{
    // The first record for the signal is reused, so repeated frames go to that one record.
    jpg_data *record = PreviewStore::findFirst(signalId);
    if (!record)
        record = PreviewStore::append(signalId);
    // A 640x360 gradient with "LIVE <id>" centred, so a screenshot shows whose frame is on screen.
    QImage picture(640, 360, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 640, 360);
    gradient.setColorAt(0, QColor(QStringLiteral("#2e7d32")));
    gradient.setColorAt(1, QColor(QStringLiteral("#0d47a1")));
    painter.fillRect(picture.rect(), gradient);
    painter.setPen(Qt::white);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(48);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("LIVE ") + signalId);
    painter.end();
    record->storeImage(picture);
}
