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
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const bool terminal = isatty(fileno(stdout)) != 0;
    return cli::run(QCoreApplication::arguments(), out, err, terminal);
}
