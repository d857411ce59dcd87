/*
 * Checks, without sockets, the builders the subtitle and background tools use. SubtitleSettings
 * reads the dialog's map through its number conversion and yields a status JSON plus placement and
 * hide commands. SubtitlePlacement::choose turns a y coordinate into a wall row, a position in it
 * and that row's addresses. PictureUpload splits a file into headed chunks and builds upload
 * announcements. BackgroundPieces stretches a picture to the panel size, cuts one JPEG per output
 * and builds each output's setBaseMap command. Shared helpers build a dialog map, a wall of
 * 1920-wide outputs and a four-colour picture.
 */
#include "BackgroundPieces.h"
#include "NodeWire.h"
#include "PictureUpload.h"
#include "StatusValue.h"
#include "SubtitlePlacement.h"
#include "SubtitleSettings.h"

#include <QBuffer>
#include <QImageReader>
#include <QJsonDocument>
#include <QPainter>
#include <QtTest>

// This lets panel_data be a QTest column type and go through QFETCH.
Q_DECLARE_METATYPE(panel_data)

// The texts and tables the subtitle and background tools build: the subtitle
// map read with explicit conversions, its status value and placement
// command, the row that holds a position, the upload chunks and
// announcements, and the background pieces with their commands.
class TstOsdBuilders : public QObject
{
    Q_OBJECT
private slots:
    void numbers_data();
    void numbers();
    void statusAndCommands();
    void pixelSizedFont();
    void rows_data();
    void rows();
    void chunks_data();
    void chunks();
    void announcements();
    void backgroundCommand_data();
    void backgroundCommand();
    void backgroundPieces();
    void backgroundWithoutPanelSize();
};

// Ints, numeric text with blanks trimmed, bools as 1 or 0, and reals rounded (3.6 gives 4) are
// accepted. Text that is not a number, empty text, a null QVariant, and "1e30", which does not fit
// an int, all give 0.
void TstOsdBuilders::numbers_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("number") << QVariant(120) << 120;
    QTest::newRow("text") << QVariant(QStringLiteral("120")) << 120;
    QTest::newRow("text with blanks") << QVariant(QStringLiteral(" 30 ")) << 30;
    QTest::newRow("true") << QVariant(true) << 1;
    QTest::newRow("false") << QVariant(false) << 0;
    QTest::newRow("real") << QVariant(3.6) << 4;
    QTest::newRow("not a number") << QVariant(QStringLiteral("abc")) << 0;
    QTest::newRow("empty text") << QVariant(QString()) << 0;
    QTest::newRow("missing") << QVariant() << 0;
    QTest::newRow("too large") << QVariant(QStringLiteral("1e30")) << 0;
}

void TstOsdBuilders::numbers()
{
    QFETCH(QVariant, value);
    QFETCH(int, expected);
    QCOMPARE(SubtitleSettings::number(value), expected);
}

namespace
{
// The map as the subtitle dialog builds it: texts for the number fields,
// booleans for the flags, colours and a font.
QVariantMap dialogMap()
{
    // The status below expects fontsize 24, so the fraction of the point size is not kept.
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(24.4);
    // Number fields are text here so that they pass through SubtitleSettings::number. The colour
    // given as "#0000FF" comes out lower case.
    return QVariantMap{{QStringLiteral("string"), QStringLiteral("Hello")},
                       {QStringLiteral("font"), font},
                       {QStringLiteral("fontCol"), QColor(255, 0, 0)},
                       {QStringLiteral("bkCol"), QColor(QStringLiteral("#0000FF"))},
                       {QStringLiteral("x"), QStringLiteral("10")},
                       {QStringLiteral("y"), QStringLiteral("1200")},
                       {QStringLiteral("height"), QStringLiteral("120")},
                       {QStringLiteral("transparent"), true},
                       {QStringLiteral("time"), QStringLiteral("30")},
                       {QStringLiteral("move"), QStringLiteral("left")},
                       {QStringLiteral("suspend"), false}};
}
} // namespace

