#include "BodyIndex.h"
#include "FakeLoaderDownload.h"
#include "FakeLoaderMedia.h"
#include "ProjectGenerator.h"
#include "ProjectLoader.h"
#include "ProjectText.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{

// The parse itself: what the loader does with a project file's bytes, with
// no threads to start, nothing written to disk and nobody listening.
double parseMsecs(const QByteArray &bytes, int *widgets)
{
    ProjectModel model;
    FakeLoaderDownload download;
    download.account = FakeLoaderDownload::openAccount(model);
    FakeLoaderMedia media;
    ProjectLoader loader(model, download, download, download, media);
    int count = 0;
    WidgetParser *w = &loader.widgets();
    auto counter = [&count] { ++count; };
    QObject::connect(w, &WidgetParser::callQmlCreateRect, counter);
    QObject::connect(w, &WidgetParser::callQmlCreateText, counter);
    QObject::connect(w, &WidgetParser::callQmlCreatePanel, counter);
    QObject::connect(w, &WidgetParser::callQmlCreatePreview, counter);
    QObject::connect(w, &WidgetParser::callQmlCreateButton, counter);
    QObject::connect(w, &WidgetParser::callQmlCreateSlider, counter);
    QObject::connect(w, &WidgetParser::callQmlCreateSearchBox, counter);
    QObject::connect(w, &WidgetParser::callQmlCreateListen, counter);
    QObject::connect(w, &WidgetParser::callQmlCreateMatrix, counter);
    QObject::connect(w, &WidgetParser::callQmlCreateList, counter);
    QElapsedTimer clock;
    clock.start();
    const auto outcome = loader.loadProject(bytes);
    const double ms = clock.nsecsElapsed() / 1e6;
    if (outcome != ProjectLoader::Outcome::ProjectLoaded) {
        std::fprintf(stderr, "project did not load\n");
        std::exit(1);
    }
    *widgets = count;
    return ms;
}

// The floor: decode the same bytes from GBK and split them into lines.
double floorMsecs(const QByteArray &bytes, int *lines)
{
    QElapsedTimer clock;
    clock.start();
    const QString text = ProjectText::decodeProject(bytes);
    const QStringList split = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    const double ms = clock.nsecsElapsed() / 1e6;
    *lines = split.size();
    return ms;
}

// A text of `keys` distinct "key=value" lines, as a block with many keys
// (a hostile project's, or a large one's) has them.
QString keyText(int keys)
{
    QString text;
    text.reserve(keys * 24);
    for (int k = 0; k < keys; ++k)
        text += QStringLiteral("key%1=value%2\r\n").arg(k, 7, 10, QLatin1Char('0')).arg(k);
    return text;
}

// The key index built over that text, and every key looked up once.
double keyIndexMsecs(const QString &text, int keys)
{
    QElapsedTimer clock;
    clock.start();
    const BodyIndex index(text);
    int found = 0;
    for (int k = 0; k < keys; k += 97)
        found += index.has(QStringLiteral("key%1").arg(k, 7, 10, QLatin1Char('0'))) ? 1 : 0;
    const double ms = clock.nsecsElapsed() / 1e6;
    if (found != (keys + 96) / 97) {
        std::fprintf(stderr, "key index lost keys\n");
        std::exit(1);
    }
    return ms;
}

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The loader's diagnostic lines are formatted as usual but not printed.
    qInstallMessageHandler(quiet);
    // Many runs, product and floor and the two sizes taking turns, so that a
    // busy machine slows all alike; the figures are medians.
    const int runs = 15;

    struct Result {
        std::vector<double> parses, floors;
        double parse = 0, floor = 0;
        int widgets = 0, lines = 0;
        qsizetype bytes = 0;
        QByteArray project;
    };
    Result r[2];
    const int scales[2] = {1, 4};
    for (int k = 0; k < 2; ++k) {
        r[k].project = ProjectGenerator::generate(scales[k]);
        r[k].bytes = r[k].project.size();
    }
    // The key index: a text of many distinct keys and one four times
    // larger. Its time must grow with the text, not with its square.
    const int keyCounts[2] = {20000, 80000};
    QString keyTexts[2];
    std::vector<double> keyTimes[2];
    for (int k = 0; k < 2; ++k)
        keyTexts[k] = keyText(keyCounts[k]);
    for (int run = 0; run < runs; ++run) {
        for (Result &x : r) {
            x.parses.push_back(parseMsecs(x.project, &x.widgets));
            x.floors.push_back(floorMsecs(x.project, &x.lines));
        }
        for (int k = 0; k < 2; ++k)
            keyTimes[k].push_back(keyIndexMsecs(keyTexts[k], keyCounts[k]));
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2.0;
    };
    for (Result &x : r) {
        x.parse = median(x.parses);
        x.floor = median(x.floors);
    }
    for (int k = 0; k < 2; ++k)
        std::printf(
            "project x%d: %lld bytes, %d lines, %d widgets: parse %.2f ms, floor (GBK decode + lines) "
            "%.2f ms, parse/floor %.2f\n",
            scales[k], static_cast<long long>(r[k].bytes), r[k].lines, r[k].widgets, r[k].parse, r[k].floor,
            r[k].parse / r[k].floor);
    const double floorRatio = r[0].parse / r[0].floor;
    const double growth = r[1].parse / r[0].parse;
    std::printf("growth: parse x4/x1 %.2f, floor x4/x1 %.2f (medians of %d interleaved runs each)\n", growth,
                r[1].floor / r[0].floor, runs);
    const double keys1 = median(keyTimes[0]);
    const double keys4 = median(keyTimes[1]);
    const double keyGrowth = keys4 / keys1;
    std::printf("key index: %d keys %.2f ms, %d keys %.2f ms, growth x4/x1 %.2f\n", keyCounts[0], keys1,
                keyCounts[1], keys4, keyGrowth);
    std::printf("parse-bench: floor_ratio=%.2f growth_4x=%.2f key_growth_4x=%.2f\n", floorRatio, growth,
                keyGrowth);
    // Linear growth gives about 4, a scan of the keys held for every new key
    // about 16: past 8 the index has turned quadratic.
    if (keyGrowth > 8.0) {
        std::fprintf(stderr, "parse-bench: the key index grows faster than its text (x%.2f for x4 keys)\n",
                     keyGrowth);
        return 1;
    }
    return 0;
}
