#pragma once

#include "jpg_data.h"

#include <QString>
#include <QVector>

#include <memory>
#include <mutex>
#include <vector>

// The preview store: one owned record per input signal of the loaded project.
// A vector of owned records cannot be copied, so no copy can detach it and
// move the records: a record's address stays valid from its append to the
// next clear, which is what lets each receiver thread hold its own record.
using JpgList = std::vector<std::unique_ptr<jpg_data>>;

// Created empty before main runs (initSharedGlobals) and destroyed at exit.
extern JpgList *jpgList;
// Guards the raw frame of the standby receiver; nothing else takes it.
extern std::mutex *jpgMutex;

// Creates jpgList and jpgMutex and registers their destruction at exit. Runs
// once from a static initialiser; a second call does nothing.
void initSharedGlobals();
void destroyJpgList();
void destroyJpgMutex();

// Access to the store. The list itself changes only in the GUI thread while
// a project loads and no receiver thread runs; receiver threads and the image
// provider only walk it and change fields of its records under their locks.
class PreviewStore
{
public:
    // ---- loader (GUI thread, with every receiver thread stopped)
    // Destroys every record, with its lock.
    static void clear();
    // Appends a new record for a signal id and returns its handle, which
    // stays valid until the next clear.
    static jpg_data *append(const QString &signalId);

    // ---- any thread, while the list does not change
    static int size();
    // The record at a position (the loader's InNodes order), or null.
    static jpg_data *at(int index);
    // The first record of a name, or null: the one the image provider answers.
    static jpg_data *findFirst(const QString &signalId);
    // Every record of a name, in store order (mosaic tiles go to all of them).
    static QVector<jpg_data *> findAll(const QString &signalId);
};
