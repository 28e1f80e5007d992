#include "app/startup.h"

#include "app/globaldata.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

StartupOptions parseStartupOptions(const QStringList& arguments)
{
    StartupOptions options;
    QCommandLineParser parser;
    parser.setApplicationDescription(QCoreApplication::translate(
        "main", "Service and tuning tool for Zozide valve controllers."));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption dataDirOption(
        QStringList{QStringLiteral("data-dir")},
        QCoreApplication::translate("main",
                                    "Folder of network.ini and the settings files (default: "
                                    "csv beside the program). Created when missing."),
        QStringLiteral("DIR"));
    parser.addOption(dataDirOption);

    if (!parser.parse(arguments)) {
        QTextStream(stderr) << parser.errorText() << "\n\n" << parser.helpText();
        options.exitNow = true;
        options.exitCode = 1;
        return options;
    }
    if (parser.isSet(helpOption)) {
        QTextStream(stdout) << parser.helpText();
        options.exitNow = true;
        return options;
    }
    if (parser.isSet(versionOption)) {
        QTextStream(stdout) << QCoreApplication::applicationName() << ' '
                            << QCoreApplication::applicationVersion() << '\n';
        options.exitNow = true;
        return options;
    }
    options.dataDir = parser.value(dataDirOption);
    return options;
}

void applyStartupOptions(const StartupOptions& options, cGlobalData* data)
{
    if (!options.dataDir.isEmpty()) {
        data->dataDir = QDir(options.dataDir).absolutePath() + QLatin1Char('/');
    }
    QDir().mkpath(data->dataDir);
}
