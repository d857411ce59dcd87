#pragma once

#include "ModelRecords.h"

#include <QList>
#include <QMap>
#include <QSize>
#include <QString>

// Everything a project load builds, in one place so that the loader and the
// queries can be driven without the core object. The core object owns one
// and publishes its parts under their usual member names.
struct ProjectModel {
    QList<signal_data> signalDataList;           // project order, then camera signals
    QList<QSharedPointer<pic_data>> picDataList; // pictures of the latest pack, in pack order
    QList<page_data> pageDataList;
    QList<panel_data> panelDataList; // wall panels of all pages, in parse order
    QList<group_data> groupDataList; // project order, then the camera group
    QList<multi_signal_data> multiSignalDataList;
    QList<matrix_data> matrixDataList;
    QList<user_data> userDataList;
    QList<listen_data> listenDataList;  // the level meters of the project
    QMap<QString, QString> languageMap; // English key to display text, of the latest project read
    // The table the run started with (the cached project's): every text a
    // run shows is translated by it, so that one run speaks one language
    // whenever its dialogs are made. A project loaded later speaks from the
    // next start on.
    QMap<QString, QString> runLanguageMap;
    // Points into userDataList (QList keeps element addresses while the list
    // is not copied); null until the account check passes.
    user_data *currentUser = nullptr;
    bool encryptFlag = false;
    QSize uiSize{-1, -1};
};