void TstOsdBuilders::statusAndCommands()
{
    const SubtitleSettings s = SubtitleSettings::fromMap(dialogMap());
    // Keys come out in alphabetical order and colours as lower-case #rrggbb names. The dialog's
    // transparent and suspend flags become 1 and 0, while enable stays a JSON bool. The compact
    // JSON is wrapped in one outer pair of quotes, and its inner quotes are left as they are.
    QCOMPARE(
        StatusValue::quotedJson(s.statusObject(true, QStringLiteral("3"))),
        QStringLiteral(R"("{"bkCol":"#0000ff","enable":true,"fontCol":"#ff0000","fontfamily":"Arial",)"
                       R"("fontsize":24,"height":120,"move":"left","obj":"osd","string":"Hello","suspend":0,)"
                       R"("time":30,"transparent":1,"uuid":"3","x":10,"y":1200}")"));
    // enable follows statusObject's first argument, so false here reads back as JSON false.
    QVERIFY(QJsonDocument::fromJson(NodeWire::compactJson(s.statusObject(false, QStringLiteral("3"))))
                .object()
                .value(QStringLiteral("enable")) == false);
    // The fields are: panel id; the map's x, the position argument (120, not the map's y of 1200)
    // and the height; then transparent as 1, the background colour, time and move.
    QCOMPARE(s.placementCommand(QStringLiteral("3"), 120),
             QStringLiteral("{SubtitleOsd;3;10,120,120;1,#0000ff,30,left}"));
    QCOMPARE(SubtitleSettings::hideCommand(QStringLiteral("3")), QStringLiteral("{SubtitleOsd;3}"));
    // A panel id holding "%" keeps the other fields where they belong.
    QCOMPARE(s.placementCommand(QStringLiteral("a%2"), 5),
             QStringLiteral("{SubtitleOsd;a%2;10,5,120;1,#0000ff,30,left}"));

    // An empty map: empty values, an invalid colour written as black.
    const SubtitleSettings empty = SubtitleSettings::fromMap(QVariantMap());
    // With no keys, every number is 0, transparent is 0 and move is empty.
    QCOMPARE(empty.placementCommand(QStringLiteral("1"), 0),
             QStringLiteral("{SubtitleOsd;1;0,0,0;0,#000000,0,}"));
}

void TstOsdBuilders::pixelSizedFont()
{
    QVariantMap map = dialogMap();
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(30);
    map.insert(QStringLiteral("font"), font);
    const QJsonObject status = SubtitleSettings::fromMap(map).statusObject(true, QStringLiteral("3"));
    // A font sized in pixels reports a point size of -1, and that value goes into the status
    // unchanged.
    QCOMPARE(status.value(QStringLiteral("fontsize")).toInt(), -1);
}

namespace
{
// rows x columns outputs of the given height, 1920 wide, addressed
// 10.0.<row>.<column + 1>.
panel_data wall(int rows, int columns, int height)
{
    // splitSize holds rows as its width and columns as its height. Rectangles and addresses are
    // appended row by row, so output r, c has index r * columns + c.
    panel_data p;
    p.id = QStringLiteral("3");
    p.splitSize = QSize(rows, columns);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            p.nodePos << QRect(c * 1920, r * height, 1920, height);
            p.nodeIp << QStringLiteral("10.0.%1.%2").arg(r).arg(c + 1);
        }
    }
    return p;
}
} // namespace

void TstOsdBuilders::rows_data()
{
    QTest::addColumn<panel_data>("panel");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("position");
    QTest::addColumn<QStringList>("addresses");

    // Two rows of 1080, so the wall is 2160 high.
    const panel_data p = wall(2, 3, 1080);
    const QStringList row0{"10.0.0.1", "10.0.0.2", "10.0.0.3"};
    const QStringList row1{"10.0.1.1", "10.0.1.2", "10.0.1.3"};
    QTest::newRow("top") << p << 0 << 0 << 0 << row0;
    // y 1080 is still row 0, at position 1080, so a row includes its bottom edge. y 1200 falls in
    // row 1, and the position is y minus the row's top: 1200 - 1080 = 120.
    QTest::newRow("1080 is still row 0") << p << 1080 << 0 << 1080 << row0;
    QTest::newRow("1200 is row 1 at 120") << p << 1200 << 1 << 120 << row1;
    QTest::newRow("2200 is below the last row") << p << 2200 << -1 << 0 << QStringList();

    panel_data shortIps = p;
    shortIps.nodeIp = QStringList{"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.1.1", ""};
    QTest::newRow("missing and empty addresses skipped")
        << shortIps << 1200 << 1 << 120 << QStringList{"10.0.1.1"};
    panel_data shortPos = p;
    // Only row 0's three rectangles remain, so y 1200 finds no row.
    shortPos.nodePos = shortPos.nodePos.mid(0, 3);
    QTest::newRow("row without rectangles ends the walk") << shortPos << 1200 << -1 << 0 << QStringList();
    // Neither zero rows nor zero columns yields a row, even at y 0.
    QTest::newRow("no rows") << panel_data() << 0 << -1 << 0 << QStringList();
    panel_data noColumns = p;
    noColumns.splitSize = QSize(2, 0);
    QTest::newRow("no columns") << noColumns << 0 << -1 << 0 << QStringList();
}

