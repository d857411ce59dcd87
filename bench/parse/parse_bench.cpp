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
    ProjectLoader loader(model);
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
    for (int run = 0; run < runs; ++run) {
        for (Result &x : r) {
            x.parses.push_back(parseMsecs(x.project, &x.widgets));
            x.floors.push_back(floorMsecs(x.project, &x.lines));
        }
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
    std::printf("parse-bench: floor_ratio=%.2f growth_4x=%.2f\n", floorRatio, growth);
    return 0;
}
