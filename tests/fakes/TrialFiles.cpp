/*
 * Builds the trial's two files in memory and writes them to a folder. picture draws one 48-pixel
 * PNG for an entry of the Symbols table, and pack joins all of them in table order, each behind a
 * length prefix. project rewrites the sample's text around the account, the moved signal and the
 * list of picture names. write reads and checks the sample, makes the folder and then writes the
 * project and the pack, stopping at the first failure.
 */
#include "TrialFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtEndian>

#include <cstdio>

namespace
{
// Width and height of every picture in pixels; the coordinates in drawSymbol assume this 48-pixel
// square.
constexpr int Side = 48;

// One picture's file name and background colour; the table's order is both the order pictureNames
// lists and the order of the pack.
struct Symbol {
    const char *name;
    QColor colour;
};

// A name here with no branch in drawSymbol still gets a picture, but only its coloured square.
const Symbol Symbols[] = {
    {"main_menu_user.png", QColor(0x3a, 0x8d, 0xff)},  {"main_menu_min.png", QColor(0xe8, 0xb9, 0x1e)},
    {"main_menu_exit.png", QColor(0xe0, 0x3c, 0x3c)},  {"toolbar_scene.png", QColor(0x2f, 0xb3, 0x5a)},
    {"toolbar_cutline.png", QColor(0x1f, 0xb8, 0xc4)}, {"toolbar_preset.png", QColor(0xf0, 0x7d, 0x1a)},
    {"toolbar_publish.png", QColor(0xc0, 0x4c, 0xd8)}, {"toolbar_subtitle.png", QColor(0x8a, 0x8f, 0x9c)},
    {"toolbar_refresh.png", QColor(0x7c, 0xc8, 0x3e)}, {"toolbar_clear.png", QColor(0xd6, 0x4f, 0x86)},
};

// The white symbol of each picture on its coloured rounded square.
void drawSymbol(QPainter &p, const QString &name)
{
    // The brush is cleared so that shapes stay outlines unless a branch sets it, as the user
    // symbol does for its filled head and shoulders.
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (name == QLatin1String("main_menu_user.png")) {
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(24, 17), 7, 7);
        // Qt angles are in sixteenths of a degree, counterclockwise from three o'clock, so 0 to
        // 180*16 is the upper half of the ellipse: the shoulders.
        p.drawChord(QRectF(10, 28, 28, 24), 0, 180 * 16);
    } else if (name == QLatin1String("main_menu_min.png")) {
        p.drawLine(12, 34, 36, 34);
    } else if (name == QLatin1String("main_menu_exit.png")) {
        // Starting at 120 degrees and sweeping 300 ends at 60 degrees, leaving a 60-degree gap at
        // the top that the vertical line at x = 24 passes through.
        p.drawArc(QRectF(12, 13, 24, 24), 120 * 16, 300 * 16);
        p.drawLine(24, 9, 24, 24);
    } else if (name == QLatin1String("toolbar_scene.png")) {
        p.drawRect(QRectF(10, 16, 22, 18));
        p.drawLine(16, 11, 38, 11);
        p.drawLine(38, 11, 38, 28);
    } else if (name == QLatin1String("toolbar_cutline.png")) {
        p.drawRect(QRectF(10, 10, 28, 28));
        p.drawLine(24, 10, 24, 38);
        p.drawLine(10, 24, 38, 24);
    } else if (name == QLatin1String("toolbar_preset.png")) {
        p.drawLine(14, 34, 34, 14);
        p.drawLine(12, 36, 15, 36);
        p.drawLine(30, 12, 36, 18);
    } else if (name == QLatin1String("toolbar_publish.png")) {
        p.drawLine(24, 38, 24, 12);
        p.drawLine(14, 22, 24, 12);
        p.drawLine(34, 22, 24, 12);
    } else if (name == QLatin1String("toolbar_subtitle.png")) {
        p.drawLine(12, 14, 36, 14);
        p.drawLine(24, 14, 24, 26);
        p.drawLine(12, 34, 36, 34);
    } else if (name == QLatin1String("toolbar_refresh.png")) {
        // The arrow head is filled with fillPath because the brush is still NoBrush here; the
        // arc's open end near the head is at 60 degrees.
        p.drawArc(QRectF(12, 12, 24, 24), 60 * 16, 270 * 16);
        QPainterPath head;
        head.moveTo(26, 8);
        head.lineTo(34, 14);
        head.lineTo(25, 18);
        head.closeSubpath();
        p.fillPath(head, Qt::white);
    } else if (name == QLatin1String("toolbar_clear.png")) {
        p.drawLine(14, 14, 34, 34);
        p.drawLine(34, 14, 14, 34);
    }
}

