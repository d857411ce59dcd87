/*
 * Builds the bytes of the project that the fake node serves in the wall end-to-end tests and the
 * picture pack that goes with it. The project is assembled with chained ProjectBuilder calls: two
 * encoder signals, a group holding both, one user, a background rectangle and one page holding the
 * wall panel and a preview widget. With multi-signals, two tiled layouts are added whose tiles
 * alternate between the two signals.
 */
#include "WallE2eProject.h"

#include "ProjectBuilder.h"
#include "ProjectFixture.h"

namespace
{
// "name,row,row...", each row the ids of its tiles separated by "|".
QString multiSignalLine(const QString &name, int rows, int cols)
{
    // The name is the first comma-separated field, and each row adds one more field.
    QStringList line{name};
    for (int r = 0; r < rows; ++r) {
        QStringList ids;
        for (int c = 0; c < cols; ++c)
            ids << QStringLiteral("192.0.2.2-%1").arg(1 + (r + c) % 2);
        line << ids.join(QLatin1Char('|'));
    }
    return line.join(QLatin1Char(','));
}
} // namespace

QByteArray WallE2eProject::projectFile(bool withMultiSignals)
{
    using B = ProjectBuilder;
    // The id "wall1" must stay equal to panelId(), because the test sends window lists to the node
    // whose id is the panel's.
    const QString panel = B::panelWidget(
        "wall1", "3840x2160", "2x2",
        {B::textWidget("0,0,300x30", "Wall", {{"Clr", "113,244,248"}, {"Layer", nullptr}, {"TextH", "20"}}),
         B::bkRect("100,80,960x540"),
         B::block(QStringLiteral("ToolBar"),
                  {{"Size", "32x8"}, {"Mode", "3"}, {"Fix", "1"}, {"SelClr", "19,248,58"}}, {},
                  {B::bkRect("0,500,960x40", {{"Clr", "16,40,72"}, {"Layer", nullptr}})})});
    ProjectBuilder project;
    // Quad is added before Grid, which is the order that multiSignalIndex() relies on: 2 rows map
    // to 0 and 8 rows map to 1.
    if (withMultiSignals)
        project.multiSignal(multiSignalLine(QStringLiteral("Quad"), 2, 2))
            .multiSignal(multiSignalLine(QStringLiteral("Grid"), 8, 8));
    // The first field of each signal is its id, and these ids must match the ids that
    // multiSignalLine() writes and the group lists. The first signal is the one that signalId()
    // and mainUrl() name.
    return project
        .signal(QStringLiteral(
            "192.0.2.2-1,Encoder One,rtsp://192.0.2.2/main,rtsp://192.0.2.2/sub,224.168.2.2:30001"))
        .signal(QStringLiteral(
            "192.0.2.2-2,Encoder Two,rtsp://192.0.2.2/main2,rtsp://192.0.2.2/sub2,224.168.2.2:30002"))
        .group(QStringLiteral("Encoders"), QStringLiteral("192.0.2.2-1,192.0.2.2-2"), QString())
        .user(QStringLiteral("op"), QStringLiteral("pw"), QStringLiteral("1"))
        .widget(B::bkRect("0,0,1920x1080",
                          {{"EgWidth", "0"}, {"EgClr", nullptr}, {"Clr", "10,24,48"}, {"Layer", "0"}}))
        .page(QStringLiteral("1"), QStringLiteral("Wall"),
              {panel, B::previewWidget("pv1", "100,700,1200x300", {{"PosEn", "0"}})})
        .bytes();
}

QByteArray WallE2eProject::picturePack()
{
    // The pack holds a single grey PNG.
    return ProjectFixture::picturePack({ProjectFixture::png(QStringLiteral("#808080"))});
}
