// Draws the program's pictures and icons. Run it to regenerate
// resources/image/: makepictures <output image directory>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>
#include <functional>

namespace
{

// Output root, set once from the first argument in main before any picture is written; save puts
// every relative name under it.
QString outDir;

// Writes one picture under outDir, creating its folders first. The format follows the name's
// suffix, with quality 88 for .jpg names and the library default (-1) for the rest. A failed write
// is only printed to stderr, so the run goes on and main still returns 0.
void save(const QString &name, const QImage &img)
{
    const QString path = outDir + QLatin1Char('/') + name;
    // Needed because names carry subfolders such as img/ and icon/; without it the first picture
    // written into a fresh output directory would fail.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const bool jpg = name.endsWith(QLatin1String(".jpg"));
    if (!img.save(path, nullptr, jpg ? 88 : -1))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

// Premultiplied ARGB cleared to transparent, or RGB32 cleared to black when alpha is off; RGB32
// has no alpha channel, which suits the JPEG pictures.
QImage canvas(int w, int h, bool alpha = true)
{
    QImage img(w, h, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    img.fill(alpha ? Qt::transparent : Qt::black);
    return img;
}

// A w x h picture drawn by paint with antialiasing, transparent where
// nothing is drawn (black without alpha).
QImage drawn(int w, int h, const std::function<void(QPainter &)> &paint, bool alpha = true)
{
    QImage img = canvas(w, h, alpha);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
    // Painting is ended before the image is returned, so every stroke has reached it.
    p.end();
    return img;
}

// A login background: deep blue gradient with soft diagonal light bands and
// a faint grid, like a control-room wall.
QImage loginBackground(int w, int h)
{
    return drawn(
        w, h,
        [w, h](QPainter &p) {
            const QRect all(0, 0, w, h);
            QLinearGradient g(0, 0, w, h);
            g.setColorAt(0, QColor(0x0b, 0x1a, 0x33));
            g.setColorAt(0.55, QColor(0x12, 0x33, 0x5e));
            g.setColorAt(1, QColor(0x07, 0x10, 0x22));
            p.fillRect(all, g);
            p.setPen(QPen(QColor(255, 255, 255, 14), 1));
            // Grid lines every 48 pixels at alpha 14; at 1920 x 1080 that gives 40 vertical lines
            // (x 0 to 1872) and 23 horizontal ones (y 0 to 1056).
            for (int x = 0; x < w; x += 48)
                p.drawLine(x, 0, x, h);
            for (int y = 0; y < h; y += 48)
                p.drawLine(0, y, w, y);
            // Five slanted quadrilaterals: the top edge starts at x0 and is 0.08 w wide, and the
            // band leans left to between x0 - 0.33 w and x0 - 0.25 w at the bottom. For w 1920 and
            // i 0 the top runs 192 to 345.6 and the bottom -441.6 to -288, so the part outside the
            // picture is clipped. Alpha rises by 4 per band, from 10 to 26.
            for (int i = 0; i < 5; ++i) {
                QPainterPath band;
                const qreal x0 = w * (0.1 + 0.2 * i);
                band.moveTo(x0, 0);
                band.lineTo(x0 + w * 0.08, 0);
                band.lineTo(x0 - w * 0.25, h);
                band.lineTo(x0 - w * 0.33, h);
                band.closeSubpath();
                p.fillPath(band, QColor(120, 180, 255, 10 + 4 * i));
            }
            // Centred at half the width and 45 percent of the height with radius 0.45 w, fading
            // from alpha 60 to fully transparent at its edge.
            QRadialGradient glow(w * 0.5, h * 0.45, w * 0.45);
            glow.setColorAt(0, QColor(90, 160, 255, 60));
            glow.setColorAt(1, QColor(90, 160, 255, 0));
            p.fillRect(all, glow);
        },
        false);
}

// A rounded plate with a vertical gradient and a border, saved as name.
struct Plate {
    const char *name;
    int w;
    int h;
    QRgb top;
    QRgb bottom;
    QRgb border;
    int radius;
};

void savePlate(const Plate &plate)
{
    // The gradient runs down the full height. The 2-pixel border is centred on a rect inset by 1,
    // so it spans exactly the image: for 160 x 60 the rect is 1,1,158,58 and the stroke covers x 0
    // to 160.
    save(QString::fromLatin1(plate.name), drawn(plate.w, plate.h, [&plate](QPainter &p) {
             QLinearGradient g(0, 0, 0, plate.h);
             g.setColorAt(0, QColor(plate.top));
             g.setColorAt(1, QColor(plate.bottom));
             p.setBrush(g);
             p.setPen(QPen(QColor(plate.border), 2));
             p.drawRoundedRect(QRectF(1, 1, plate.w - 2, plate.h - 2), plate.radius, plate.radius);
         }));
}

// One ring of the system menu's button, size x size and transparent
// outside it: dashes at radius r (a fraction of half the side), width w, so
// that its turning shows. The outer ring grows by 1.3 while the menu is
// open: at r 0.75 it then still stays inside the button's square and never
// covers the menu's buttons beside it.
QImage menuRing(int size, qreal r, qreal w, QRgb colour, int dashes)
{
    // The radius is taken w / 2 inside half * r so the stroke's outer edge lies at half * r: for
    // size 104, r 0.75 and w 5 it is 52 * 0.75 - 2.5 = 36.5, with the outer edge at 39.
    return drawn(size, size, [=](QPainter &p) {
        const qreal half = size / 2.0;
        const qreal radius = half * r - w / 2;
        const QRectF ring(half - radius, half - radius, 2 * radius, 2 * radius);
        // Flat caps end each dash exactly at its angle, so the gaps keep the size computed below.
        p.setPen(QPen(QColor(colour), w, Qt::SolidLine, Qt::FlatCap));
        p.setBrush(Qt::NoBrush);
        // Angles are in sixteenths of a degree, and each dash fills two thirds of its share. With
        // 6 dashes the share is 960 (60°) and each arc 640 (40°), leaving 20° gaps; with 4 the
        // arcs are 60° and the gaps 30°. dashes must be at least 1, and integer division drops any
        // remainder.
        const int span = 360 * 16 / dashes;
        for (int i = 0; i < dashes; ++i)
            p.drawArc(ring, i * span, span * 2 / 3);
    });
}

// Icon frame: a rounded square, lighter when pressed ("_on").
void iconPair(const QString &base, const std::function<void(QPainter &, bool)> &glyph, int size = 64)
{
    // Writes two files per base, the plain one over a grey-blue frame and the _on one over a
    // bright blue frame; glyph gets the flag so it can pick its pen.
    for (const bool on : {false, true}) {
        const QImage img = drawn(size, size, [&](QPainter &p) {
            p.setPen(Qt::NoPen);
            p.setBrush(on ? QColor(0x2f, 0x8c, 0xff) : QColor(0x2a, 0x36, 0x4a));
            p.drawRoundedRect(QRectF(2, 2, size - 4, size - 4), 12, 12);
            // Scaling after the frame keeps the frame at the real size while glyphs are always
            // drawn on a 64 x 64 grid; at the default size of 64 the scale is 1.
            p.scale(size / 64.0, size / 64.0);
            glyph(p, on);
        });
        // For base icon_cycle this gives icon/icon_cycle.png and icon/icon_cycle_on.png.
        save(QStringLiteral("icon/%1%2.png").arg(base, on ? QStringLiteral("_on") : QString()), img);
    }
}

QPen glyphPen(bool on)
{
    // A 4-pixel pen with round caps and joins: white on the pressed frame, pale blue on the plain
    // one.
    return QPen(on ? Qt::white : QColor(0xd6, 0xe4, 0xf5), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A 64 x 64 page with a folded top-right corner and a coloured badge carrying label, saved as
// icon/<name>.png with no pressed form.
void fileIcon(const QString &name, const QColor &colour, const QString &label)
{
    save(QStringLiteral("icon/%1.png").arg(name), drawn(64, 64, [&](QPainter &p) {
             QPainterPath page;
             // The outline cuts the corner from (40,4) to (54,18); the triangle drawn afterwards
             // fills that cut as the fold, still outlined by the grey pen.
             page.moveTo(12, 4);
             page.lineTo(40, 4);
             page.lineTo(54, 18);
             page.lineTo(54, 60);
             page.lineTo(12, 60);
             page.closeSubpath();
             p.fillPath(page, QColor(0xf4, 0xf6, 0xfa));
             p.setPen(QPen(QColor(0x9a, 0xa5, 0xb5), 2));
             p.drawPath(page);
             p.setBrush(QColor(0xcf, 0xd6, 0xe0));
             p.drawPolygon(QPolygonF({QPointF(40, 4), QPointF(40, 18), QPointF(54, 18)}));
             // The badge has no outline and reaches past the page's left edge (x 8 against the
             // page's 12).
             p.setPen(Qt::NoPen);
             p.setBrush(colour);
             p.drawRoundedRect(QRectF(8, 34, 40, 18), 3, 3);
             p.setPen(Qt::white);
             // When this family is not installed, the font system substitutes another, so the
             // label's look can differ between machines.
             QFont f(QStringLiteral("DejaVu Sans"));
             f.setBold(true);
             f.setPixelSize(11);
             p.setFont(f);
             p.drawText(QRectF(8, 34, 40, 18), Qt::AlignCenter, label);
         }));
}

// Device icon: one rounded square with its glyph, no pressed form.
void deviceIcon(const QString &name, const std::function<void(QPainter &)> &glyph)
{
    // The frame matches iconPair's unpressed one at size 64. The pen and the empty brush are set
    // here, so the glyph functions only add outlines and set no pen themselves.
    save(QStringLiteral("icon/%1.png").arg(name), drawn(64, 64, [&](QPainter &p) {
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(0x2a, 0x36, 0x4a));
             p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
             p.setPen(glyphPen(false));
             p.setBrush(Qt::NoBrush);
             glyph(p);
         }));
}

} // namespace

int main(int argc, char *argv[])
{
    // Created before the argument check; the text drawing in fileIcon needs the font setup that a
    // QGuiApplication provides.
    QGuiApplication app(argc, argv);
    // Without an output directory nothing is written and the exit code is 2.
    if (argc < 2) {
        std::fprintf(stderr, "usage: makepictures <image directory>\n");
        return 2;
    }
    // Decoded with the local 8-bit encoding, the form in which the system hands over arguments.
    outDir = QString::fromLocal8Bit(argv[1]);

    // The same background at a 16:9 and a 4:3 size.
    save(QStringLiteral("img/bk3.jpg"), loginBackground(1920, 1080));
    save(QStringLiteral("img/bk4_3.jpg"), loginBackground(1600, 1200));

    // Default preview: a dark tile with a camera outline, shown until a
    // stream arrives.
    save(QStringLiteral("img/block.jpg"),
         drawn(
             640, 360,
             [](QPainter &p) {
                 // An opaque vertical gradient, then outlined shapes: a rounded box, a trapezoid
                 // to its right and a circle at the box's centre.
                 QLinearGradient g(0, 0, 0, 360);
                 g.setColorAt(0, QColor(0x26, 0x2b, 0x33));
                 g.setColorAt(1, QColor(0x15, 0x18, 0x1d));
                 p.fillRect(QRect(0, 0, 640, 360), g);
                 p.setPen(QPen(QColor(0x55, 0x60, 0x70), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                 p.setBrush(Qt::NoBrush);
                 p.drawRoundedRect(QRectF(250, 140, 100, 80), 10, 10);
                 p.drawPolygon(
                     QPolygonF({QPointF(350, 165), QPointF(395, 145), QPointF(395, 215), QPointF(350, 195)}));
                 p.drawEllipse(QPointF(300, 180), 18, 18);
             },
             false));

    // Each row gives the name, the width and height, the gradient's top and bottom colours, the
    // border colour and the corner radius.
    const Plate plates[] = {
        {"img/bk1.png", 800, 520, 0x273346, 0x1a2230, 0x4a6a94, 14},
        {"img/Black_Button_ON1.png", 160, 60, 0x3ea65a, 0x24743a, 0x9ce6ae, 10},
        {"img/Black_Button_OFF1.png", 160, 60, 0x3a3f48, 0x1e2228, 0x606874, 10},
        {"img/panel1.png", 240, 160, 0x2c3a50, 0x1c2636, 0x5278a8, 10},
    };
    for (const Plate &plate : plates)
        savePlate(plate);

    // The system menu's button: a disc with three lines under two rings
    // that turn one each way.
    save(QStringLiteral("img/t11.png"), menuRing(104, 0.75, 5, 0xff71f4f8, 6));
    // Inner ring, also 104 x 104 so both rings share a centre: radius 52 * 0.56 - 2 = 27.12, with
    // four dashes against the outer ring's six.
    save(QStringLiteral("img/t12.png"), menuRing(104, 0.56, 4, 0xff58c7ee, 4));
    // A disc of radius 22 at the centre of the same 104 square, with three 20-pixel lines at y 45,
    // 52 and 59.
    save(QStringLiteral("img/t131.png"), drawn(104, 104, [](QPainter &p) {
             p.setPen(QPen(QColor(0x58, 0xc7, 0xee), 2));
             p.setBrush(QColor(0x1f, 0x6f, 0xd6, 200));
             p.drawEllipse(QPointF(52, 52), 22, 22);
             p.setPen(QPen(QColor(0xe0, 0xf4, 0xff), 3, Qt::SolidLine, Qt::RoundCap));
             for (int i = -1; i <= 1; ++i)
                 p.drawLine(QPointF(42, 52 + 7 * i), QPointF(62, 52 + 7 * i));
         }));

    // A 32 x 32 downward triangle with its tip at (16,22).
    save(QStringLiteral("img/arrowdown.png"), drawn(32, 32, [](QPainter &p) {
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(0xe0, 0xe8, 0xf4));
             p.drawPolygon(QPolygonF({QPointF(7, 11), QPointF(25, 11), QPointF(16, 22)}));
         }));

    // A 96 x 96 amber triangle with a dark rounded bar and a dot inside it.
    save(QStringLiteral("icon/timeout.png"), drawn(96, 96, [](QPainter &p) {
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(0xf5, 0xa6, 0x23));
             p.drawPolygon(QPolygonF({QPointF(48, 6), QPointF(92, 88), QPointF(4, 88)}));
             p.setBrush(QColor(0x20, 0x20, 0x20));
             p.drawRoundedRect(QRectF(43, 32, 10, 34), 4, 4);
             p.drawEllipse(QPointF(48, 76), 6, 6);
         }));

    iconPair(QStringLiteral("icon_cycle"), [](QPainter &p, bool on) {
        p.setPen(glyphPen(on));
        // The arc starts at the 30° mark and runs 280°, leaving an 80° gap; its start lies near
        // (46,24), where the two lines below form a head.
        p.drawArc(QRectF(16, 16, 32, 32), 30 * 16, 280 * 16);
        p.drawLine(QPointF(44, 12), QPointF(46, 22));
        p.drawLine(QPointF(46, 22), QPointF(36, 22));
    });
    iconPair(QStringLiteral("icon_edit"), [](QPainter &p, bool on) {
        p.setPen(glyphPen(on));
        p.drawLine(QPointF(18, 46), QPointF(42, 22));
        p.drawLine(QPointF(42, 22), QPointF(48, 28));
        p.drawLine(QPointF(48, 28), QPointF(24, 52));
        p.drawLine(QPointF(24, 52), QPointF(16, 54));
        p.drawLine(QPointF(16, 54), QPointF(18, 46));
    });
    iconPair(QStringLiteral("icon_del"), [](QPainter &p, bool on) {
        p.setPen(glyphPen(on));
        p.drawLine(QPointF(18, 20), QPointF(46, 20));
        p.drawLine(QPointF(27, 14), QPointF(37, 14));
        p.drawRect(QRectF(22, 24, 20, 26));
        p.drawLine(QPointF(29, 30), QPointF(29, 44));
        p.drawLine(QPointF(35, 30), QPointF(35, 44));
    });
    iconPair(QStringLiteral("icon_save"), [](QPainter &p, bool on) {
        p.setPen(glyphPen(on));
        p.drawRoundedRect(QRectF(16, 16, 32, 32), 3, 3);
        p.drawRect(QRectF(24, 16, 16, 10));
        p.drawRect(QRectF(22, 34, 20, 14));
    });
    iconPair(QStringLiteral("icon_crop"), [](QPainter &p, bool on) {
        p.setPen(glyphPen(on));
        p.drawPolyline(QPolygonF({QPointF(22, 12), QPointF(22, 42), QPointF(52, 42)}));
        p.drawPolyline(QPolygonF({QPointF(12, 22), QPointF(42, 22), QPointF(42, 52)}));
    });
    iconPair(QStringLiteral("icon_info"), [](QPainter &p, bool on) {
        p.setPen(glyphPen(on));
        p.drawEllipse(QPointF(32, 32), 18, 18);
        p.drawLine(QPointF(32, 29), QPointF(32, 42));
        p.drawPoint(QPointF(32, 22));
    });
    iconPair(QStringLiteral("icon_kvm"), [](QPainter &p, bool on) {
        p.setPen(glyphPen(on));
        p.drawRoundedRect(QRectF(12, 24, 40, 20), 3, 3);
        for (int x = 18; x <= 46; x += 7)
            p.drawPoint(QPointF(x, 31));
        p.drawLine(QPointF(22, 38), QPointF(42, 38));
    });
    iconPair(QStringLiteral("icon_line"), [](QPainter &p, bool on) {
        p.setPen(glyphPen(on));
        p.drawLine(QPointF(16, 48), QPointF(48, 16));
    });
    iconPair(QStringLiteral("icon_osd"), [](QPainter &p, bool on) {
        p.setPen(glyphPen(on));
        p.drawRect(QRectF(12, 16, 40, 32));
        p.drawLine(QPointF(18, 40), QPointF(46, 40));
        p.drawLine(QPointF(22, 24), QPointF(42, 24));
        p.drawLine(QPointF(32, 24), QPointF(32, 34));
    });
    iconPair(QStringLiteral("icon_pen"), [](QPainter &p, bool on) {
        p.setPen(glyphPen(on));
        QPainterPath s;
        s.moveTo(14, 44);
        s.cubicTo(24, 20, 34, 56, 50, 22);
        p.drawPath(s);
    });
    iconPair(QStringLiteral("icon_rect"), [](QPainter &p, bool on) {
        p.setPen(glyphPen(on));
        p.drawRect(QRectF(16, 20, 32, 24));
    });

    // Each glyph is drawn with the pen and empty brush that deviceIcon sets.
    deviceIcon(QStringLiteral("icon_camera"), [](QPainter &p) {
        p.drawRoundedRect(QRectF(10, 22, 32, 22), 3, 3);
        p.drawPolygon(QPolygonF({QPointF(42, 30), QPointF(54, 24), QPointF(54, 42), QPointF(42, 36)}));
    });
    deviceIcon(QStringLiteral("icon_DVD"), [](QPainter &p) {
        p.drawEllipse(QPointF(32, 32), 20, 20);
        p.drawEllipse(QPointF(32, 32), 5, 5);
    });
    deviceIcon(QStringLiteral("icon_switch"), [](QPainter &p) {
        p.drawArc(QRectF(14, 16, 36, 36), 120 * 16, 300 * 16);
        p.drawLine(QPointF(32, 10), QPointF(32, 32));
    });
    deviceIcon(QStringLiteral("icon_terminal"), [](QPainter &p) {
        p.drawRoundedRect(QRectF(10, 14, 44, 28), 3, 3);
        p.drawEllipse(QPointF(32, 28), 6, 6);
        p.drawLine(QPointF(24, 50), QPointF(40, 50));
        p.drawLine(QPointF(32, 42), QPointF(32, 50));
    });
    deviceIcon(QStringLiteral("icon_TVbox"), [](QPainter &p) {
        p.drawRoundedRect(QRectF(10, 26, 44, 18), 3, 3);
        p.drawPoint(QPointF(18, 35));
        p.drawLine(QPointF(28, 35), QPointF(46, 35));
        p.drawLine(QPointF(24, 16), QPointF(32, 26));
        p.drawLine(QPointF(40, 16), QPointF(32, 26));
    });
    deviceIcon(QStringLiteral("icon_audio"), [](QPainter &p) {
        p.drawPolygon(QPolygonF({QPointF(12, 26), QPointF(22, 26), QPointF(32, 16), QPointF(32, 48),
                                 QPointF(22, 38), QPointF(12, 38)}));
        p.drawArc(QRectF(30, 22, 14, 20), -60 * 16, 120 * 16);
        p.drawArc(QRectF(30, 14, 22, 36), -60 * 16, 120 * 16);
    });
    deviceIcon(QStringLiteral("icon_board"), [](QPainter &p) {
        p.drawRect(QRectF(10, 12, 44, 30));
        p.drawLine(QPointF(32, 42), QPointF(24, 54));
        p.drawLine(QPointF(32, 42), QPointF(40, 54));
        p.drawLine(QPointF(18, 22), QPointF(38, 22));
        p.drawLine(QPointF(18, 30), QPointF(30, 30));
    });

    // One file per call, each with its own badge colour and three-letter label.
    fileIcon(QStringLiteral("file_exe"), QColor(0x55, 0x5f, 0x6e), QStringLiteral("EXE"));
    fileIcon(QStringLiteral("file_info"), QColor(0x2f, 0x8c, 0xff), QStringLiteral("TXT"));
    fileIcon(QStringLiteral("file_pic"), QColor(0x2e, 0xa0, 0x5a), QStringLiteral("IMG"));
    fileIcon(QStringLiteral("file_ppt"), QColor(0xe0, 0x6a, 0x2b), QStringLiteral("PPT"));
    fileIcon(QStringLiteral("file_video"), QColor(0x9b, 0x4d, 0xd6), QStringLiteral("VID"));
    fileIcon(QStringLiteral("file_web"), QColor(0x1a, 0xa3, 0xb8), QStringLiteral("WEB"));
    // Returns 0 even when some writes failed, since save only prints them.
    return 0;
}
