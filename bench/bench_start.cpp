// Start to window shown, offscreen: from the top of main() (application, translator, shared
// data, font, network list, clients, main window) until the window is exposed. Prints
// "FIGURE start_ms <ms>" and, for information, "FIGURE build_pages_ms <ms>" for the page
// builder that runs one second later.
//
// Run: build-bench/bench/bench_start -platform offscreen <data dir with network.ini>

#include "benchwindow.h"

#include <QElapsedTimer>
#include <QTranslator>
#include <QWindow>

#include <cstdio>

int main(int argc, char* argv[])
{
    QElapsedTimer clock;
    clock.start();
    QApplication app(argc, argv);
    QTranslator translator;
    translator.load(QStringLiteral("language_ru"), QCoreApplication::applicationDirPath());
    QCoreApplication::installTranslator(&translator);
    const QStringList arguments = QCoreApplication::arguments();
    const QString dir = arguments.size() > 1 ? arguments.last() : QStringLiteral(".");

    bench::Tool tool(dir + QLatin1Char('/'));
    tool.window->show();
    while (tool.window->windowHandle() == nullptr || !tool.window->windowHandle()->isExposed()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QCoreApplication::processEvents();
    const double shown = double(clock.nsecsElapsed()) / 1e6;

    QElapsedTimer build;
    build.start();
    tool.window->slot_CreateGraphicsWithoutNet();
    QCoreApplication::processEvents();
    const double built = double(build.nsecsElapsed()) / 1e6;
    std::printf("FIGURE start_ms %.1f\nFIGURE build_pages_ms %.1f\n", shown, built);
    return 0;
}
