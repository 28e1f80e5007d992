// zozide-cli: fleet work with the controllers of network.ini from the command line.

#include "cli/cli.h"

#include <QCoreApplication>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

extern "C" void onInterrupt(int)
{
    cli::requestStop();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zozide-cli"));
    // Only `watch` runs until it is stopped: it ends its table cleanly on Ctrl+C. Every other
    // verb keeps the default, so Ctrl+C ends it at once.
    if (QCoreApplication::arguments().value(1) == QLatin1String("watch")) {
        std::signal(SIGINT, onInterrupt);
        std::signal(SIGTERM, onInterrupt);
    }
    QTextStream out(stdout);
    QTextStream err(stderr);
    const bool terminal = isatty(fileno(stdout)) != 0;
    return cli::run(QCoreApplication::arguments(), out, err, terminal);
}
