// zozide-sim: simulated Zozide controllers for the Zozide Settings tool (see README.md here).

#include "sim/networkini.h"
#include "sim/simoptions.h"
#include "sim/simulator.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zozide-sim"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.21"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    sim::SimOptions options;
    QString message;
    // Help and version print their text and exit 0, and a bad argument exits 2. The simulator is
    // only built for Ok.
    switch (sim::parseSimArguments(QCoreApplication::arguments(), &options, &message)) {
    case sim::ParseResult::Help:
    case sim::ParseResult::Version:
        out << message << '\n';
        return 0;
    case sim::ParseResult::Error:
        err << "zozide-sim: " << message << "\nTry zozide-sim --help.\n";
        return 2;
    case sim::ParseResult::Ok:
        break;
    }

    sim::Simulator simulator(options);
    QString error;
    // A failed start exits 1 before network.ini is written or the event loop runs. Warnings reach
    // stderr only after a successful start.
    if (!simulator.start(&error)) {
        err << "zozide-sim: " << error << '\n';
        return 1;
    }
    for (const QString& warning : simulator.warnings()) {
        err << "zozide-sim: " << warning << '\n';
    }
    // network.ini is written only when a path was given, and only after the simulator has started;
    // a write failure also exits 1.
    if (!options.networkIniPath.isEmpty() &&
        !sim::writeNetworkIni(options.networkIniPath, options, &error)) {
        err << "zozide-sim: " << error << '\n';
        return 1;
    }

    // The banner shows the first address and, for more than one controller, the last one, because
    // controllers are numbered 0 to count-1.
    out << "zozide-sim: " << options.count << (options.count == 1 ? " controller" : " controllers")
        << " on " << options.addressOf(0).toString();
    if (options.count > 1) {
        out << ".." << options.addressOf(options.count - 1).toString();
    }
    out << " port " << options.port << ", seed " << options.seed;
    if (!options.networkIniPath.isEmpty()) {
        out << ", network.ini written to " << options.networkIniPath;
    }
    out << "\n";
    out.flush();
    // From here on the controllers answer from the event loop.
    return app.exec();
}
