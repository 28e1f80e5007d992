// What a program write to a parameter button costs: the appliers write about a hundred buttons
// per settings answer, mostly with the look and often with the text they already have.
#include "widgets/cparameter.h"
#include "widgets/fixedtext.h"
#include "widgets/styles.h"

#include <QEvent>
#include <QWidget>
#include <QtTest>

#include <cmath>
#include <limits>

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

    // Changing digits keep the font (the tool's font gives every digit one advance); a longer
    // text is fitted again and still fits.
    void newDigitsKeepTheFontAndNewShapesRefit()
    {
        QWidget host;
        auto* layout = new QVBoxLayout(&host);
        auto* parameter = new cParameter(QStringLiteral("Kp"), false, 1.25, 2);
        layout->addLayout(parameter);
        host.show();
        parameter->button()->setFixedSize(120, 44);
        QVERIFY(parameter->setValue(1.25));
        const QFont fitted = parameter->button()->font();
        const bool evenDigits =
            parameter->button()->fontMetrics().horizontalAdvance(QStringLiteral("1111")) ==
            parameter->button()->fontMetrics().horizontalAdvance(QStringLiteral("8888"));
        ChangeCounter counter;
        parameter->button()->installEventFilter(&counter);
        for (const double v : {2.5, 3.75, 9.99, 0.01, 4.08}) {
            QVERIFY(parameter->setValue(v));
        }
        QCOMPARE(parameter->text(), QStringLiteral("4.08"));
        if (evenDigits) {
            QCOMPARE(counter.fontChanges, 0);
            QCOMPARE(parameter->button()->font(), fitted);
        }

        QVERIFY(parameter->setValue(-12345.67));
        QCOMPARE(parameter->text(), QStringLiteral("-12345.67"));
        QVERIFY(counter.fontChanges > 0);
        QVERIFY(parameter->button()->fontMetrics().horizontalAdvance(parameter->text()) <=
                parameter->button()->width());
    }

    // The shown text is QString::number's fixed notation, rounding included, for every
    // number of decimals (half-way cases, negative values rounding to zero, large values).
    void textIsFixedNotation_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        const double values[] = {1.115,     1.005, 0.125,     2.675,   -0.001,   -0.004999,
                                 0.0049,    0.995, -2.5,      99999.9, -99999.9, 1234.5678,
                                 0.1 + 0.2, 1e-7,  12.000001, 7.0,     -7.55,    0.5};
        for (const double v : values) {
            for (int decimals = 0; decimals <= 4; ++decimals) {
                QTest::addRow("%.9g/%d", v, decimals) << v << decimals;
            }
        }
    }
    void textIsFixedNotation()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        cParameter parameter(QStringLiteral("x"), false, 1.0, decimals);
        QVERIFY(parameter.setValue(value));
        QCOMPARE(parameter.text(), QString::number(value, 'f', decimals));
    }

    void fixedTextOfValuesNoParameterTakes()
    {
        const double inf = std::numeric_limits<double>::infinity();
        const double values[] = {-0.0, 0.0, inf, -inf, std::nan(""), 1e20, -3e9, 0.005};
        for (const double v : values) {
            for (const int decimals : {0, 2, 12}) {
                QCOMPARE(fixedText(v, decimals), QString::number(v, 'f', decimals));
            }
        }
    }

    void textIsFixedNotationForManyValues()
    {
        cParameter parameter(QStringLiteral("x"), false, 1.0, 3);
        quint32 seed = 1;
        for (int i = 0; i < 20000; ++i) {
            seed = seed * 1664525u + 1013904223u;
            // Values on and near the half-way points of three decimals, up to +-99999.
            const double v =
                (double(seed % 199999000u) - 99999500.0) / 1000.0 + (seed & 1 ? 0.0005 : 0.0);
            QVERIFY(parameter.setValue(v));
            QCOMPARE(parameter.text(), QString::number(v, 'f', 3));
        }
    }
};

QTEST_MAIN(ParameterWritesTest)
#include "tst_parameter_writes.moc"
