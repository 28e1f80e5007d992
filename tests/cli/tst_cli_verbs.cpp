// Every verb of zozide-cli in-process against simulated controllers on loopback: answers, a
// silent controller, error statuses and 30 % loss; the backups read back by the window's
// "Load from file" path; diff and restore round trips. Offsets and sizes are restated here.

#include "app/globaldata.h"
#include "clitestsupport.h"
#include "link/builders.h"
#include "link/fclient.h"
#include "link/pagefixture.h"
#include "link/settingsfiles.h"
#include "support/wirebytes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUdpSocket>
#include <QtTest>

using namespace clitest;

namespace {

// Output that is not a JSON object gives an empty object, so the lookups that follow find no
// values.
QJsonObject jsonOf(const CliResult& result)
{
    return QJsonDocument::fromJson(result.out.toUtf8()).object();
}

/// The window's reserve-copy path without a window: the shared data with the page widgets
/// registered and the selected controller's client. The value buttons of the records get room
/// for every value a record can carry (any sign, 12 decimals), so a difference after loading
/// and saving again can only come from the file, not from how many decimals a page shows.
struct WindowSide {
    WindowSide()
    {
        builders::resetSettingsImage();
        data = std::make_unique<cGlobalData>();
        pages = std::make_unique<PageFixture>(data.get());
        PageWidgets& p = data->pages;
        // Each value button gets 12 decimals and a range of -1e9..1e9, so no value of a record is
        // cut when it passes through a page.
        auto lossless = [this](cParameter*& button) { button = pages->parameter(12, -1e9, 1e9); };
        // Three entries in each of the sixteen arrays are made lossless.
        for (std::size_t i = 0; i < 3; ++i) {
            for (cParameter** b :
                 {&p.mmMinus[i], &p.adcMinus[i], &p.nolAdc[i], &p.adcPlus[i], &p.mmPlus[i],
                  &p.kos[i], &p.kp[i], &p.ku[i], &p.kuPercent[i], &p.kd[i], &p.kus[i], &p.aos[i],
                  &p.aosSmall[i], &p.ask[i], &p.ausk[i], &p.task[i]}) {
                lossless(*b);
            }
        }
        for (cParameter** b : {&p.nampValMinus, &p.nampAdcMinus, &p.nampAdcZero, &p.nampAdcPlus,
                               &p.nampValPlus, &p.suppression, &p.pwmPlus, &p.pwmMinus, &p.corrTilt,
                               &p.corrOffsetY, &p.noSensingZoneMinus, &p.noSensingZonePlus}) {
            lossless(*b);
        }
        // Each correction point has three value buttons: current, oil flow and correction.
        for (std::size_t j = 0; j < std::size_t(PageWidgets::kCorrectionPoints); ++j) {
            lossless(p.corrCurrent[j]);
            lossless(p.corrOilFlow[j]);
            lossless(p.corrCorrection[j]);
        }
        // Port 0 lets the system pick a free port; the client sends to this socket, which the test
        // never reads, so no request gets an answer.
        peer.bind(QHostAddress(QStringLiteral("127.0.78.1")), 0);
        client = std::make_unique<FClient>(0, QHostAddress(QStringLiteral("127.0.78.1")),
                                           peer.localPort(), data.get());
        // The shared data sees one controller, number 0, and it is the selected one.
        data->clients[0] = client.get();
        data->controllerCount = 1;
        data->selectedController = 0;
    }
    ~WindowSide()
    {
        // The pointer is cleared before the client is destroyed, so the shared data never holds a
        // destroyed client; the pages go before the data they were built on.
        data->clients[0] = nullptr;
        client.reset();
        pages.reset();
    }

    QUdpSocket peer;
    std::unique_ptr<cGlobalData> data;
    std::unique_ptr<PageFixture> pages;
    std::unique_ptr<FClient> client;
};

} // namespace

