/*
 * Runs the crop dialog's QML with the real image provider and preview receiver, while a fake
 * encoder multicasts a generated JPEG picture every 40 ms. MyThread receives the group's frames
 * for the one signal id put in PreviewStore. ImServerApi's datagrams go to a DatagramRecorder, so
 * the test can read the requests the dialog sends. The test fills the crop fields, opens the
 * dialog, then waits for the setSnap request, received frames and timer ticks before it compares
 * the view's centre with the picture's field colour. It then clicks the marking button and checks
 * the window-sized box and the exact messages sent.
 */
#include "AppStartup.h"
#include "DatagramRecorder.h"
#include "EngineWarnings.h"
#include "FakeEncoder.h"
#include "ImServerApi.h"
#include "MyImageProvider.h"
#include "MyThread.h"
#include "NetnsGuard.h"
#include "PreviewStore.h"

#include <QPainter>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtTest>

// The signal tool dialog with the real core object, image provider and
// preview receiver, and a fake encoder multicasting its picture inside a
// private network namespace: the live picture shows in the dialog. The
// screenshot is left beside the test program as "cropdialog-live.png".
class TstCropDialogLive : public QObject
{
    Q_OBJECT
private slots:
    void livePreview();
};

namespace
{
// The background of every encoder picture; the check at the view's centre expects this colour.
const QColor field(224, 112, 32);

// The centre (640,360) stays field-coloured: the top band covers y 0 to 120 and the squares y 560
// to 660, from x 80 to 80+7*150+100 = 1230.
QImage encoderPicture(int frame)
{
    QImage image(1280, 720, QImage::Format_RGB32);
    image.fill(field);
    QPainter p(&image);
    p.fillRect(0, 0, 1280, 120, QColor(30, 60, 120));
    for (int i = 0; i < 8; ++i)
        p.fillRect(80 + i * 150, 560, 100, 100, QColor::fromHsv(i * 45, 200, 230));
    p.setPen(Qt::white);
    QFont font;
    font.setPixelSize(64);
    p.setFont(font);
    p.drawText(QRect(0, 0, 1280, 120), Qt::AlignCenter, QStringLiteral("127.0.0.5-1  frame %1").arg(frame));
    p.end();
    return image;
}

// Each channel may differ by less than 24, which absorbs JPEG quality 85 and scaling; for example
// (210,120,40) against the field's (224,112,32) differs by 14, 8 and 8 and passes.
bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) < 24 && qAbs(a.green() - b.green()) < 24 && qAbs(a.blue() - b.blue()) < 24;
}
} // namespace

