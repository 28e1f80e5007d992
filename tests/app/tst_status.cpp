// Status line, StatusLog filters and the date/time texts.
#include "app/datetime.h"
#include "app/globaldata.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

// Each test builds its own Fixture, so no widget or cGlobalData outlives one test function; the
// clock is fixed for every test by init and cleared again by cleanup.
class StatusTest : public QObject {
    Q_OBJECT

    struct Fixture {
        cGlobalData data;
        QLabel label1;
        QLabel label2;
        QPlainTextEdit log;
        QPushButton errors;
        QPushButton warnings;
        QPushButton info;

        // Registers every widget with the shared data, so showStatus and printLog reach real
        // labels, a log and filter buttons; nothingHappensWithoutWidgets checks the case where
        // none is registered.
        Fixture()
        {
            // The filter buttons must be checkable, because a button that is not checkable ignores
            // setChecked and every filter would stay off.
            for (QPushButton* b : {&errors, &warnings, &info}) {
                b->setCheckable(true);
            }
            data.statusLabel = &label1;
            data.statusLabel2 = &label2;
            data.statusLog = &log;
            data.filterErrors = &errors;
            data.filterWarnings = &warnings;
            data.filterInfo = &info;
        }
    };

private slots:
    void init()
    {
        // With the clock at 09:05:03 on 2021-06-01, every log line below starts with "9:5:3", and
        // the date texts show single-digit fields without padding.
        setDateTimeClock([] { return QDateTime(QDate(2021, 6, 1), QTime(9, 5, 3)); });
    }
    // An empty function clears the clock that init set.
    void cleanup() { setDateTimeClock({}); }

    void dateTimeTextsHaveNoLeadingZeros()
    {
        QString date;
        QString time;
        // The combined text joins the date and the time with an underscore and writes the time
        // with dashes, while the separate time text uses colons: 2021-6-1 and 9:5:3 give
        // 2021-6-1_9-5-3.
        QCOMPARE(dateTimeTexts(&date, &time), QStringLiteral("2021-6-1_9-5-3"));
        QCOMPARE(date, QStringLiteral("2021-6-1"));
        QCOMPARE(time, QStringLiteral("9:5:3"));
        setDateTimeClock([] { return QDateTime(QDate(2024, 12, 31), QTime(23, 59, 10)); });
        // Null pointers skip the separate texts but the combined one is still returned; two-digit
        // fields such as 12, 23 and 59 appear as they are.
        QCOMPARE(dateTimeTexts(nullptr, nullptr), QStringLiteral("2024-12-31_23-59-10"));
    }

    void printLogFilters_data()
    {
        QTest::addColumn<bool>("errors");
        QTest::addColumn<bool>("warnings");
        QTest::addColumn<bool>("info");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("logged");
        // A message is logged only when the button of its own kind is checked, so W is dropped
        // when only errors are checked.
        QTest::newRow("errors only, W") << true << false << false << "W" << false;
        QTest::newRow("errors only, E") << true << false << false << "E" << true;
        QTest::newRow("nothing checked, E") << false << false << false << "E" << false;
        QTest::newRow("warnings, W") << false << true << false << "W" << true;
        QTest::newRow("info, I") << false << false << true << "I" << true;
        // Kinds match exactly: a lower-case letter, two letters or an empty kind are dropped even
        // with every filter checked.
        QTest::newRow("all, lower-case e") << true << true << true << "e" << false;
        QTest::newRow("all, longer kind") << true << true << true << "EE" << false;
        QTest::newRow("all, empty kind") << true << true << true << "" << false;
    }

    void printLogFilters()
    {
        QFETCH(bool, errors);
        QFETCH(bool, warnings);
        QFETCH(bool, info);
        QFETCH(QString, kind);
        QFETCH(bool, logged);
        Fixture f;
        f.errors.setChecked(errors);
        f.warnings.setChecked(warnings);
        f.info.setChecked(info);
        f.data.printLog(QStringLiteral("message"), kind);
        // A logged line is the time, the kind and the message separated by tabs; a filtered
        // message leaves the log empty.
        QCOMPARE(f.log.toPlainText(),
                 logged ? QStringLiteral("9:5:3\t") + kind + QStringLiteral("\tmessage")
                        : QString());
    }

    void printInfoIsKindI()
    {
        Fixture f;
        f.info.setChecked(true);
        f.data.printInfo(QStringLiteral("S/N: 1"));
        f.data.printInfo(QStringLiteral("SW Version: 2"));
        // Two calls give two lines joined by a newline, each marked with kind I.
        QCOMPARE(f.log.toPlainText(), QStringLiteral("9:5:3\tI\tS/N: 1\n9:5:3\tI\tSW Version: 2"));
    }

    void nothingHappensWithoutWidgets()
    {
        // No widget is registered, so showStatus and printLog run with null widget pointers, and
        // the clean timer is not started.
        cGlobalData data;
        data.showStatus(QStringLiteral("x"));
        data.printLog(QStringLiteral("x"), QStringLiteral("E"));
        QVERIFY(!data.statusCleanTimer->isActive());
    }

    void statusStaysFiveSecondsAfterTheLastMessage()
    {
        Fixture f;
        f.data.showStatus(QStringLiteral("first"));
        QCOMPARE(f.label1.text(), QStringLiteral("first"));
        QCOMPARE(f.label2.text(), QStringLiteral("first"));
        QVERIFY(f.data.statusCleanTimer->isActive());
        // The timer repeats every 5000 ms rather than firing once.
        QCOMPARE(f.data.statusCleanTimer->interval(), 5000);
        QVERIFY(!f.data.statusCleanTimer->isSingleShot());

        // A second message restarts the full five seconds.
        f.data.statusCleanTimer->start(1000);
        // The timer was just restarted with 1000 ms; showing a message sets it back to 5000 ms, so
        // more than 4000 ms remain.
        f.data.showStatus(QStringLiteral("second"));
        QCOMPARE(f.data.statusCleanTimer->interval(), 5000);
        QVERIFY(f.data.statusCleanTimer->remainingTime() > 4000);

        // The clean empties both labels through the timer's own signal.
        emit f.data.statusCleanTimer->timeout({});
        // Emitting timeout by hand runs the clean at once instead of waiting five seconds.
        QCOMPARE(f.label1.text(), QString());
        QCOMPARE(f.label2.text(), QString());
    }
};

// QTEST_MAIN gives the suite a full application object, which the labels, the log and the buttons
// need.
QTEST_MAIN(StatusTest)
#include "tst_status.moc"