class tst_CliVerbs : public QObject {
    Q_OBJECT

private slots:
    void list_data();
    void list();
    void backupOfThreeReadsBackInTheWindow();
    void backupSkipsWhatDoesNotAnswer_data();
    void backupSkipsWhatDoesNotAnswer();
    void diffFileAgainstControllerAndFile();
    void restoreRoundTrip_data();
    void restoreRoundTrip();
    void restoreRefused();
    void watch();
    void helpAndUsage_data();
    void helpAndUsage();
};

void tst_CliVerbs::list_data()
{
    QTest::addColumn<int>("silent"); // -1: none
    QTest::addColumn<int>("status"); // error status of CMD_GET_DEVICE_PARAMETRS, 0: none
    QTest::addColumn<double>("loss");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("all answer") << -1 << 0 << 0.0 << 0;
    QTest::newRow("controller 1 silent") << 1 << 0 << 0.0 << 1;
    QTest::newRow("error status 5") << -1 << 5 << 0.0 << 1;
    QTest::newRow("30 % loss") << -1 << 0 << 0.3 << 0;
}

void tst_CliVerbs::list()
{
    QFETCH(int, silent);
    QFETCH(int, status);
    QFETCH(double, loss);
    QFETCH(int, exitCode);
    SimFleet fleet;
    QVERIFY(fleet.start(3, QStringLiteral("127.0.77.2"), [&](sim::SimOptions* o) {
        if (silent >= 0) {
            o->silent.insert(silent);
        }
        if (status != 0) {
            // Key 0x23 is CMD_GET_DEVICE_PARAMETRS, as the column comment says; the error is set
            // for the whole fleet.
            o->errors.insert(0x23, quint16(status));
        }
        o->loss = loss;
    }));
    // Under loss each request gets up to 16 attempts of 60 ms, otherwise 3 attempts of 150 ms.
    const CliResult r = runCli(QStringList{QStringLiteral("list"), QStringLiteral("--json")} +
                               fleet.common(loss > 0 ? 60 : 150, loss > 0 ? 15 : 2));
    // Exit code 1 when any controller does not answer or answers with an error status.
    QCOMPARE(r.code, exitCode);
    const QJsonArray list = jsonOf(r).value(QStringLiteral("controllers")).toArray();
    QCOMPARE(list.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QJsonObject c = list[i].toObject();
        QCOMPARE(c.value(QStringLiteral("index")).toInt(), i);
        QCOMPARE(c.value(QStringLiteral("address")).toString(),
                 QStringLiteral("127.0.77.%1").arg(2 + i));
        QCOMPARE(c.value(QStringLiteral("port")).toInt(), int(fleet.options.port));
        // With an error status no controller counts as answering, because the error applies to
        // every simulated controller.
        const bool answers = i != silent && status == 0;
        QCOMPARE(c.value(QStringLiteral("answered")).toBool(), answers);
        if (answers) {
            QCOMPARE(c.value(QStringLiteral("serial")).toString(),
                     QStringLiteral("ZS-SIM-000%1").arg(i + 1));
            QCOMPARE(c.value(QStringLiteral("firmware")).toInt(), 214);
            QVERIFY(c.value(QStringLiteral("roundTripMs")).toDouble() >= 0);
        } else if (status != 0) {
            QCOMPARE(c.value(QStringLiteral("status")).toInt(), status);
            QCOMPARE(c.value(QStringLiteral("error")).toString(),
                     QStringLiteral("error status %1").arg(status));
            QCOMPARE(c.value(QStringLiteral("attempts")).toInt(), 1); // an error is not retried
        } else {
            // Two retries mean three attempts in all.
            QCOMPARE(c.value(QStringLiteral("error")).toString(),
                     QStringLiteral("no answer (3 attempts)"));
        }
    }

    // The table says the same in words.
    const CliResult table = runCli(QStringList{QStringLiteral("list")} +
                                   fleet.common(loss > 0 ? 60 : 150, loss > 0 ? 15 : 2));
    QCOMPARE(table.code, exitCode);
    // The table begins with its header row.
    QVERIFY(table.out.startsWith(QStringLiteral("#  ADDRESS")));
    // An error status is not reported as "no answer".
    QCOMPARE(table.out.contains(QStringLiteral("no answer")), silent >= 0);
    // The row of ZS-SIM-0003 shows firmware 214 after the serial unless that controller failed.
    QCOMPARE(table.out.contains(QRegularExpression(QStringLiteral("ZS-SIM-0003 +214 "))),
             silent != 2 && status == 0);
}

