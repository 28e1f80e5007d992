// Network list parsing, the command line of the program (Qt's own options, ours, bad ones), the
// data folder choice and the language.
#include "app/globaldata.h"
#include "app/networklist.h"
#include "app/startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <unistd.h>

// Drives the start-up functions directly, or as child processes for the command line. m_dir is one
// temporary folder shared by the network list and data folder tests. QSettings is cleared at the
// start and end so a saved language never leaks between runs.
class StartupTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // On a failed open, QVERIFY returns only from this helper, not from the calling test.
    // Truncating keeps no lines from an earlier row.
    void writeNetworkIni(const QByteArray& contents)
    {
        QFile file(m_dir.filePath(QStringLiteral("network.ini")));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(contents);
    }

private slots:
    void initTestCase()
    {
        // Test mode makes QStandardPaths give separate test locations, so no real user folders are
        // touched. The organisation and application names pick the settings store that clear()
        // empties.
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("zozide-test"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_startup"));
        QSettings().clear();
    }

    void cleanupTestCase() { QSettings().clear(); }

    void countsLines_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("lines");
        // The first two rows differ only in whether network.ini exists; both must give zero
        // controllers.
        QTest::newRow("no file") << QByteArray() << false << 0 << 0;
        QTest::newRow("empty file") << QByteArray() << true << 0 << 0;
        QByteArray three;
        for (int i = 0; i < 3; ++i) {
            three += "127.0.0.4" + QByteArray::number(i) + "      00:00:00:00:00:0" +
                     QByteArray::number(i) + " 5000\n";
        }
        QTest::newRow("three") << three << true << 3 << 3;
        QByteArray twelve;
        for (int i = 0; i < 12; ++i) {
            twelve += "127.0.0.1\n";
        }
        // The controller count stops at ten, while networkList keeps all twelve lines.
        QTest::newRow("twelve lines give ten") << twelve << true << 10 << 12;
        // "\n\n" is two empty lines, and each one still counts as a controller.
        QTest::newRow("empty lines count too") << QByteArray("\n\n") << true << 2 << 2;
    }

    void countsLines()
    {
        QFETCH(QByteArray, contents);
        QFETCH(bool, exists);
        QFETCH(int, count);
        QFETCH(int, lines);
        // The file is removed first so the "no file" row sees no file even after an earlier row
        // wrote one.
        QFile::remove(m_dir.filePath(QStringLiteral("network.ini")));
        if (exists) {
            writeNetworkIni(contents);
        }
        cGlobalData data;
        // The folder is given with a trailing separator; the doubled slash still names the same
        // folder.
        data.dataDir = m_dir.path() + QStringLiteral("//");
        QCOMPARE(loadNetworkList(&data), count);
        QCOMPARE(data.controllerCount, count);
        QCOMPARE(data.networkList.size(), lines);
    }

    void parsesFixedColumns_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("mac");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("validAddress");
        // The address sits in a fixed 16-character column, padded with spaces, then the MAC and
        // the port follow. The address is compared trimmed, and the MAC ends where the line ends.
        QTest::newRow("padded address") << QStringLiteral("192.168.0.10    00:1A:2B:3C:4D:5E 5000")
                                        << QStringLiteral("192.168.0.10")
                                        << QStringLiteral("00:1A:2B:3C:4D:5E") << 5000 << true;
        QTest::newRow("full-width address")
            << QStringLiteral("192.168.100.200 00:1A:2B:3C:4D:5E 77  trailing text")
            << QStringLiteral("192.168.100.200") << QStringLiteral("00:1A:2B:3C:4D:5E") << 77
            << true;
        // Only four characters are read for the port, so "123456" gives 1234. Text after "77  " in
        // the row above is ignored the same way.
        QTest::newRow("port cut to four digits")
            << QStringLiteral("10.0.0.1        00:1A:2B:3C:4D:5E 123456")
            << QStringLiteral("10.0.0.1") << QStringLiteral("00:1A:2B:3C:4D:5E") << 1234 << true;
        QTest::newRow("short line has no port")
            << QStringLiteral("10.0.0.1        00:1A:2B") << QStringLiteral("10.0.0.1")
            << QStringLiteral("00:1A:2B") << 0 << true;
        QTest::newRow("address only")
            << QStringLiteral("10.0.0.1") << QStringLiteral("10.0.0.1") << QString() << 0 << true;
        // Parsing does not check the address. It is still accepted, and only QHostAddress finds it
        // invalid. A port that is not a number gives 0.
        QTest::newRow("invalid address, port not a number")
            << QStringLiteral("controller-one  00:1A:2B:3C:4D:5E abcd")
            << QStringLiteral("controller-one") << QStringLiteral("00:1A:2B:3C:4D:5E") << 0
            << false;
        QTest::newRow("empty line") << QString() << QString() << QString() << 0 << false;
    }

    void parsesFixedColumns()
    {
        QFETCH(QString, line);
        QFETCH(QString, ip);
        QFETCH(QString, mac);
        QFETCH(int, port);
        QFETCH(bool, validAddress);
        NetworkEntry entry;
        // Parsing succeeds for every row, even the empty line, because only the index can make it
        // fail (see indexOutOfRangeGivesNothing).
        QVERIFY(parseNetworkEntry(0, QStringList{line}, &entry));
        QCOMPARE(entry.ip.trimmed(), ip);
        QCOMPARE(entry.mac, mac);
        QCOMPARE(int(entry.portNumber()), port);
        QCOMPARE(!QHostAddress(entry.ip.trimmed()).isNull(), validAddress);
    }

    void indexOutOfRangeGivesNothing()
    {
        // The entry is filled in beforehand so the test can show a failed parse leaves it
        // untouched.
        NetworkEntry entry{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")};
        // Index 1 past the end of a one-line list and index -1 are both refused.
        QVERIFY(!parseNetworkEntry(1, QStringList{QStringLiteral("10.0.0.1")}, &entry));
        QVERIFY(!parseNetworkEntry(-1, QStringList{QStringLiteral("10.0.0.1")}, &entry));
        QCOMPARE(entry.ip, QStringLiteral("x"));
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("exitNow");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("dataDir");
        const QString program = QStringLiteral("zozide-settings");
        // parseStartupOptions takes a plain list and needs no QApplication. A refused argument
        // gives exitNow with code 2, --version gives exitNow with code 0, and a normal run gives
        // no exit.
        QTest::newRow("no options") << QStringList{program} << false << 0 << QString();
        QTest::newRow("data dir") << QStringList{program, QStringLiteral("--data-dir"),
                                                 QStringLiteral("/tmp/zz")}
                                  << false << 0 << QStringLiteral("/tmp/zz");
        QTest::newRow("version") << QStringList{program, QStringLiteral("--version")} << true << 0
                                 << QString();
        QTest::newRow("unknown option")
            << QStringList{program, QStringLiteral("--bogus")} << true << 2 << QString();
        QTest::newRow("unknown single-dash word")
            << QStringList{program, QStringLiteral("-bogus")} << true << 2 << QString();
        QTest::newRow("data dir without value")
            << QStringList{program, QStringLiteral("--data-dir")} << true << 2 << QString();
        // --language takes only known languages, so "de" is refused like a bad option.
        QTest::newRow("unknown language")
            << QStringList{program, QStringLiteral("--language"), QStringLiteral("de")} << true << 2
            << QString();
    }

    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, exitNow);
        QFETCH(int, exitCode);
        QFETCH(QString, dataDir);
        const StartupOptions options = parseStartupOptions(arguments);
        QCOMPARE(options.exitNow, exitNow);
        QCOMPARE(options.exitCode, exitCode);
        QCOMPARE(options.dataDir, dataDir);
    }

    // The program as started from a shell: Qt's options are taken by QApplication, ours by us,
    // anything else is refused with exit code 2. "display" false runs without any window
    // system (xcb and no DISPLAY), which --help and --version must not need.
    void processCommandLine_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("display");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("expected"); // lines of the probe's output or of stdout
        // The probe prints its key=value results, and the real program is used where --help and
        // --version output must come from the program itself.
        const QString probe = QStringLiteral(ZOZIDE_STARTUP_PROBE);
        const QString real = QStringLiteral(ZOZIDE_PROGRAM);
        // A row's arguments are written as one line and split on spaces; empty parts are dropped.
        auto args = [](const char* line) {
            return QString::fromLatin1(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        };
        // Qt's options and ours are mixed in either order. Expected lists only the lines that must
        // appear, not the whole output.
        QTest::newRow("-platform offscreen with data dir")
            << probe << args("--data-dir /tmp/zz -platform offscreen") << true << 0
            << QStringList{"platform=offscreen", "data-dir=/tmp/zz"};
        QTest::newRow("-style fusion") << probe << args("-style fusion --language en") << true << 0
                                       << QStringList{"style=fusion", "language=en"};
        QTest::newRow("-style=fusion")
            << probe << args("-style=fusion") << true << 0 << QStringList{"style=fusion"};
        QTest::newRow("-reverse") << probe << args("-reverse") << true << 0
                                  << QStringList{"reverse=1"};
        // QApplication must take -qwindowgeometry and its value; reverse=0 shows the probe ran
        // through and the option did not act as -reverse.
        QTest::newRow("-qwindowgeometry") << probe << args("-qwindowgeometry 640x480+10+10") << true
                                          << 0 << QStringList{"reverse=0"};
        // -geometry is X11's spelling: QApplication takes it on xcb only (not offscreen).
        QTest::newRow("-qwindowtitle") << probe << args("-qwindowtitle Test --language ru") << true
                                       << 0 << QStringList{"language=ru"};
        QTest::newRow("unknown option after Qt's")
            << probe << args("-platform offscreen --bogus") << true << 2 << QStringList();
        QTest::newRow("unknown single-dash word")
            << probe << args("-bogus") << true << 2 << QStringList();
        // These run with no display, so the refusal must come before a window system is needed, or
        // the run would fail differently.
        QTest::newRow("bad language without display")
            << probe << args("--language de") << false << 2 << QStringList();
        QTest::newRow("data dir without value, no display")
            << probe << args("--data-dir") << false << 2 << QStringList();
        // Usage names the program by the path it was started with. Qt's -platform is accepted
        // ahead of --help.
        QTest::newRow("--help without display")
            << real << args("-platform offscreen --help") << false << 0
            << QStringList{"Usage: " + real + " [options]"};
        QTest::newRow("-h without display")
            << real << args("-h") << false << 0 << QStringList{"Usage: " + real + " [options]"};
        QTest::newRow("--version without display")
            << real << args("-style fusion --version") << false << 0
            << QStringList{"zozide-settings 1.21"};
        // With no display and no expected output, processCommandLine expects this run to fail. It
        // also checks no version line was printed, so -reverse was not read as -v.
        QTest::newRow("-reverse is not -v")
            << probe << args("-reverse") << false << 0 << QStringList();
        QTest::newRow("real program, unknown option")
            << real << args("--no-such-option") << true << 2 << QStringList();
    }

    void processCommandLine()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(bool, display);
        QFETCH(int, exitCode);
        QFETCH(QStringList, expected);
        // In the table above, only the row "-reverse is not -v" meets this condition.
        if (!display && exitCode == 0 && expected.isEmpty()) {
            // Without a display a started program cannot run: QApplication aborts. That is Qt's
            // own behaviour and shows the option was not taken for --version.
            exitCode = -1;
        }
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Both display variables are removed so xcb finds no display; offscreen needs none, so
        // display rows still run.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"),
                   display ? QStringLiteral("offscreen") : QStringLiteral("xcb"));
        process.setProcessEnvironment(env);
        process.start(program, arguments);
        // A run that hangs for 20 s fails the row, naming the program.
        QVERIFY2(process.waitForFinished(20000), qPrintable(program));
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        const QString err = QString::fromUtf8(process.readAllStandardError());
        // A normal exit code is checked exactly. The -1 case accepts a crash or any non-zero code,
        // as long as no version line appears.
        if (exitCode >= 0) {
            QVERIFY2(process.exitStatus() == QProcess::NormalExit, qPrintable(err));
            QCOMPARE(process.exitCode(), exitCode);
        } else {
            QVERIFY2(process.exitStatus() == QProcess::CrashExit || process.exitCode() != 0,
                     qPrintable(out));
            QVERIFY2(!out.contains(QLatin1String("zozide-settings 1.21")), qPrintable(out));
        }
        // Whole lines are compared, so "style=fusion" cannot match part of a longer line.
        const QStringList lines = out.split(QLatin1Char('\n'));
        for (const QString& line : expected) {
            QVERIFY2(lines.contains(line), qPrintable(line + QStringLiteral(" not in:\n") + out));
        }
        if (exitCode == 2) {
            // A clear message: names the program and points at --help.
            QVERIFY2(err.contains(QLatin1String("zozide-settings: ")), qPrintable(err));
            QVERIFY2(err.contains(QLatin1String("--help")), qPrintable(err));
        }
    }

    void dataFolderChoice_data()
    {
        QTest::addColumn<bool>("besideExists");
        QTest::addColumn<bool>("besideWritable");
        QTest::addColumn<bool>("programWritable");
        QTest::addColumn<bool>("installedFolder");
        QTest::addColumn<bool>("portable");
        // Columns: a csv folder exists beside the program, that csv folder is writable, the
        // program folder is writable, the program folder is the installed folder, and the csv
        // folder is expected. An existing writable csv folder wins even when installed. A missing
        // one is chosen only for a writable program folder that is not installed, and a read-only
        // one never is.
        QTest::newRow("portable copy with csv") << true << true << true << false << true;
        QTest::newRow("csv kept even in the installed folder")
            << true << true << false << true << true;
        QTest::newRow("writable folder, csv not yet made")
            << false << false << true << false << true;
        QTest::newRow("installed folder, never csv there")
            << false << false << true << true << false;
        QTest::newRow("read-only program folder") << false << false << false << false << false;
        QTest::newRow("read-only csv") << true << false << true << false << false;
    }

    void dataFolderChoice()
    {
        QFETCH(bool, besideExists);
        QFETCH(bool, besideWritable);
        QFETCH(bool, programWritable);
        QFETCH(bool, installedFolder);
        QFETCH(bool, portable);
        // Root passes permission checks, so only the rows that rely on read-only folders are
        // skipped.
        if (::geteuid() == 0 && ((besideExists && !besideWritable) || !programWritable)) {
            QSKIP("root writes everywhere; the read-only cases need a plain user");
        }
        QTemporaryDir root;
        const QString program = root.filePath(QStringLiteral("bin"));
        QVERIFY(QDir().mkpath(program));
        const QString beside = program + QStringLiteral("/csv/");
        if (besideExists) {
            QVERIFY(QDir().mkpath(beside));
            if (!besideWritable) {
                // Owner read and execute only: the folder can be listed but not written.
                QFile::setPermissions(beside, QFile::ReadOwner | QFile::ExeOwner);
            }
        }
        if (!programWritable) {
            QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner);
        }
        const QString user = root.filePath(QStringLiteral("user/data"));
        // The second argument is the installed folder. It equals the program folder only in rows
        // that say so, and is otherwise a path that is never created.
        const QString chosen = chooseDataDir(
            program, installedFolder ? program : root.filePath(QStringLiteral("elsewhere")), user);
        // Write permission is restored before the comparison, so a failed QCOMPARE still lets
        // QTemporaryDir delete the tree.
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (besideExists) {
            QFile::setPermissions(beside, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // Either result ends with '/': the csv folder path already has one, and the user folder
        // gets one added.
        QCOMPARE(chosen, portable ? beside : user + QLatin1Char('/'));
    }

    void languageChoice_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("language");
        // A command-line language beats a saved one, and a saved one beats the default. A saved
        // value that is not a known language is ignored, so "xx" gives the Russian default.
        QTest::newRow("Russian by default") << QString() << QString() << "ru";
        QTest::newRow("saved English") << QString() << "en"
                                       << "en";
        QTest::newRow("command line wins") << "ru"
                                           << "en"
                                           << "ru";
        QTest::newRow("command line English") << "en" << QString() << "en";
        QTest::newRow("unknown saved value ignored") << QString() << "xx"
                                                     << "ru";
    }

    void languageChoice()
    {
        QFETCH(QString, commandLine);
        QFETCH(QString, saved);
        QFETCH(QString, language);
        // Cleared per row so the previous row's saved language doesn't count.
        QSettings().clear();
        if (!saved.isEmpty()) {
            QSettings().setValue(QStringLiteral("language"), saved);
        }
        StartupOptions options;
        options.language = commandLine;
        QCOMPARE(chosenLanguage(options), language);
        // Saving "en" and then "de" must leave "en" saved, since an unknown language is not
        // stored.
        saveLanguageChoice(QStringLiteral("en"));
        saveLanguageChoice(QStringLiteral("de")); // refused: stays "en"
        QCOMPARE(chosenLanguage(StartupOptions()), QStringLiteral("en"));
        // The About page shows the language in use, which the command line may have changed.
        QCOMPARE(activeLanguage(), QStringLiteral("en"));
        setActiveLanguage(QStringLiteral("ru"));
        QCOMPARE(activeLanguage(), QStringLiteral("ru"));
        // Setting it back to empty keeps "ru" from reaching later tests.
        setActiveLanguage(QString());
    }

    void translationFallsBackToEnglish_data()
    {
        QTest::addColumn<QByteArray>("fileContents"); // empty: no file at all
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("warning");
        QTest::newRow("missing file") << QByteArray() << "ru" << true;
        // Bytes that are not a translation must fail to load just like a missing file, with a
        // warning naming the file.
        QTest::newRow("unreadable file") << QByteArray("not a translation") << "ru" << true;
        QTest::newRow("English needs no file") << QByteArray() << "en" << false;
    }

    void translationFallsBackToEnglish()
    {
        QFETCH(QByteArray, fileContents);
        QFETCH(QString, language);
        QFETCH(bool, warning);
        QTemporaryDir folder;
        // The file is always named language_ru.qm; the English row writes nothing and still
        // expects no warning.
        if (!fileContents.isEmpty()) {
            QFile file(folder.filePath(QStringLiteral("language_ru.qm")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(fileContents);
        }
        QTranslator translator;
        // The returned text is a warning, empty when nothing is wrong. On failure, and for
        // English, the translator stays empty.
        const QString text = loadTranslation(&translator, language, {folder.path()});
        QCOMPARE(!text.isEmpty(), warning);
        QVERIFY(translator.isEmpty());
        if (warning) {
            QVERIFY2(text.contains(QLatin1String("language_ru.qm")), qPrintable(text));
        }
    }

    void translationFoundInTheSecondFolder()
    {
        QTemporaryDir empty;
        // The first folder is empty, so the built language_ru.qm must be found by going on to the
        // folder of the real program.
        const QString built = QFileInfo(QStringLiteral(ZOZIDE_PROGRAM)).path();
        QTranslator translator;
        QCOMPARE(loadTranslation(&translator, QStringLiteral("ru"), {empty.path(), built}),
                 QString());
        QVERIFY(!translator.isEmpty());
    }

    void startupWarningsAreKeptUntilTaken()
    {
        // Taking once first drops warnings left by earlier tests. A take returns them in the order
        // added and empties the list.
        takeStartupWarnings();
        addStartupWarning(QStringLiteral("one"));
        addStartupWarning(QStringLiteral("two"));
        QCOMPARE(takeStartupWarnings(), (QStringList{"one", "two"}));
        QVERIFY(takeStartupWarnings().isEmpty());
    }

    void dataDirIsCreatedAndUsed()
    {
        // Neither level of the nested folder exists yet, so applyStartupOptions must create the
        // whole path.
        const QString folder = m_dir.filePath(QStringLiteral("nested/data"));
        StartupOptions options;
        options.dataDir = folder;
        cGlobalData data;
        applyStartupOptions(options, &data);
        QVERIFY(QDir(folder).exists());
        // File paths are the folder's absolute path joined to the file name with one '/'.
        QCOMPARE(data.dataFilePath(QStringLiteral("network.ini")),
                 QDir(folder).absolutePath() + QStringLiteral("/network.ini"));
    }
};

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
