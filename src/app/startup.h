#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QApplication;
class QTranslator;
class cGlobalData;

/// What the command line asks of the program.
struct StartupOptions {
    QString dataDir;      ///< empty: "csv" beside the program, or the user's data folder
    QString language;     ///< "ru", "en", or empty for the saved choice
    bool exitNow = false; ///< --help, --version or a bad command line was handled
    int exitCode = 0;     ///< 0 after --help/--version, 2 after a bad command line
};

/// First look at the command line, before any window system exists: answers --help and
/// --version (printing them) and sets `exitNow`. Options it does not know are left alone here:
/// they may be Qt's own (-platform, -style, ...), which only QApplication can take.
StartupOptions parseEarlyOptions(const QStringList& arguments);

/// The command line after QApplication has removed its own options: every option left must be
/// ours. An unknown option or a bad value prints a message with a hint to --help and ends with
/// exit code 2.
StartupOptions parseStartupOptions(const QStringList& arguments);

/// The whole command-line sequence of the entry point: early look, then the application object
/// (which takes Qt's options from argc/argv), then the strict parse. `app` stays empty when the
/// program is to end at once with the returned `exitCode`. `argc` must outlive the application.
StartupOptions startApplication(int& argc, char** argv, std::unique_ptr<QApplication>* app);

/// The data folder the program uses when none is given: "csv" beside the program when that is
/// usable (a portable copy: it exists and is writable, or the program's folder is writable and
/// is not `installedBinDir`, the folder of an installed program, empty when not installed),
/// otherwise `userDataDir`. Paths end with '/'.
QString chooseDataDir(const QString& programDir, const QString& installedBinDir,
                      const QString& userDataDir);

/// Points the shared data at the chosen data folder and creates the folder when missing.
void applyStartupOptions(const StartupOptions& options, cGlobalData* data);

/// The language of the texts: the command line's, else the saved choice, else Russian.
QString chosenLanguage(const StartupOptions& options);

/// The language the texts are shown in now (set by the entry point once the translation is
/// loaded); before that, the saved choice.
QString activeLanguage();
void setActiveLanguage(const QString& language);

/// Saves the language for the next start ("ru" or "en").
void saveLanguageChoice(const QString& language);

/// Languages the program offers.
QStringList availableLanguages();

/// Folders searched for "language_xx.qm": the program's own folder first (a build or a portable
/// copy), then the installed data folder.
QStringList translationFolders();

/// Loads the translation of `language` from the first of `folders` that has it into
/// `translator`. English is the source text and needs no file. A missing or unreadable file
/// leaves English and gives a warning text (empty on success).
QString loadTranslation(QTranslator* translator, const QString& language,
                        const QStringList& folders);

/// Messages of the start-up that the operator should see: kept until the StatusLog exists.
void addStartupWarning(const QString& message);
QStringList takeStartupWarnings();