void tst_CliVerbs::backupOfThreeReadsBackInTheWindow()
{
    SimFleet fleet;
    QVERIFY(fleet.start(3, QStringLiteral("127.0.77.12")));
    // The output folder lies two levels below the data folder, and the test does not create it.
    const QString out = fleet.path(QStringLiteral("backups/today"));
    const CliResult r = runCli(
        QStringList{QStringLiteral("backup"), out, QStringLiteral("--json")} + fleet.common());
    QCOMPARE(r.code, 0);
    const QStringList clps = filesIn(out, QStringLiteral("*.clps"));
    const QStringList clpt = filesIn(out, QStringLiteral("*.clpt"));
    QCOMPARE(clps.size(), 3);
    QCOMPARE(clpt.size(), 3);
    // Nothing but the six copies lands in the folder.
    QCOMPARE(filesIn(out, QStringLiteral("*")).size(), 6);
    // A name is the serial, an underscore, the UTC moment and the extension, with the digit of the
    // serial captured.
    const QRegularExpression name(QStringLiteral("/ZS-SIM-000(\\d)_\\d{8}T\\d{6}Z\\.clp[st]$"));
    const QJsonArray list = jsonOf(r).value(QStringLiteral("controllers")).toArray();
    QCOMPARE(list.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QVERIFY2(name.match(clps[i]).hasMatch(), qPrintable(clps[i]));
        QCOMPARE(name.match(clps[i]).captured(1).toInt(), i + 1);
        // Each .clpt has the same base name as the .clps of its controller.
        QCOMPARE(QString(clpt[i]).replace(QStringLiteral(".clpt"), QStringLiteral(".clps")),
                 clps[i]);
        const QJsonObject c = list[i].toObject();
        QVERIFY(c.value(QStringLiteral("ok")).toBool());
        // The JSON lists the .clps first among a controller's files.
        QCOMPARE(c.value(QStringLiteral("files")).toArray().at(0).toString(), clps[i]);
    }

    for (int i = 0; i < 3; ++i) {
        // The files hold the controller's records: header areas zero, the payload as stored.
        const sim::StoredRecords stored = fleet.simulator->controller(i)->storedRecords();
        const QByteArray settingsCopy = readFile(clps[i]);
        const QByteArray timersCopy = readFile(clpt[i]);
        QCOMPARE(settingsCopy.size(), 820);
        QCOMPARE(timersCopy.size(), 736);
        QCOMPARE(settingsCopy.left(8), QByteArray(8, '\0'));
        QCOMPARE(settingsCopy.mid(320, 8), QByteArray(8, '\0'));
        QCOMPARE(timersCopy.left(8), QByteArray(8, '\0'));
        // Payloads are compared from byte 8: the 312 bytes of settings, then the correction line
        // from 328 in the file.
        QCOMPARE(settingsCopy.mid(8, 312), stored.settings.mid(8));
        QCOMPARE(settingsCopy.mid(328), stored.correctionLine.mid(8));
        QCOMPARE(timersCopy.mid(8), stored.timers.mid(8));

        // The window's "Load from file" takes them, and its "Save to file" writes them again
        // byte for byte: the pages hold exactly what the files hold.
        WindowSide window;
        // Loading goes into the lossless value buttons of WindowSide.
        QCOMPARE(settingsfiles::loadSettingsReserveCopyFile(window.data.get(), clps[i]),
                 LoadResult::Loaded);
        QCOMPARE(settingsfiles::loadTimersReserveCopyFile(window.data.get(), clpt[i]),
                 LoadResult::Loaded);
        const QString again = fleet.path(QStringLiteral("again%1").arg(i));
        QVERIFY(settingsfiles::saveSettingsReserveCopyFile(window.data.get(), again + ".clps"));
        QVERIFY(settingsfiles::saveTimersReserveCopyFile(window.data.get(), again + ".clpt"));
        // Equality byte for byte shows that no value was rounded on its way through the pages.
        QCOMPARE(readFile(again + ".clps"), settingsCopy);
        QCOMPARE(readFile(again + ".clpt"), timersCopy);
    }

    // A second backup in the same second does not overwrite the first.
    QCOMPARE(runCli(QStringList{QStringLiteral("backup"), out, QStringLiteral("--controller"),
                                QStringLiteral("1")} +
                    fleet.common())
                 .code,
             0);
    // Two more files for controller 1 beside the first six, so the new pair got names of its own.
    QCOMPARE(filesIn(out, QStringLiteral("*")).size(), 8);
}

