/*
 * Reads the command line in two passes around the creation of the application object, then picks
 * the data folder and the language and loads the translation file. startApplication runs
 * parseEarlyOptions under a temporary QCoreApplication, so --help and --version work without a
 * display. It then builds QApplication, which strips Qt's own options, and runs the strict
 * parseStartupOptions on what is left. Both passes build the same Parser and share checkValues, so
 * they accept the same options. Warnings raised before a log exists wait in a function-local list
 * until takeStartupWarnings empties it, and the active language sits in a function-local string
 * that setActiveLanguage fills.
 */
#include "app/startup.h"

#include "app/globaldata.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTextStream>
#include <QTranslator>

namespace {

// Key under which saveLanguageChoice writes and chosenLanguage reads the language. Both use a
// default-constructed QSettings, so the store follows the organisation and application names set
// on the application object.
const char* const kLanguageKey = "language";

/// The program's options on one parser. Single-dash words are taken whole ("-style" is one
/// option, not -s -t -y -l -e), as Qt itself reads them.
struct Parser {
    QCommandLineParser parser;
    // Initialised in the constructor from parser, which is declared first and so already exists
    // when addHelpOption runs. Moving parser below these members would call into an object not yet
    // constructed.
    QCommandLineOption help;
    QCommandLineOption version;
    QCommandLineOption dataDir{
        QStringList{QStringLiteral("data-dir")},
        QCoreApplication::translate("main",
                                    "Folder of network.ini and the settings files (default: csv "
                                    "beside the program when writable, else the user's data "
                                    "folder). Created when missing."),
        QStringLiteral("DIR")};
    QCommandLineOption language{
        QStringList{QStringLiteral("language")},
        QCoreApplication::translate("main",
                                    "Language of the texts: ru or en (default: the choice saved "
                                    "on the About page, else ru)."),
        QStringLiteral("LANG")};

