#pragma once

#include "ModelRecords.h"
#include "MyImageProvider.h"

#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QQuickImageProvider>
#include <QSize>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// Counts what the pages ask of the image provider, per provider id without
// its random suffix ("ip:10.0.0.5-1"), and answers as the program's own
// provider does (the default picture for a signal without frames).
class CountingImageProvider : public QQuickImageProvider
{
public:
    CountingImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    int count(const QString &key) const;
    int total() const;
    void reset();

private:
    MyImageProvider m_real;
    mutable QMutex m_lock;
    QMap<QString, int> m_counts;
};

// Stands in for the core object in the page tests: the signals the work area
// listens to, the queries its widgets make of a small model that the test
// fills, the real page permissions, and a record of the wall requests.
class PagesFakeCore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QSize windowSize READ windowSize WRITE setWindowSize)
    Q_PROPERTY(int currentPage READ currentPage WRITE setCurrentPage)
    Q_PROPERTY(QString selPanel READ selPanel WRITE setSelPanel)

public:
    explicit PagesFakeCore(CountingImageProvider *provider, QObject *parent = nullptr);

    QSize windowSize() const { return m_windowSize; }
    void setWindowSize(QSize size) { m_windowSize = size; }
    int currentPage() const { return m_currentPage; }
    void setCurrentPage(int page) { m_currentPage = page; }
    QString selPanel() const { return m_selPanel; }
    void setSelPanel(const QString &panel) { m_selPanel = panel; }

    // ---- what the pages call
    Q_INVOKABLE bool checkPermission(QString panel_id);
    Q_INVOKABLE QStringList pageNames();
    Q_INVOKABLE void setCurrentPageFromPrivate(int index);
    Q_INVOKABLE QVariant getSignalNum(int group);
    Q_INVOKABLE QVariant getMultiSignalNum(int group);
    Q_INVOKABLE QVariantMap getSignalMsg(int index);
    Q_INVOKABLE QVariantMap getMultiSignalMsg(int index);
    Q_INVOKABLE QString getSignalGroupName(int index);
    Q_INVOKABLE QVariant searchSignal(QStringList groups, QString str);
    Q_INVOKABLE void ServerGetWindows(QString panelId);
    Q_INVOKABLE QString language(QString str) { return str; }

    // ---- what the tests set up and read back
    Q_INVOKABLE void reset();
    // pages: [{id, name}]; userPages: null for no user, else the page ids
    Q_INVOKABLE void setPages(const QVariantList &pages);
    Q_INVOKABLE void setUser(const QVariant &userPages);
    // signals: [{name, ip}]; multis: [{name, row, col, ip: [...]}];
    // groups: [{name, signals: [...], multis: [...]}]
    Q_INVOKABLE void setModel(const QVariantList &signalList, const QVariantList &multis,
                              const QVariantList &groups);
    Q_INVOKABLE QStringList windowRequests() const { return m_windowRequests; }
    Q_INVOKABLE QStringList searches() const { return m_searches; }
    Q_INVOKABLE int providerCount(const QString &key) const { return m_provider->count(key); }
    Q_INVOKABLE int providerTotal() const { return m_provider->total(); }
    Q_INVOKABLE void resetProvider() { m_provider->reset(); }
    // Puts a picture into the preview store for a signal, as its receiver
    // does when a frame arrives.
    Q_INVOKABLE void deliverFrame(const QString &signalId);
    // Where the tests write their screenshots (created on first use).
    Q_INVOKABLE QString outputDir() const;

signals:
    void callQmlInitPanel();
    void callQmlRefreshSlider(QVariantMap sliderMap);
    void callQmlRefreshButton(QVariantMap buttonMap);
    void callQmlRefreshButtonAct(QVariantMap buttonMap);
    void callQmlRefreshMatrix(QVariantMap _map);
    void callQmlRefreshListen(QString uuid, int value);
    void callQmlRefreshOSD(QString _map);
    void callQmlRefreshCycle(QJsonObject json_obj);
    void callQmlRefreshScene(QString sceneId);
    void callQmlScenesMsg(QJsonObject sceneObject);
    void callQmlAddScene(QVariantMap sceneMap);
    void callQmlAddScenes(QString panelId, QStringList sceneIds, QStringList sceneNames);
    void callQmlCreatePage(QString pageId);
    void callQmlCreatePanel(int pageIndex, QVariantMap panelMap);
    void callQmlCreateButton(int pageIndex, QVariantMap buttonMap, QVariantMap buttonState0Map,
                             QVariantMap buttonState1Map);
    void callQmlCreatePreview(int pageIndex, QStringList groups, QVariantMap previewMap);
    void callQmlCreateRect(int pageIndex, QVariantMap rectMap);
    void callQmlCreateSlider(int pageIndex, QVariantMap sliderMap);
    void callQmlCreateListen(int pageIndex, QVariantMap listenMap);
    void callQmlCreateText(int pageIndex, QVariantMap textMap);
    void callQmlCreateList(int pageIndex, QVariantMap listMap);
    void callQmlCreateMatrix(int pageIndex, QVariantMap matrixMap);
    void callQmlCreateSearchBox(int pageIndex, QVariantMap searchMap);
    void callQmlAddBlock(QString panelId, QVariantMap blockMap);
    void callQmlClearBlock(QString panelId);
    void callQmlSignalMsg(QVariantMap signalMap);
    void callCustomProtocol(QString func, QStringList params);
    void callQmlRefreshIPCList(int group);
    void callQmlAudioEvent(QString eventName, QString eventID, int nextTime);
    void callQmlVideoEvent(QString eventName, int nextTime, QString ip, int port);
    void callQmlEventOver(QString cmd);

private:
    CountingImageProvider *m_provider;
    QSize m_windowSize{1920, 1080};
    int m_currentPage = 0;
    QString m_selPanel;
    QList<page_data> m_pages;
    bool m_hasUser = false;
    user_data m_user;
    QList<signal_data> m_signals;
    QList<multi_signal_data> m_multis;
    QList<group_data> m_groups;
    QStringList m_windowRequests;
    QStringList m_searches;
};