void TstOsdBuilders::rows()
{
    QFETCH(panel_data, panel);
    QFETCH(int, y);
    QFETCH(int, row);
    QFETCH(int, position);
    QFETCH(QStringList, addresses);
    // When no row is found, row is -1 and addresses is empty; the position is compared only for a
    // found row.
    const SubtitlePlacement::Row chosen = SubtitlePlacement::choose(panel, y);
    QCOMPARE(chosen.found, row >= 0);
    QCOMPARE(chosen.row, row);
    if (chosen.found)
        QCOMPARE(chosen.position, position);
    QCOMPARE(chosen.addresses, addresses);
}

void TstOsdBuilders::chunks_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QList<int>>("payloads");
    // Payloads hold at most 7000 bytes, and an empty file gives no chunks at all.
    QTest::newRow("14001 bytes") << 14001 << QList<int>{7000, 7000, 1};
    QTest::newRow("7000 bytes") << 7000 << QList<int>{7000};
    QTest::newRow("7001 bytes") << 7001 << QList<int>{7000, 1};
    QTest::newRow("empty") << 0 << QList<int>{};
}

void TstOsdBuilders::chunks()
{
    QFETCH(int, size);
    QFETCH(QList<int>, payloads);
    QByteArray file(size, '\0');
    for (int i = 0; i < size; ++i)
        file[i] = char(i * 7 + i / 7000);
    const QList<QByteArray> chunks = PictureUpload::chunks(file);
    QCOMPARE(chunks.size(), payloads.size());
    QByteArray joined;
    for (int i = 0; i < chunks.size(); ++i) {
        const QByteArray &c = chunks.at(i);
        // Each chunk is an 8-byte header followed by its payload.
        QCOMPARE(c.size(), 8 + payloads.at(i));
        // Count and index, 32-bit little-endian.
        QByteArray header(8, '\0');
        // Counts and indices here are below 256, so only the low byte of each 32-bit field is set.
        header[0] = char(payloads.size());
        header[4] = char(i);
        QCOMPARE(c.left(8).toHex(), header.toHex());
        joined += c.mid(8);
    }
    // The payloads joined in order must rebuild the file exactly.
    QCOMPARE(joined, file);
}

void TstOsdBuilders::announcements()
{
    QCOMPARE(PictureUpload::multicastAnnouncement(QStringLiteral("3"), QStringLiteral("osd1.yuv")),
             QStringLiteral("{UploadFile;3;osd1.yuv;224.168.1.1,5000,7008}"));
    QCOMPARE(PictureUpload::unicastAnnouncement(QStringLiteral("3"), QStringLiteral("bk.jpg")),
             QStringLiteral("{UploadFile;3;bk.jpg;0.0.0.0,5000,7008}"));
}

void TstOsdBuilders::backgroundCommand_data()
{
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QString>("area");
    // Outputs of 1920x1080, 3840x2160 and 1920x2160 keep their x and y in the crop and size. The
    // other sizes here are written at 0,0 with their own width and height.
    QTest::newRow("standard 1920x1080") << QRect(1920, 1080, 1920, 1080) << "[1920,1080,1920,1080]";
    QTest::newRow("standard 3840x2160") << QRect(3840, 0, 3840, 2160) << "[3840,0,3840,2160]";
    QTest::newRow("standard 1920x2160") << QRect(0, 1080, 1920, 2160) << "[0,1080,1920,2160]";
    QTest::newRow("1280x720") << QRect(1280, 0, 1280, 720) << "[0,0,1280,720]";
    QTest::newRow("1920x1200") << QRect(1920, 0, 1920, 1200) << "[0,0,1920,1200]";
}

