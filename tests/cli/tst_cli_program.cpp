// The zozide-cli program against the zozide-sim program, both spawned, on loopback: exit codes,
// files and output of the real executables with 30 % of the datagrams lost.

#include "clitestsupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

using namespace clitest;

namespace {

// -1 stands for a program that crashed or did not finish.
struct Output {
    int code = -1;
    QString out;
    QString err;
};

Output runProgram(const QStringList& args)
{
    QProcess process;
    // The executable paths come from build macros, so these tests run the built programs as child
    // processes.
    process.start(QStringLiteral(ZOZIDE_CLI_PROGRAM), args);
    Output result;
    // A run gets one minute at most; a program that hangs is killed and reported with the default
    // code -1 and no output.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    // A crash gives -1 rather than whatever exit code the process left.
    result.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

/// zozide-sim as a child process; stopped when this goes.
class SimProcess {
public:
    // terminate first, kill if the process has not exited after 3 s, then wait, so the child does
    // not outlive the test.
    ~SimProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(3000)) {
                m_process.kill();
                m_process.waitForFinished();
            }
        }
    }

    /// Starts it with `extra` options on a free port and waits for its "listening" line.
    bool start(const QString& dataDir, const QStringList& extra)
    {
        // Up to 10 attempts, each on a random port in 3000..9899; a port in use shows up as no
        // "port" line within 10 s.
        for (int attempt = 0; attempt < 10; ++attempt) {
            const int port = 3000 + QRandomGenerator::global()->bounded(6900);
            m_process.start(QStringLiteral(ZOZIDE_SIM_PROGRAM),
                            QStringList{QStringLiteral("--count"), QStringLiteral("3"),
                                        QStringLiteral("--address"), QStringLiteral("127.0.79.2"),
                                        QStringLiteral("--port"), QString::number(port),
                                        QStringLiteral("--seed"), QStringLiteral("3"),
                                        QStringLiteral("--write-network-ini"),
                                        dataDir + QStringLiteral("/network.ini")} +
                                extra);
            // Only the first chunk of output read is checked for the text "port".
            if (m_process.waitForReadyRead(10000) &&
                m_process.readAllStandardOutput().contains("port")) {
                return true;
            }
            // A failed attempt is killed and waited for before the next start reuses m_process.
            m_process.kill();
            m_process.waitForFinished();
        }
        return false;
    }

private:
    QProcess m_process;
};

} // namespace

class tst_CliProgram : public QObject {
    Q_OBJECT

private slots:
    void backupAndListUnderLoss();
    void silentControllerGivesExitCodeOne();
};

void tst_CliProgram::backupAndListUnderLoss()
{
    QTemporaryDir dir;
    SimProcess sim;
    // 30 % of the datagrams are dropped; an 80 ms time-out with 15 retries gives each request up
    // to 16 attempts.
    QVERIFY(sim.start(dir.path(), {QStringLiteral("--loss"), QStringLiteral("0.3")}));
    const QStringList link{QStringLiteral("--data-dir"), dir.path(),
                           QStringLiteral("--timeout"),  QStringLiteral("80"),
                           QStringLiteral("--retries"),  QStringLiteral("15")};

    Output r = runProgram(QStringList{QStringLiteral("list"), QStringLiteral("--json")} + link);
    QCOMPARE(r.code, 0);
    const QJsonArray list = QJsonDocument::fromJson(r.out.toUtf8())
                                .object()
                                .value(QStringLiteral("controllers"))
                                .toArray();
    // The JSON has one entry per controller, with serials numbered from 1, so index 2 is
    // ZS-SIM-0003.
    QCOMPARE(list.size(), 3);
    QCOMPARE(list[2].toObject().value(QStringLiteral("serial")).toString(),
             QStringLiteral("ZS-SIM-0003"));

    const QString out = dir.filePath(QStringLiteral("out"));
    r = runProgram(QStringList{QStringLiteral("backup"), out, QStringLiteral("--controller"),
                               QStringLiteral("all")} +
                   link);
    QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
    // Each controller saves one .clps and one .clpt.
    QCOMPARE(filesIn(out, QStringLiteral("*.clps")).size(), 3);
    QCOMPARE(filesIn(out, QStringLiteral("*.clpt")).size(), 3);
    QVERIFY(r.out.contains(QStringLiteral("Saved 3 of 3 controllers")));

    // Index 1 is ZS-SIM-0002, so the diff compares a copy with the controller it came from, and
    // exit code 0 means no difference.
    const QString copy = filesIn(out, QStringLiteral("ZS-SIM-0002*.clps")).value(0);
    r = runProgram(QStringList{QStringLiteral("diff"), copy, QStringLiteral("--controller"),
                               QStringLiteral("1")} +
                   link);
    QCOMPARE(r.code, 0);
    // Writing the copy onto another controller needs --yes.
    r = runProgram(QStringList{QStringLiteral("restore"), copy, QStringLiteral("--controller"),
                               QStringLiteral("2"), QStringLiteral("--yes")} +
                   link);
    QVERIFY2(r.code == 0, qPrintable(r.out + r.err));

    // Help needs neither a network nor a data folder.
    r = runProgram({QStringLiteral("restore"), QStringLiteral("--help")});
    QCOMPARE(r.code, 0);
    QVERIFY(r.out.startsWith(QStringLiteral("Usage: zozide-cli restore")));
}

void tst_CliProgram::silentControllerGivesExitCodeOne()
{
    QTemporaryDir dir;
    SimProcess sim;
    // "--silent 0" keeps controller 0 from answering.
    QVERIFY(sim.start(dir.path(), {QStringLiteral("--silent"), QStringLiteral("0")}));
    const QString out = dir.filePath(QStringLiteral("out"));
    const Output r = runProgram({QStringLiteral("backup"), out, QStringLiteral("--data-dir"),
                                 dir.path(), QStringLiteral("--timeout"), QStringLiteral("100"),
                                 QStringLiteral("--retries"), QStringLiteral("1")});
    // Exit code 1 means part of the fleet was not saved.
    QCOMPARE(r.code, 1);
    // With --retries 1 each request is tried twice before it is given up.
    QVERIFY(r.out.contains(QStringLiteral("NOT SAVED: CMD_GET_DEVICE_PARAMETRS: no answer (2 "
                                          "attempts)")));
    // Four files, one pair for each of the two controllers that answer.
    QCOMPARE(filesIn(out, QStringLiteral("*")).size(), 4);
}

QTEST_GUILESS_MAIN(tst_CliProgram)
#include "tst_cli_program.moc"