void tst_CliVerbs::backupSkipsWhatDoesNotAnswer_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("error"); // of controller 1
    QTest::newRow("silent controller 1")
        << "silent" << 4 << 1 << "CMD_GET_DEVICE_PARAMETRS: no answer (3 attempts)";
    // With every controller failing its timers read, no file is written at all, not even a .clps.
    QTest::newRow("timers refused") << "error" << 0 << 1 << "CMD_GET_TIMERS_CONFIG: error status 4";
    // Under loss every pair is still saved.
    QTest::newRow("30 % loss") << "loss" << 6 << 0 << "";
}

void tst_CliVerbs::backupSkipsWhatDoesNotAnswer()
{
    QFETCH(QString, fault);
    QFETCH(int, files);
    QFETCH(int, exitCode);
    QFETCH(QString, error);
    SimFleet fleet;
    QVERIFY(fleet.start(3, QStringLiteral("127.0.77.22"), [&](sim::SimOptions* o) {
        if (fault == QLatin1String("silent")) {
            o->silent.insert(1);
        } else if (fault == QLatin1String("error")) {
            // Key 0x22 makes the timers read answer with status 4, the error expected for
            // controller 1.
            o->errors.insert(0x22, 4);
        } else {
            o->loss = 0.3;
        }
    }));
    const QString out = fleet.path(QStringLiteral("out"));
    const bool lossy = fault == QLatin1String("loss");
    const CliResult r =
        runCli(QStringList{QStringLiteral("backup"), out, QStringLiteral("--controller"),
                           QStringLiteral("all"), QStringLiteral("--json")} +
               fleet.common(lossy ? 60 : 150, lossy ? 15 : 2));
    QCOMPARE(r.code, exitCode);
    QCOMPARE(filesIn(out, QStringLiteral("*")).size(), files);
    const QJsonObject json = jsonOf(r);
    // The top-level ok flag follows the exit code.
    QCOMPARE(json.value(QStringLiteral("ok")).toBool(), exitCode == 0);
    // Controller 1 is the second entry of the array.
    const QJsonObject second = json.value(QStringLiteral("controllers")).toArray().at(1).toObject();
    QCOMPARE(second.value(QStringLiteral("error")).toString(), error);
    if (fault == QLatin1String("silent")) {
        QVERIFY(!filesIn(out, QStringLiteral("ZS-SIM-0001_*.clps")).isEmpty());
        QVERIFY(filesIn(out, QStringLiteral("ZS-SIM-0002_*")).isEmpty());
        QVERIFY(!filesIn(out, QStringLiteral("ZS-SIM-0003_*.clpt")).isEmpty());
        // The words say who was skipped and why.
        const CliResult words = runCli(QStringList{QStringLiteral("backup"), out} + fleet.common());
        QCOMPARE(words.code, 1);
        QVERIFY2(words.out.contains(QStringLiteral("1  127.0.77.23  NOT SAVED: "
                                                   "CMD_GET_DEVICE_PARAMETRS: no answer")),
                 qPrintable(words.out));
        // The summary counts only the controllers that were saved.
        QVERIFY(words.out.contains(QStringLiteral("Saved 2 of 3 controllers")));
    }
}