    // Registers help, version and the two value options on one parser, so both passes see
    // identical definitions.
    Parser()
        : help(parser.addHelpOption())
        , version(parser.addVersionOption())
    {
        parser.setApplicationDescription(QCoreApplication::translate(
            "main", "Service and tuning tool for Zozide valve controllers.\n"
                    "Qt's own options (-platform, -style, -geometry, "
                    "-reverse, ...) are accepted as well."));
        // With this mode "-data-dir x" works like "--data-dir x", and Qt's single-dash options
        // such as -style arrive as one unknown name instead of a cluster of letters.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOption(dataDir);
        parser.addOption(language);
    }
};

// Prints "name: message" and a hint to --help on stderr, and returns options that end the program
// with exit code 2.
StartupOptions usageError(const QString& message)
{
    StartupOptions options;
    QTextStream(stderr) << QCoreApplication::applicationName() << ": " << message << '\n'
                        << QCoreApplication::translate("main", "Try '%1 --help'.")
                               .arg(QCoreApplication::applicationName())
                        << '\n';
    options.exitNow = true;
    options.exitCode = 2;
    return options;
}

/// The values of our options, checked.
StartupOptions checkValues(const Parser& p)
{
    StartupOptions options;
    options.dataDir = p.parser.value(p.dataDir);
    // An explicit empty value (--data-dir "") is an error, while an absent option leaves dataDir
    // empty, which means the default folder.
    if (p.parser.isSet(p.dataDir) && options.dataDir.isEmpty()) {
        return usageError(QCoreApplication::translate("main", "The data folder is empty."));
    }
    options.language = p.parser.value(p.language);
    // For example, "--language de" stops with "Unknown language 'de' (use ru or en)". An absent
    // option leaves language empty, and chosenLanguage then falls back to the saved choice.
    if (p.parser.isSet(p.language) && !availableLanguages().contains(options.language)) {
        return usageError(
            QCoreApplication::translate("main", "Unknown language '%1' (use %2).")
                .arg(options.language, availableLanguages().join(QStringLiteral(" or "))));
    }
    return options;
}

// Function-local static, so the list is built on first use whatever the order of static
// initialisation.
QStringList& pendingWarnings()
{
    static QStringList warnings;
    return warnings;
}

QString withSlash(const QString& path)
{
    // "a" becomes "a/", "a/" stays as it is, and an empty path becomes "/".
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

/// The installed data of the program: "share/zozide-settings" beside its "bin" folder.
QString installedDataDir()
{
    // The ".." is not resolved here; translationFolders cleans the path with QDir::cleanPath.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../share/zozide-settings");
}

} // namespace

StartupOptions parseEarlyOptions(const QStringList& arguments)
{
    StartupOptions options;
    Parser p;
    // Unknown options may be Qt's and are judged after QApplication; a fault in our own options
    // (a missing value) is reported now, without a display.
    const bool parsed = p.parser.parse(arguments);
    // Help wins over version when both are given.
    if (p.parser.isSet(p.help)) {
        QTextStream(stdout) << p.parser.helpText();
        options.exitNow = true;
    } else if (p.parser.isSet(p.version)) {
        QTextStream(stdout) << QCoreApplication::applicationName() << ' '
                            << QCoreApplication::applicationVersion() << '\n';
        options.exitNow = true;
    } else if (!parsed && p.parser.unknownOptionNames().isEmpty()) {
        return usageError(p.parser.errorText());
    } else if (const StartupOptions values = checkValues(p); values.exitNow) {
        return values;
    }
    return options;
}

StartupOptions parseStartupOptions(const QStringList& arguments)
{
    Parser p;
    // Qt has taken its own options by now, so any unknown option left fails here with exit code 2.
    if (!p.parser.parse(arguments)) {
        return usageError(p.parser.errorText());
    }
    if (p.parser.isSet(p.help) || p.parser.isSet(p.version)) {
        // Normally answered by the early look; kept so that this parse alone is complete.
        return parseEarlyOptions(arguments);
    }
    return checkValues(p);
}

StartupOptions startApplication(int& argc, char** argv, std::unique_ptr<QApplication>* app)
{
    StartupOptions options;
    {
        // No window system yet: --help and --version must work without a display.
        QCoreApplication commandLine(argc, argv);
        options = parseEarlyOptions(QCoreApplication::arguments());
    }
    if (options.exitNow) {
        return options;
    }
    // QApplication removes the options it takes from argc/argv; what remains must be ours.
    auto application = std::make_unique<QApplication>(argc, argv);
    options = parseStartupOptions(QCoreApplication::arguments());
    // When the strict parse ends the program, the QApplication is destroyed with the local pointer
    // and `app` stays empty.
    if (!options.exitNow) {
        *app = std::move(application);
    }
    return options;
}

QString chooseDataDir(const QString& programDir, const QString& installedBinDir,
                      const QString& userDataDir)
{
    // Example: programDir "/x/bin" gives "/x/bin/csv/". An existing, writable csv folder is taken
    // at once.
    const QString beside = withSlash(programDir) + QStringLiteral("csv/");
    const QFileInfo besideInfo(beside);
    if (besideInfo.isDir() && besideInfo.isWritable()) {
        return beside;
    }
    const QFileInfo programInfo(programDir);
    const bool installed = !installedBinDir.isEmpty() && QDir(programDir).canonicalPath() ==
                                                             QDir(installedBinDir).canonicalPath();
    // A csv folder that does not exist yet is still chosen when the program folder is writable and
    // is not the installed bin folder; applyStartupOptions then creates it. An existing but
    // read-only csv folder falls through to the user's folder.
    if (!besideInfo.exists() && !installed && programInfo.isDir() && programInfo.isWritable()) {
        return beside;
    }
    return withSlash(userDataDir);
}

void applyStartupOptions(const StartupOptions& options, cGlobalData* data)
{
    if (!options.dataDir.isEmpty()) {
        data->dataDir = withSlash(QDir(options.dataDir).absolutePath());
    } else {
        // An installed program (its data folder sits beside its bin folder) never writes there.
        const QString program = QCoreApplication::applicationDirPath();
        // An install is recognised by the existing share folder. The program folder is then passed
        // as installedBinDir, so chooseDataDir's path comparison matches.
        const bool installed = QFileInfo::exists(installedDataDir());
        data->dataDir =
            chooseDataDir(program, installed ? program : QString(),
                          QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    }
    // mkpath also succeeds when the folder already exists. A failure only adds a warning, and
    // start-up goes on.
    if (!QDir().mkpath(data->dataDir)) {
        addStartupWarning(QCoreApplication::translate("main", "Cannot create the data folder %1")
                              .arg(QDir::toNativeSeparators(data->dataDir)));
    }
}

QStringList availableLanguages()
{
    return {QStringLiteral("ru"), QStringLiteral("en")};
}

QString chosenLanguage(const StartupOptions& options)
{
    if (availableLanguages().contains(options.language)) {
        return options.language;
    }
    // A missing key reads as an empty string, which is not in the list, so the result is "ru".
    const QString saved = QSettings().value(QLatin1String(kLanguageKey)).toString();
    return availableLanguages().contains(saved) ? saved : QStringLiteral("ru");
}

namespace {
QString& activeLanguageStore()
{
    static QString language;
    return language;
}
} // namespace

QString activeLanguage()
{
    const QString& language = activeLanguageStore();
    // While the store is empty, each call reads the saved choice again.
    return language.isEmpty() ? chosenLanguage(StartupOptions()) : language;
}

void setActiveLanguage(const QString& language)
{
    activeLanguageStore() = language;
}

void saveLanguageChoice(const QString& language)
{
    // Values outside availableLanguages are dropped without a message.
    if (availableLanguages().contains(language)) {
        QSettings().setValue(QLatin1String(kLanguageKey), language);
    }
}

QStringList translationFolders()
{
    return {QCoreApplication::applicationDirPath(),
            QDir::cleanPath(installedDataDir() + QStringLiteral("/translations"))};
}

QString loadTranslation(QTranslator* translator, const QString& language,
                        const QStringList& folders)
{
    // English needs no file: the translator is left empty and the empty text means success.
    if (language == QLatin1String("en")) {
        return QString();
    }
    const QString base = QStringLiteral("language_") + language;
    for (const QString& folder : folders) {
        // The existence check comes first, and a file that exists but fails to load moves the
        // search on to the next folder.
        if (QFileInfo::exists(folder + QLatin1Char('/') + base + QStringLiteral(".qm")) &&
            translator->load(base, folder)) {
            return QString();
        }
    }
    return QCoreApplication::translate("main",
                                       "Translation %1 not found or unreadable in %2; the texts "
                                       "stay English")
        .arg(base + QStringLiteral(".qm"), folders.join(QStringLiteral(", ")));
}

void addStartupWarning(const QString& message)
{
    pendingWarnings().append(message);
}

QStringList takeStartupWarnings()
{
    QStringList warnings;
    // The swap leaves the store empty, so each warning is handed out only once.
    warnings.swap(pendingWarnings());
    return warnings;
}