void TstOsdBuilders::backgroundCommand()
{
    QFETCH(QRect, rect);
    QFETCH(QString, area);
    // The crop and size carry the same area, and the picture path is bk.jpg in every row.
    QCOMPARE(QString::fromUtf8(BackgroundPieces::command(rect)),
             QStringLiteral(R"({"Function":"setBaseMap","Type":"System","Value":{"model":"picture",)"
                            R"("picture_crop":%1,"picture_path":"bk.jpg","picture_size":%1}})")
                 .arg(area));
}

namespace
{
// A picture of four coloured quarters.
QImage quarters(int w, int h, const QList<QColor> &colours)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, w / 2, h / 2, colours.at(0));
    // The right and bottom quarters take w - w / 2 and h - h / 2, so odd sizes are fully covered.
    painter.fillRect(w / 2, 0, w - w / 2, h / 2, colours.at(1));
    painter.fillRect(0, h / 2, w / 2, h - h / 2, colours.at(2));
    painter.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, colours.at(3));
    return image;
}

bool near(const QColor &a, const QColor &b)
{
    // A difference of under 16 per channel allows for JPEG loss.
    return qAbs(a.red() - b.red()) < 16 && qAbs(a.green() - b.green()) < 16 && qAbs(a.blue() - b.blue()) < 16;
}
} // namespace

// The 1000x500 picture is stretched to the 3840x2160 panel, so each 1920x1080 output gets exactly
// one quarter. The centre of output k must therefore show colour k.
void TstOsdBuilders::backgroundPieces()
{
    const QList<QColor> colours{Qt::red, Qt::green, Qt::blue, Qt::yellow};
    panel_data p = wall(2, 2, 1080);
    p.size = QSize(3840, 2160);
    // An empty address puts output 1 in skipped and leaves three pieces, in output order 0, 2, 3.
    p.nodeIp[1].clear(); // an output without an address
    const BackgroundPieces::Result result = BackgroundPieces::cut(quarters(1000, 500, colours), p);
    QCOMPARE(result.stretched, QSize(3840, 2160));
    QCOMPARE(result.skipped, QList<int>{1});
    QCOMPARE(result.pieces.size(), 3);
    const QList<int> outputs{0, 2, 3};
    for (int i = 0; i < 3; ++i) {
        const BackgroundPieces::Piece &piece = result.pieces.at(i);
        QCOMPARE(piece.output, outputs.at(i));
        QCOMPARE(piece.address, p.nodeIp.at(piece.output));
        QVERIFY(piece.standard);
        // QBuffer takes a non-const pointer even though it only reads here. Reading the bytes as
        // JPG checks that each piece is a real JPEG.
        QBuffer buffer(const_cast<QByteArray *>(&piece.jpeg));
        QImageReader reader(&buffer, "JPG");
        const QImage decoded = reader.read();
        QCOMPARE(decoded.size(), QSize(1920, 1080));
        QVERIFY2(near(decoded.pixelColor(960, 540), colours.at(piece.output)),
                 qPrintable(decoded.pixelColor(960, 540).name()));
        // Each piece carries exactly the command built for its own output rectangle.
        QCOMPARE(piece.command, BackgroundPieces::command(p.nodePos.at(piece.output)));
    }
}

void TstOsdBuilders::backgroundWithoutPanelSize()
{
    const panel_data p = wall(1, 1, 1080); // size never set
    const BackgroundPieces::Result result =
        BackgroundPieces::cut(quarters(10, 10, {Qt::red, Qt::red, Qt::red, Qt::red}), p);
    // Without a panel size the stretched size stays invalid and nothing is cut; a null picture
    // also yields no pieces.
    QVERIFY(!result.stretched.isValid());
    QVERIFY(result.pieces.isEmpty());
    QVERIFY(BackgroundPieces::cut(QImage(), wall(1, 1, 1080)).pieces.isEmpty());
}

QTEST_MAIN(TstOsdBuilders)
#include "tst_osdbuilders.moc"
