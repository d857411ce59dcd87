#include "PreviewStore.h"

#include <cstdlib>

JpgList *jpgList = nullptr;
std::mutex *jpgMutex = nullptr;

void destroyJpgList()
{
    delete jpgList;
    jpgList = nullptr;
}

void destroyJpgMutex()
{
    delete jpgMutex;
    jpgMutex = nullptr;
}

void initSharedGlobals()
{
    if (jpgList)
        return;
    // The exit handlers run in reverse order: the lock goes first, then the
    // list, the reverse of their creation.
    jpgList = new JpgList();
    std::atexit(destroyJpgList);
    jpgMutex = new std::mutex();
    std::atexit(destroyJpgMutex);
}

// The store must exist before any thread that could use it starts.
Q_CONSTRUCTOR_FUNCTION(initSharedGlobals)

void PreviewStore::clear()
{
    jpgList->clear();
}

jpg_data *PreviewStore::append(const QString &signalId)
{
    jpgList->push_back(std::make_unique<jpg_data>(signalId));
    return jpgList->back().get();
}

int PreviewStore::size()
{
    return int(jpgList->size());
}

jpg_data *PreviewStore::at(int index)
{
    if (index < 0 || index >= size())
        return nullptr;
    return (*jpgList)[std::size_t(index)].get();
}

jpg_data *PreviewStore::findFirst(const QString &signalId)
{
    for (const auto &record : *jpgList) {
        if (record->name == signalId)
            return record.get();
    }
    return nullptr;
}

QVector<jpg_data *> PreviewStore::findAll(const QString &signalId)
{
    QVector<jpg_data *> found;
    for (const auto &record : *jpgList) {
        if (record->name == signalId)
            found.append(record.get());
    }
    return found;
}
