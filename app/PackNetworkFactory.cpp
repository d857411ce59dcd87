/*
 * Each manager made for QML reads pack pictures from the data folder beside the executable.
 */
#include "PackNetworkFactory.h"

#include "PackNetworkAccess.h"

#include <QCoreApplication>

QNetworkAccessManager *PackNetworkFactory::create(QObject *parent)
{
    return new PackNetworkAccess(QCoreApplication::applicationDirPath() + QStringLiteral("/data"), parent);
}
