// What a program write to a parameter button costs: the appliers write about a hundred buttons
// per settings answer, mostly with the look and often with the text they already have.
#include "widgets/cparameter.h"
#include "widgets/styles.h"

#include <QEvent>
#include <QWidget>
#include <QtTest>

namespace {

/// Counts the style changes (re-polish) and font changes (refit) a widget goes through.
class ChangeCounter : public QObject {
public:
    int styleChanges = 0;
    int fontChanges = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::StyleChange) {
            ++styleChanges;
        } else if (event->type() == QEvent::FontChange) {
            ++fontChanges;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

class ParameterWritesTest : public QObject {
    Q_OBJECT

private slots:
    void writesChangeTheLookOnlyWhenItChanges()
    {
        QWidget host;
        auto* layout = new QVBoxLayout(&host);
        auto* parameter =
            new cParameter(QStringLiteral("Kp"), true, 1.0, 2, ButtonStyle::coefficient());
        layout->addLayout(parameter);
        parameter->button()->setFixedSize(97, 42);
        host.show();
        ChangeCounter counter;
        parameter->button()->installEventFilter(&counter);

        // Non-zero to non-zero keeps the own look: no re-polish at all.
        QVERIFY(parameter->setValue(2.5));
        QVERIFY(parameter->setValue(3.75));
        QCOMPARE(counter.styleChanges, 0);
        QCOMPARE(parameter->button()->styleSheet(), ButtonStyle::coefficient());

        // Zero takes the neutral look once, and back to the own look once.
        QVERIFY(parameter->setValue(0));
        QVERIFY(parameter->setValue(0));
        const int afterZero = counter.styleChanges;
        QVERIFY(afterZero >= 1);
        QCOMPARE(parameter->button()->styleSheet(), ButtonStyle::neutral());
        QVERIFY(parameter->setValue(4));
        QVERIFY(counter.styleChanges > afterZero);
        QCOMPARE(parameter->button()->styleSheet(), ButtonStyle::coefficient());
    }

    void theSameTextOnTheSameSizeIsNotRefitted()
    {
        QWidget host;
        auto* layout = new QVBoxLayout(&host);
        auto* parameter = new cParameter(QStringLiteral("ADC"), false, 100.0, 0);
        layout->addLayout(parameter);
        host.show();
        parameter->button()->setFixedSize(120, 44);
        // The first write after a resize fits for the new size.
        QVERIFY(parameter->setValue(100));
        const QFont fitted = parameter->button()->font();
        ChangeCounter counter;
        parameter->button()->installEventFilter(&counter);
        for (int i = 0; i < 5; ++i) {
            QVERIFY(parameter->setValue(100));
        }
        QCOMPARE(counter.fontChanges, 0);
        QCOMPARE(parameter->button()->font(), fitted);
        QCOMPARE(parameter->text(), QStringLiteral("100"));
    }

    // A page sizes its buttons after making them; the value shown since construction must be
    // fitted to the new size without being written again.
    void aResizedButtonRefitsItsValue()
    {
        QWidget host;
        auto* layout = new QVBoxLayout(&host);
        auto* parameter = new cParameter(QStringLiteral("Period"), false, 0.0, 0);
        layout->addLayout(parameter);
        host.show();
        parameter->button()->setFixedSize(37, 21);
        QApplication::processEvents();
        const QFontMetrics metrics(parameter->button()->font());
        const QRect text = metrics.boundingRect(parameter->text());
        QVERIFY2(text.height() <= 21 && text.width() <= 37,
                 qPrintable(QStringLiteral("%1x%2").arg(text.width()).arg(text.height())));
    }
};

QTEST_MAIN(ParameterWritesTest)
#include "tst_parameter_writes.moc"
