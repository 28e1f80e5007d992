// Font fitting: which text sizes a group, and the fit memory never changes a result.
#include "app/fontfit.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

class FontFitTest : public QObject {
    Q_OBJECT

private slots:
    void groupIsSizedOnTheLongestText()
    {
        QPushButton shortButton(QStringLiteral("abc"));
        QPushButton longButton(QStringLiteral("abcdef"));
        QPushButton reference(QStringLiteral("abcdef"));
        for (QPushButton* b : {&shortButton, &longButton, &reference}) {
            b->resize(140, 40);
        }
        QPushButton* group[] = {&shortButton, &longButton};
        fitButtonGroupFont(group, 2, 20);
        QCOMPARE(shortButton.font(), longButton.font());

        // The same fit done on the long text alone: rectangle (140 - 20) x 40, no height allowance.
        const QFontMetrics metrics(reference.font());
        const QRect bounds = metrics.boundingRect(
            QRect(0, 0, 120, 40), Qt::TextWordWrap | Qt::TextDontClip, reference.text());
        const qreal factor = qMin(120.0 / bounds.width(), 40.0 / bounds.height());
        QCOMPARE(longButton.font().pointSizeF(), reference.font().pointSizeF() * factor);
    }

    void groupOnATieTakesTheFirstAndIgnoresAnEmptyCount()
    {
        // Tall, narrow buttons: the width decides.
        QPushButton first(QStringLiteral("iii"));
        QPushButton second(QStringLiteral("WWW"));
        first.resize(60, 200);
        second.resize(60, 200);
        QPushButton* group[] = {&first, &second};
        const QFont before = first.font();
        fitButtonGroupFont(group, 0, 20);
        QCOMPARE(first.font(), before);
        fitButtonGroupFont(group, 2, 20);
        QCOMPARE(second.font(), first.font());
        // Sized on "iii" (narrow): a fit on "WWW" would give a smaller font.
        QPushButton alone(QStringLiteral("WWW"));
        alone.resize(60, 200);
        QPushButton* single[] = {&alone};
        fitButtonGroupFont(single, 1, 20);
        QVERIFY(alone.font().pointSizeF() < first.font().pointSizeF());
    }

    void buttonFitUsesMarginAndHeightAllowance()
    {
        QPushButton button(QStringLiteral("12.34"));
        button.resize(100, 30);
        const QFont start = button.font();
        fitButtonFont(&button, 20);
        const QFontMetrics metrics(start);
        const QRect bounds = metrics.boundingRect(
            QRect(0, 0, 100, 30), Qt::TextWordWrap | Qt::TextDontClip, button.text());
        const qreal factor = qMin(80.0 / bounds.width(), 20.0 / bounds.height());
        QCOMPARE(button.font().pointSizeF(), start.pointSizeF() * factor);
    }

    // Repeated fits, as every live answer does them on the read-out buttons, give exactly the
    // fonts an unremembered fit gives, while measuring far less. (A label fitted from its own
    // previous font can drift from fit to fit; it must still get the same fonts.)
    void memoryGivesTheSameFonts()
    {
        const QStringList texts{QStringLiteral("0.00"), QStringLiteral("12.34"),
                                QStringLiteral("-"), QStringLiteral("12.34"),
                                QStringLiteral("0.00")};
        auto run = [&texts](bool memory, long* measured) {
            setFontFitMemory(memory);
            const long before = fontFitMeasurements();
            QPushButton button;
            QLabel label;
            button.resize(120, 44);
            label.resize(90, 30);
            QList<QFont> fonts;
            for (int round = 0; round < 20; ++round) {
                for (const QString& text : texts) {
                    button.setText(text);
                    fitButtonFont(&button, 20);
                    fonts << button.font();
                }
            }
            *measured = fontFitMeasurements() - before;
            for (int round = 0; round < 20; ++round) {
                for (const QString& text : texts) {
                    label.setText(text);
                    fitLabelFont(&label, 10);
                    fonts << label.font();
                }
            }
            return fonts;
        };
        long withoutMemory = 0;
        long withMemory = 0;
        const QList<QFont> plain = run(false, &withoutMemory);
        const QList<QFont> remembered = run(true, &withMemory);
        QCOMPARE(remembered, plain);
        QCOMPARE(withoutMemory, 100L);
        QVERIFY2(withMemory < withoutMemory / 10,
                 qPrintable(QStringLiteral("measured %1 times").arg(withMemory)));
    }

    // Past the memory's limit the least recently used fits go, not all of them: a widget whose
    // text keeps coming back is not measured again while thousands of other texts pass by.
    void fullMemoryEvictsTheLeastRecentlyUsed()
    {
        setFontFitMemory(true);
        QPushButton hot(QStringLiteral("1234.56"));
        QPushButton passing;
        hot.resize(120, 44);
        passing.resize(120, 44);
        const QFont hotStart = hot.font();
        fitButtonFont(&hot, 20);
        const QFont hotFont = hot.font();
        const long before = fontFitMeasurements();
        for (int i = 0; i < 10000; ++i) {
            passing.setText(QString::number(i));
            fitButtonFont(&passing, 20);
            if (i % 100 == 0) {
                hot.setFont(hotStart);
                fitButtonFont(&hot, 20);
            }
        }
        // Every passing text was new; the hot text never was measured again.
        QCOMPARE(fontFitMeasurements() - before, 10000L);
        QCOMPARE(hot.font(), hotFont);
    }
};

QTEST_MAIN(FontFitTest)
#include "tst_fontfit.moc"
