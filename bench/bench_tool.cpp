// The whole tool on one page or tab, talking to the controllers of a network list: the CPU it
// takes over a window, from /proc (all threads). Prints the traffic rates the page set, so the
// bare traffic program can be run with the same, and "FIGURE cpu_percent <value>".
//
// Run: build-bench/bench/bench_tool -platform offscreen <data dir> <page> <seconds>
//      page: "control", or the index of a configuration tab; "count" prints the tab count.

#include "benchwindow.h"
#include "cpuclock.h"

#include <QElapsedTimer>
#include <QEventLoop>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: bench_tool <data dir> control|count|<tab> [seconds]\n");
        return 2;
    }
    const QString page = arguments.at(2);
    const double seconds = arguments.size() > 3 ? arguments.at(3).toDouble() : 30.0;

    bench::Tool tool(arguments.at(1) + QLatin1Char('/'));
    tool.window->resize(1280, 800);
    tool.buildAndShow();
    if (page == QLatin1String("count")) {
        std::printf("%d\n", tool.tabCount());
        return 0;
    }
    tool.showPage(page == QLatin1String("control") ? -1 : page.toInt());
    std::printf("RATES %d %d %d\n", bench::Tool::rate(tool.data->timerAdcPoll),
                bench::Tool::rate(tool.data->timerSettingsPush),
                bench::Tool::rate(tool.data->timerControlTask));

    auto run = [](double s) {
        QEventLoop loop;
        QTimer::singleShot(int(s * 1000), &loop, &QEventLoop::quit);
        loop.exec();
    };
    run(2.0); // settle: first answers, first fits
    const qint64 cpuBefore = bench::ownCpuNanoseconds();
    QElapsedTimer wall;
    wall.start();
    run(seconds);
    const double cpu = double(bench::ownCpuNanoseconds() - cpuBefore);
    std::printf("FIGURE cpu_percent %.3f\n", 100.0 * cpu / double(wall.nsecsElapsed()));
    std::fflush(stdout);
    return 0;
}