void tst_CliVerbs::diffFileAgainstControllerAndFile()
{
    SimFleet fleet;
    QVERIFY(fleet.start(2, QStringLiteral("127.0.77.32")));
    const QString out = fleet.path(QStringLiteral("out"));
    QCOMPARE(runCli(QStringList{QStringLiteral("backup"), out} + fleet.common()).code, 0);
    const QString clps = filesIn(out, QStringLiteral("ZS-SIM-0001*.clps")).value(0);
    const QString clpt = filesIn(out, QStringLiteral("ZS-SIM-0001*.clpt")).value(0);

    // A fresh copy equals its controller, and the other controller too (same factory records).
    for (const QString& file : {clps, clpt}) {
        // Both controllers start from the same factory records, so a copy of either matches both.
        for (const QString& n : {QStringLiteral("0"), QStringLiteral("1")}) {
            const CliResult r = runCli(
                QStringList{QStringLiteral("diff"), file, QStringLiteral("--controller"), n} +
                fleet.common());
            QCOMPARE(r.code, 0);
            QVERIFY(r.out.contains(QStringLiteral("No differences.")));
        }
    }

    // Two fields changed in the file: named with unit and both values; reserved bytes ignored.
    QByteArray bytes = readFile(clps);
    // mmPlus[1] is at 8 + 4; the controller holds 0.5 there.
    wirebytes::putF32(&bytes, 8 + 4, 0.75f);         // mmPlus[1]
    wirebytes::putF32(&bytes, 320 + 12 + 12, 33.5f); // correction line point 1, oil flow
    bytes[36] = 9;                                   // reserved
    const QString changed = fleet.path(QStringLiteral("changed.clps"));
    QVERIFY(writeFile(changed, bytes));
    CliResult r = runCli(QStringList{QStringLiteral("diff"), changed} + fleet.common());
    // Exit code 1 means differences were found; the reserved byte 36 is not among them.
    QCOMPARE(r.code, 1);
    QVERIFY2(r.out.contains(QRegularExpression(
                 QStringLiteral("settings +mmPlus\\[1\\] +MM \\+, row 2 +mm +0.75 +0.5\\n"))),
             qPrintable(r.out));
    QVERIFY2(r.out.contains(QRegularExpression(QStringLiteral(
                 "correction line +point\\[1\\].oilFlow +Up Line 2, Oil flow +l/min +33.5 "))),
             qPrintable(r.out));
    QVERIFY(r.out.contains(QStringLiteral("2 fields differ.")));

    // Two files and no network: a is the first file and b the second.
    r = runCli({QStringLiteral("diff"), clps, changed, QStringLiteral("--json")});
    QCOMPARE(r.code, 1);
    const QJsonObject json = jsonOf(r);
    QCOMPARE(json.value(QStringLiteral("equal")).toBool(), false);
    const QJsonArray d = json.value(QStringLiteral("differences")).toArray();
    QCOMPARE(d.size(), 2);
    const QJsonObject first = d[0].toObject();
    QCOMPARE(first.value(QStringLiteral("record")).toString(), QStringLiteral("settings"));
    QCOMPARE(first.value(QStringLiteral("field")).toString(), QStringLiteral("mmPlus[1]"));
    QCOMPARE(first.value(QStringLiteral("unit")).toString(), QStringLiteral("mm"));
    QCOMPARE(first.value(QStringLiteral("a")).toDouble(), 0.5);
    QCOMPARE(first.value(QStringLiteral("b")).toDouble(), 0.75);

    QCOMPARE(runCli({QStringLiteral("diff"), clps, clps}).code, 0);
    // Exit code 2 for a kind mismatch, a missing file or, below, a controller that cannot be read.
    QCOMPARE(runCli({QStringLiteral("diff"), clps, clpt}).code, 2); // not the same kind
    QCOMPARE(runCli({QStringLiteral("diff"), fleet.path(QStringLiteral("none.clps"))}).code, 2);

    // A controller that cannot be read is not "equal".
    fleet.simulator.reset();
    // With the simulator gone, 50 ms and one retry give up after two attempts, and the failure is
    // written to the error stream.
    r = runCli(QStringList{QStringLiteral("diff"), clps, QStringLiteral("--controller"),
                           QStringLiteral("1")} +
               fleet.common(50, 1));
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains(QStringLiteral("no answer (2 attempts)")), qPrintable(r.err));
}

