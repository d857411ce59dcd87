#pragma once

#include "DeviceLists.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

class QHostAddress;
class QUdpSocket;

// The client of the device control server: it sends the server compact JSON
// requests over UDP and keeps the server's device lists (audio channels,
// cameras, presets, DVD players, terminals, set-top boxes, audio presets,
// power switches, web pages, monitors and a terminal's address book) for a
// user interface. Requests go to the server's port 51000, those of the
// monitoring platform to its port 51002; replies arrive on local port 51001
// and are taken only from the server's own address.
//
// Every command and accessor is invokable.
class DevServerApi : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int currentAudioPre READ currentAudioPre)
public:
    static constexpr quint16 commandPort = 51000;
    static constexpr quint16 replyPort = 51001;
    static constexpr quint16 platformPort = 51002;

    explicit DevServerApi(QObject *parent = nullptr);
    ~DevServerApi() override;

    // Commands.
    Q_INVOKABLE bool ServerConnect(QString ip);
    Q_INVOKABLE bool ServerRefresh();
    Q_INVOKABLE void ServerContrlAudio(int dev_num, QString cmd, double value);
    Q_INVOKABLE void ServerContrlCamera(int dev_row, QString cmd);
    Q_INVOKABLE void ServerContrlPreset(int dev_row, QString cmd);
    Q_INVOKABLE void ServerContrlAudioPre(int dev_row, QString cmd);
    Q_INVOKABLE void ServerContrlDVD(int dev_row, QString cmd);
    Q_INVOKABLE void ServerContrlTVbox(int dev_row, QString cmd);
    Q_INVOKABLE void ServerContrlTerminal(int dev_row, QString cmd);
    Q_INVOKABLE void ServerContrlCallTerminal(int dev_row, QString cmd);
    Q_INVOKABLE void ServerContrlSwitch(QString dev_name, QString cmd);
    Q_INVOKABLE void ServerPlatfGetRes();
    Q_INVOKABLE void ServerPlatfChangeMonitor(QString index_code, QString ip);
    Q_INVOKABLE void setCallAddressList(QString ip);
    Q_INVOKABLE void ServerQueryAudio();
    Q_INVOKABLE void ServerQuerySwitch();
    Q_INVOKABLE void ServerGetAddressList(int terminal_num);

    // Accessors.
    Q_INVOKABLE int getAudiosCount() const;
    Q_INVOKABLE QVector<int> getDevListCount() const;
    Q_INVOKABLE QStringList getCameraName() const;
    Q_INVOKABLE QStringList getPresetName() const;
    Q_INVOKABLE QStringList getTerminalName() const;
    Q_INVOKABLE QStringList getDVDName() const;
    Q_INVOKABLE QStringList getTVboxName() const;
    Q_INVOKABLE QStringList getSwitchName() const;
    Q_INVOKABLE QStringList getWebPageName() const;
    Q_INVOKABLE QStringList getAudioPreName() const;
    Q_INVOKABLE QStringList getWebPageUrl() const;
    Q_INVOKABLE int getAudioNum(int a) const;
    Q_INVOKABLE double getAudioValue(int a) const;
    Q_INVOKABLE bool getAudioMute(int a) const;
    Q_INVOKABLE QString getAudioStr(int a, QString pStr) const;
    Q_INVOKABLE bool getSwitchState(int a) const;
    // The monitor tree; the address-book tree, which first empties the
    // addresses gathered for the next call.
    Q_INVOKABLE QJsonArray getPlatRes() const;
    Q_INVOKABLE QJsonArray getAddressRes();

    int currentAudioPre() const { return lists_.currentAudioPre(); }
    // Row of the terminal last activated, -1 before any.
    int currentTerminalRow() const { return currentTerminalRow_; }
    QString serverIp() const { return serverIp_; }
    const DeviceLists &lists() const { return lists_; }

signals:
    // The device data changed: after each audio state reply, and for a
    // connect to "0.0.0.0".
    void callQmlRefeshDev();

public slots:
    void getJson(QByteArray data_);
    void analyzeDevJson(QJsonObject obj);
    void analyzeAudioQuaryJson(QJsonObject obj);
    void analyzeSwitchQuaryJson(QJsonObject obj);
    void analyzeGetMonitorsJson(QJsonObject obj);
    void analyzeGetAddressListJson(QJsonObject obj);
    void processPendingDatagram();
    void UDPsend(QByteArray cmd);
    void InitDefault();

private:
    void makeSockets();
    void sendTo(const QByteArray &cmd, quint16 port);
    void sendRequest(const QJsonObject &request);
    void sendDevice(const char *type, qint32 num, const QString &cmd);
    void sendConnect();
    bool fromServer(const QHostAddress &sender) const;

    QUdpSocket *sendSocket = nullptr;
    QUdpSocket *recvSocket = nullptr;
    QByteArray data_;
    DeviceLists lists_;
    QStringList callAddressList;
    int currentTerminalRow_ = -1;
    QString serverIp_;
};