void TstCropDialogLive::livePreview()
{
    NetnsGuard::require();
    const QString signalId = QStringLiteral("127.0.0.5-1");
    const QString group = QStringLiteral("239.12.0.5");
    const quint16 port = 50123;

    // The store is emptied before and after the test, so during it only this signal id is in it.
    PreviewStore::clear();
    PreviewStore::append(signalId);
    MyThread receiver;
    receiver.localIp = QStringLiteral("192.0.2.1");
    receiver.setParam(signalId, QString::number(port), signalId, group);
    receiver.setTickInterval(200);
    receiver.start();

    FakeEncoder encoder(QStringLiteral("127.0.0.5"), group, port);
    QVERIFY(encoder.open());
    int frame = 0;
    QTimer pace;
    // frame is captured by reference and incremented before drawing, so the first frame sent is
    // numbered 1; at 40 ms this is 25 frames a second.
    connect(&pace, &QTimer::timeout, this,
            [&] { encoder.sendFrame(FakeEncoder::toJpeg(encoderPicture(++frame), 85)); });
    pace.start(40);

    ImServerApi api;
    DatagramRecorder recorder;
    // The recorder collects what the api sends; the checks after the dialog opens and after the
    // click read it.
    api.setDatagramSink(&recorder);

    // Types are registered before load so that the QML file can use them.
    AppStartup::registerQmlTypes();
    QQmlApplicationEngine engine;
    EngineWarnings::watch(&engine);
    engine.addImportPath(qEnvironmentVariable("KOVA_SOURCE_DIR") + QStringLiteral("/tests/qml/imports"));
    // The engine owns the provider; "MyProvider" is the host part of the image URLs it answers.
    engine.addImageProvider(QStringLiteral("MyProvider"), new MyImageProvider());
    engine.rootContext()->setContextProperty(QStringLiteral("ImApi"), &api);
    engine.load(QUrl::fromLocalFile(qEnvironmentVariable("KOVA_SOURCE_DIR") +
                                    QStringLiteral("/tests/qml/tools/cropdialog_live.qml")));
    // A file that fails to load leaves no root object, so exactly one is required.
    QCOMPARE(engine.rootObjects().size(), 1);
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().at(0));
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto *dialog = window->findChild<QQuickItem *>(QStringLiteral("cropDialog"));
    auto *view = window->findChild<QQuickItem *>(QStringLiteral("signalView"));
    QVERIFY(dialog && view);

    // The encoder's settings, a crop shown over the picture.
    const QVariant settings = QVariantMap{{QStringLiteral("kChn0_VI_W"), QStringLiteral("1280")},
                                          {QStringLiteral("kChn0_VI_H"), QStringLiteral("720")},
                                          {QStringLiteral("kChn0_VI_X"), QStringLiteral("0")},
                                          {QStringLiteral("kChn0_VI_Y"), QStringLiteral("0")},
                                          {QStringLiteral("kChn0_VI_Width"), QStringLiteral("1280")},
                                          {QStringLiteral("kChn0_VI_Height"), QStringLiteral("720")}};
    // The whole 1280 x 720 input with no offset; the invoke's result is not checked.
    QMetaObject::invokeMethod(dialog, "refresh", Q_ARG(QVariant, settings));
    // A crop being edited: its rectangle over the picture.
    const QList<std::pair<const char *, const char *>> fields{
        {"tf_cropx", "160"}, {"tf_cropy", "90"}, {"tf_cropw", "960"}, {"tf_croph", "540"}};
    for (const auto &f : fields) {
        QObject *field = window->findChild<QObject *>(QString::fromLatin1(f.first));
        QVERIFY(field);
        field->setProperty("text", QString::fromLatin1(f.second));
    }
    QObject *cropRect = window->findChild<QObject *>(QStringLiteral("crop_rect"));
    QVERIFY(cropRect);
    cropRect->setProperty("visible", true);
    QMetaObject::invokeMethod(dialog, "open");
    QVERIFY(dialog->isVisible());
    // Opening asks the encoder for the large preview.
    QTRY_VERIFY(!recorder.sent().isEmpty());
    // The first datagram goes to the encoder's address on port 12345 and carries a setSnap
    // request.
    QCOMPARE(recorder.sent().at(0).to(), QStringLiteral("127.0.0.5:12345"));
    QVERIFY(recorder.sent().at(0).data.contains("\"setSnap\""));

    // The receiver joins its group after the first request; a few ticks
    // later the dialog shows the encoder's picture: the field colour in the
    // middle of the preview.
    QTRY_VERIFY_WITH_TIMEOUT(receiver.completedFrames() > 2, 10000);
    QObject *timer = window->findChild<QObject *>(QStringLiteral("mainTimer"));
    QVERIFY(timer);
    // The QML timer's signal is spied through its string name; four ticks after frames arrived let
    // the view redraw with them.
    QSignalSpy ticks(timer, SIGNAL(triggered()));
    QTRY_VERIFY_WITH_TIMEOUT(ticks.count() >= 4, 5000);
    const QImage shot = window->grabWindow();
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/cropdialog-live.png");
    QVERIFY(shot.save(path));
    const QPointF centre = view->mapToScene(QPointF(view->width() / 2, view->height() / 2));
    // On failure the message gives the colour actually found.
    QVERIFY2(near(shot.pixelColor(centre.toPoint()), field),
             qPrintable(shot.pixelColor(centre.toPoint()).name()));
    qInfo() << "screenshot" << path;

    // The marking tool: the whole window, the large picture asked for, the
    // marking page in the menu bar.
    auto *pen = window->findChild<QQuickItem *>(QStringLiteral("bt_label"));
    auto *box = window->findChild<QQuickItem *>(QStringLiteral("dialog"));
    QVERIFY(pen && box);
    // Cleared so that texts() holds only what the click sends.
    recorder.clear();
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                      pen->mapToScene(QPointF(pen->width() / 2, pen->height() / 2)).toPoint());
    QTRY_COMPARE(box->width(), qreal(window->width()));
    QTRY_COMPARE(box->height(), qreal(window->height()));
    // Order matters: StartMark first, then setSnap with the 1280 x 720 snap size given in the
    // settings.
    QCOMPARE(recorder.texts(),
             (QStringList{QStringLiteral("{StartMark;0,0}"),
                          QStringLiteral("{\"Function\":\"setSnap\",\"Type\":\"System\",\"Value\":"
                                         "{\"channel\":\"chn0\",\"snap_h\":720,\"snap_w\":1280}}")}));
    ticks.clear();
    QTRY_VERIFY_WITH_TIMEOUT(ticks.count() >= 10, 5000);
    QVERIFY(window->grabWindow().save(QCoreApplication::applicationDirPath() +
                                      QStringLiteral("/cropdialog-markings.png")));

    // Frames stop before the receiver quits; wait() lets its thread finish before the MyThread
    // object goes out of scope.
    pace.stop();
    receiver.quit();
    receiver.wait();
    PreviewStore::clear();
}

QTEST_MAIN(TstCropDialogLive)
#include "tst_cropdialog_live.moc"