void tst_CliVerbs::restoreRoundTrip_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<double>("loss");
    QTest::newRow("settings") << ".clps" << 0.0;
    QTest::newRow("timers") << ".clpt" << 0.0;
    QTest::newRow("settings, 30 % loss") << ".clps" << 0.3;
    QTest::newRow("timers, 30 % loss") << ".clpt" << 0.3;
}

void tst_CliVerbs::restoreRoundTrip()
{
    QFETCH(QString, extension);
    QFETCH(double, loss);
    SimFleet fleet;
    QVERIFY(
        fleet.start(2, QStringLiteral("127.0.77.42"), [&](sim::SimOptions* o) { o->loss = loss; }));
    // The same time-outs as the other tests under loss.
    const QStringList common = fleet.common(loss > 0 ? 60 : 150, loss > 0 ? 15 : 2);
    const QString out = fleet.path(QStringLiteral("out"));
    QCOMPARE(runCli(QStringList{QStringLiteral("backup"), out, QStringLiteral("--controller"),
                                QStringLiteral("0")} +
                    common)
                 .code,
             0);
    // Only controller 0 was backed up, so the folder holds one file of each extension.
    const QString copy = filesIn(out, QStringLiteral("*") + extension).value(0);
    QByteArray bytes = readFile(copy);
    const bool settings = extension == QLatin1String(".clps");
    if (settings) {
        // kp[0] is at 100 in the settings; the count of points is at 496 in the correction line,
        // so 320 + 496 in the file.
        wirebytes::putF32(&bytes, 100, 6.25f); // kp[0]
        bytes[320 + 496] = 12;                 // count of points
    } else {
        // Delay of timer 2, channel 1: the timer at 16 + 144, the channel 16 bytes in, the delay
        // 24 more.
        wirebytes::putI32(&bytes, 16 + 144 + 16 + 24, 1234);   // timer 2, channel 1, Delay
        // Name of timer 1, channel 1, at 32; the trailing zeros end the name.
        std::memcpy(bytes.data() + 16 + 16, "Drive\0\0\0", 8); // timer 1, channel 1, Name
    }
    const QString file = fleet.path(QStringLiteral("edited") + extension);
    QVERIFY(writeFile(file, bytes));
    // The copy came from controller 0 and is restored onto controller 1.
    sim::SimController* target = fleet.simulator->controller(1);
    const sim::StoredRecords before = target->storedRecords();

    // Without --yes: the differences, and nothing written.
    CliResult r = runCli(QStringList{QStringLiteral("restore"), file,
                                     QStringLiteral("--controller"), QStringLiteral("1")} +
                         common);
    // Without --yes the two differences are shown, the exit code is 1 and both records of the
    // controller stay as they were.
    QCOMPARE(r.code, 1);
    QVERIFY(r.out.contains(QStringLiteral("2 fields differ.")));
    QVERIFY(r.out.contains(QStringLiteral("Nothing was written")));
    QCOMPARE(target->storedRecords().settings, before.settings);
    QCOMPARE(target->storedRecords().timers, before.timers);

    // With --yes: written, read back and verified; the controller now holds the file.
    r = runCli(QStringList{QStringLiteral("restore"), file, QStringLiteral("--controller"),
                           QStringLiteral("1"), QStringLiteral("--yes")} +
               common);
    QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
    QVERIFY(r.out.contains(QStringLiteral("verified byte for byte")));
    const sim::StoredRecords after = target->storedRecords();
    if (settings) {
        // Only the records the file holds change; the other record stays as before.
        QCOMPARE(after.settings.mid(8), bytes.mid(8, 312));
        QCOMPARE(after.correctionLine.mid(8), bytes.mid(328));
        QCOMPARE(after.timers, before.timers);
    } else {
        QCOMPARE(after.timers.mid(8), bytes.mid(8));
        QCOMPARE(after.settings, before.settings);
    }
    // Controller 0 is left as it was.
    QCOMPARE(fleet.simulator->controller(0)->storedRecords().settings.mid(8),
             before.settings.mid(8));
    // A diff after the restore finds no difference.
    QCOMPARE(runCli(QStringList{QStringLiteral("diff"), file, QStringLiteral("--controller"),
                                QStringLiteral("1")} +
                    common)
                 .code,
             0);
}

