#pragma once

// Helpers of the command-line suites: simulated controllers on a loopback address of the suite's
// own with a "network.ini" listing them, and the tool run in-process with its output captured.

#include "cli/cli.h"
#include "sim/networkini.h"
#include "sim/simulator.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>
#include <memory>

namespace clitest {

/// What one run of the tool gave.
struct CliResult {
    int code = -1;
    QString out;
    QString err;
};

/// Runs `zozide-cli ARGS...` in this process (the simulator answers from the same event loop).
inline CliResult runCli(const QStringList& args)
{
    CliResult result;
    QTextStream out(&result.out);
    QTextStream err(&result.err);
    result.code = cli::run(QStringList{QStringLiteral("zozide-cli")} + args, out, err, false);
    return result;
}

/// N simulated controllers from `firstAddress`, on a free port, and a data folder whose
/// "network.ini" lists them.
class SimFleet {
public:
    using Configure = std::function<void(sim::SimOptions*)>;

    bool start(int count, const QString& firstAddress, const Configure& configure = {})
    {
        if (!dir.isValid()) {
            return false;
        }
        for (int attempt = 0; attempt < 30 && !simulator; ++attempt) {
            sim::SimOptions o;
            o.count = count;
            o.firstAddress = QHostAddress(firstAddress);
            o.port = quint16(3000 + QRandomGenerator::global()->bounded(6900));
            o.seed = 7;
            if (configure) {
                configure(&o);
            }
            auto candidate = std::make_unique<sim::Simulator>(o);
            QString error;
            if (candidate->start(&error)) {
                options = o;
                simulator = std::move(candidate);
            }
        }
        QString error;
        return simulator &&
               sim::writeNetworkIni(dataDir() + QStringLiteral("/network.ini"), options, &error);
    }

    QString dataDir() const { return dir.path(); }
    QString path(const QString& name) const { return dir.filePath(name); }
    /// `--data-dir D` plus short time-outs for a fast suite.
    QStringList common(int timeoutMs = 150, int retries = 2) const
    {
        return {QStringLiteral("--data-dir"), dataDir(),
                QStringLiteral("--timeout"),  QString::number(timeoutMs),
                QStringLiteral("--retries"),  QString::number(retries)};
    }

    QTemporaryDir dir;
    sim::SimOptions options;
    std::unique_ptr<sim::Simulator> simulator;
};

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

/// Files of `dir` with that extension, sorted by name.
inline QStringList filesIn(const QString& dir, const QString& pattern)
{
    QStringList names = QDir(dir).entryList({pattern}, QDir::Files, QDir::Name);
    for (QString& name : names) {
        name = QDir(dir).filePath(name);
    }
    return names;
}

} // namespace clitest
