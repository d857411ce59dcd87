#pragma once

#include <QQmlNetworkAccessManagerFactory>
#include <QString>

// Makes the network access of each QML engine thread a PackNetworkAccess on
// the data folder beside the program.
class PackNetworkFactory : public QQmlNetworkAccessManagerFactory
{
public:
    QNetworkAccessManager *create(QObject *parent) override;
};