void tst_CliVerbs::restoreRefused()
{
    SimFleet fleet;
    // Key 0x0C makes the settings write answer with status 3; reads still answer, so the backup
    // succeeds.
    QVERIFY(fleet.start(1, QStringLiteral("127.0.77.52"),
                        [](sim::SimOptions* o) { o->errors.insert(0x0C, 3); }));
    const QString out = fleet.path(QStringLiteral("out"));
    QCOMPARE(runCli(QStringList{QStringLiteral("backup"), out} + fleet.common()).code, 0);
    QByteArray bytes = readFile(filesIn(out, QStringLiteral("*.clps")).value(0));
    wirebytes::putF32(&bytes, 100, 6.25f);
    const QString file = fleet.path(QStringLiteral("edited.clps"));
    QVERIFY(writeFile(file, bytes));
    const CliResult r =
        runCli(QStringList{QStringLiteral("restore"), file, QStringLiteral("--controller"),
                           QStringLiteral("0"), QStringLiteral("--yes")} +
               fleet.common());
    // A refused write exits with code 1 and names the record and the command.
    QCOMPARE(r.code, 1);
    QVERIFY2(r.out.contains(QStringLiteral(
                 "FAILED at the settings: the controller refused CMD_SET_ZOZIDE_SETTINGS: error "
                 "status 3")),
             qPrintable(r.out));
}

void tst_CliVerbs::watch()
{
    SimFleet fleet;
    QVERIFY(fleet.start(3, QStringLiteral("127.0.77.62"),
                        [](sim::SimOptions* o) { o->silent.insert(2); }));
    // 0.4 s at 50 ms intervals with controller 2 silent; at least 3 rows are expected from each
    // controller that answers.
    CliResult r = runCli(QStringList{QStringLiteral("watch"), QStringLiteral("--csv"),
                                     QStringLiteral("--seconds"), QStringLiteral("0.4"),
                                     QStringLiteral("--interval"), QStringLiteral("50")} +
                         fleet.common());
    QCOMPARE(r.code, 1); // controller 2 never answered
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QStringList header = lines.value(0).split(QLatin1Char(','));
    // The CSV header begins with the time, the controller and two ADC columns.
    QCOMPARE(header.mid(0, 4),
             (QStringList{QStringLiteral("time_s"), QStringLiteral("controller"),
                          QStringLiteral("namp_adc"), QStringLiteral("dos0_adc")}));
    const int position = header.indexOf(QStringLiteral("position_mm"));
    const int power = header.indexOf(QStringLiteral("power_digital"));
    QVERIFY(position > 0 && power > 0);
    QMap<QString, int> perController;
    for (const QString& line : lines.mid(1)) {
        const QStringList cells = line.split(QLatin1Char(','));
        // Every row has as many cells as the header.
        QCOMPARE(cells.size(), header.size());
        ++perController[cells[1]];
        QVERIFY(qAbs(cells[power].toDouble() - 24.0) < 1.0); // the simulator's digital supply
    }
    QVERIFY2(perController.value(QStringLiteral("0")) >= 3, qPrintable(r.out));
    QVERIFY(perController.value(QStringLiteral("1")) >= 3);
    // A silent controller gives no row at all.
    QVERIFY(!perController.contains(QStringLiteral("2")));

    r = runCli(QStringList{QStringLiteral("watch"), QStringLiteral("--controller"),
                           QStringLiteral("0,2"), QStringLiteral("--seconds"),
                           QStringLiteral("0.3"), QStringLiteral("--interval"),
                           QStringLiteral("50")} +
               fleet.common());
    QCOMPARE(r.code, 1);
    // The text output repeats a block headed "zozide-cli watch"; section(..., -1) keeps what
    // follows the last header.
    const QString last = r.out.section(QStringLiteral("zozide-cli watch"), -1);
    // The row of controller 0 shows numbers, while controller 2 says "no answer".
    QVERIFY2(last.contains(QRegularExpression(QStringLiteral("\\n0  +\\d+  +\\d+"))),
             qPrintable(last));
    QVERIFY(last.contains(QRegularExpression(QStringLiteral("\\n2  +no answer\\n"))));

    // Without --seconds it runs until it is asked to stop (Ctrl+C in the program).
    QTimer::singleShot(300, [] { cli::requestStop(); });
    r = runCli(QStringList{QStringLiteral("watch"), QStringLiteral("--csv"),
                           QStringLiteral("--controller"), QStringLiteral("1"),
                           QStringLiteral("--interval"), QStringLiteral("50")} +
               fleet.common());
    // Cleared at once, so the request is not left set for later runs.
    cli::clearStopRequest();
    // A run stopped by request, with its controller answering, exits with 0.
    QCOMPARE(r.code, 0);
    // At least four lines: the header and several rows.
    QVERIFY(r.out.count(QLatin1Char('\n')) >= 4);

    // The first fleet is stopped before the second one starts.
    fleet.simulator.reset();
    SimFleet failing;
    // Key 0x03 answers with status 6; the watch reports it in its last block and exits with 1.
    QVERIFY(failing.start(1, QStringLiteral("127.0.77.66"),
                          [](sim::SimOptions* o) { o->errors.insert(0x03, 6); }));
    r = runCli(QStringList{QStringLiteral("watch"), QStringLiteral("--seconds"),
                           QStringLiteral("0.2"), QStringLiteral("--interval"),
                           QStringLiteral("50")} +
               failing.common());
    QCOMPARE(r.code, 1);
    QVERIFY(r.out.section(QStringLiteral("zozide-cli watch"), -1)
                .contains(QStringLiteral("error status 6")));
}