// True only if the file opens and every byte is written; a short write counts as failure and
// prints the path.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
        return true;
    std::fprintf(stderr, "kova_trial_files: cannot write %s\n", qPrintable(path));
    return false;
}
} // namespace

QStringList TrialFiles::pictureNames()
{
    QStringList names;
    for (const Symbol &s : Symbols)
        names.append(QLatin1String(s.name));
    return names;
}

// Exact, case-sensitive match against the table; any other name returns an empty array.
QByteArray TrialFiles::picture(const QString &name)
{
    for (const Symbol &s : Symbols) {
        if (name != QLatin1String(s.name))
            continue;
        QImage image(Side, Side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(s.colour);
        // The square is inset 1 pixel on each side (46 by 46 at 1,1) with 8-pixel corner radii, so
        // the antialiased edge stays inside the image.
        p.drawRoundedRect(QRectF(1, 1, Side - 2, Side - 2), 8, 8);
        drawSymbol(p, name);
        // Painting must end before the image is saved, or the PNG may not hold the last strokes.
        p.end();
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return png;
    }
    return QByteArray();
}

QByteArray TrialFiles::pack()
{
    QByteArray bytes;
    for (const QString &name : pictureNames()) {
        const QByteArray png = picture(name);
        char length[4];
        // A 1,234-byte PNG, for example, gets the prefix bytes D2 04 00 00.
        qToLittleEndian(quint32(png.size()), length);
        bytes.append(length, 4).append(png);
    }
    return bytes;
}

QByteArray TrialFiles::project(const QByteArray &sample)
{
    QByteArray text = sample;
    // Line ends go to LF first so that the final LF to CR LF replace does not turn the sample's CR
    // LF into CR CR LF.
    text.replace("\r\n", "\n");
    // Replaces every occurrence of the sample signal, not just the first.
    text.replace(sampleSignal, trialSignal);
    QByteArray out = QByteArray("User{\nName=") + user + "\nPassword=" + password + "\nPageList=1|2|3\n}\n";
    out.append(text);
    // Keeps the PicFiles block on a line of its own when the sample does not end in a line feed.
    if (!out.endsWith('\n'))
        out.append('\n');
    // Each name ends with a bar, the last one too, e.g. "...|toolbar_clear.png|".
    out.append("PicFiles{\n" + pictureNames().join(QLatin1Char('|')).toLatin1() + "|\n}\n");
    out.replace("\n", "\r\n");
    return out;
}

bool TrialFiles::write(const QString &sampleFile, const QString &dir)
{
    QFile file(sampleFile);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "kova_trial_files: cannot read %s\n", qPrintable(sampleFile));
        return false;
    }
    const QByteArray sample = file.readAll();
    // Checked before the folder is made, so a sample without the signal leaves nothing behind.
    if (!sample.contains(sampleSignal)) {
        std::fprintf(stderr, "kova_trial_files: the sample has no signal %s\n", sampleSignal);
        return false;
    }
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "kova_trial_files: cannot make %s\n", qPrintable(dir));
        return false;
    }
    // The && stops at the first failure: if config_host.cfg cannot be written, pic.dat is not
    // tried.
    return writeFile(dir + QStringLiteral("/config_host.cfg"), project(sample)) &&
           writeFile(dir + QStringLiteral("/pic.dat"), pack());
}