void tst_CliVerbs::helpAndUsage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("text"); // in the output (code 0) or the errors
    QTest::newRow("general help") << QStringList{"--help"} << 0 << "Verbs:";
    QTest::newRow("list --help") << QStringList{"list", "--help"} << 0
                                 << "Usage: zozide-cli list [options]";
    QTest::newRow("backup --help") << QStringList{"backup", "--help"} << 0 << "OUTDIR";
    QTest::newRow("diff -h") << QStringList{"diff", "-h"} << 0 << "[FILE2]";
    QTest::newRow("restore --help") << QStringList{"restore", "--help"} << 0 << "--yes";
    QTest::newRow("watch --help") << QStringList{"watch", "--help"} << 0 << "--csv";
    // Without a verb the general help goes to the error stream with exit code 2.
    QTest::newRow("no verb") << QStringList{} << 2 << "Verbs:";
    QTest::newRow("unknown verb") << QStringList{"frobnicate"} << 2 << "unknown verb";
    QTest::newRow("unknown option") << QStringList{"list", "--bogus"} << 2 << "bogus";
    QTest::newRow("backup without folder") << QStringList{"backup"} << 2 << "OUTDIR";
    // A time-out of zero is refused, and the error names the option.
    QTest::newRow("bad timeout") << QStringList{"list", "--timeout", "0"} << 2 << "--timeout";
    // restore requires --controller, and the error names the option.
    QTest::newRow("restore without controller")
        << QStringList{"restore", "x.clps"} << 2 << "--controller";
}

void tst_CliVerbs::helpAndUsage()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, text);
    const CliResult r = runCli(args);
    QCOMPARE(r.code, exitCode);
    // The text is looked for in standard output when the exit code is 0, and in the error stream
    // otherwise.
    QVERIFY2((exitCode == 0 ? r.out : r.err).contains(text), qPrintable(r.out + r.err));
}

// QTEST_MAIN gives the suite a full application object, which the page widgets of WindowSide need.
QTEST_MAIN(tst_CliVerbs)
#include "tst_cli_verbs.moc"
