// Benchmark: fitting 20 buttons after a live answer, against their bare setText.
// Run: build/bench/bench_fontfit -platform offscreen [-callgrind]
#include "app/fontfit.h"

#include <QPushButton>
#include <QtTest>

#include <memory>
#include <vector>

class FontFitBench : public QObject {
    Q_OBJECT

    std::vector<std::unique_ptr<QPushButton>> m_buttons;

    void update(bool fit, int round)
    {
        for (size_t i = 0; i < m_buttons.size(); ++i) {
            m_buttons[i]->setText(QString::number(0.01 * double((i + size_t(round)) % 7), 'f', 2));
            if (fit) {
                fitButtonFont(m_buttons[i].get(), 20);
            }
        }
    }

private slots:
    void initTestCase()
    {
        for (int i = 0; i < 20; ++i) {
            m_buttons.push_back(std::make_unique<QPushButton>());
            m_buttons.back()->resize(120, 44);
        }
    }

    void setTextOnly()
    {
        int round = 0;
        QBENCHMARK
        {
            update(false, round++);
        }
    }

    void fitWithMemory()
    {
        setFontFitMemory(true);
        int round = 0;
        // Warm up as a running tool is: every text has been fitted before.
        for (; round < 70; ++round) {
            update(true, round);
        }
        QBENCHMARK
        {
            update(true, round++);
        }
    }

    void fitWithoutMemory()
    {
        setFontFitMemory(false);
        int round = 0;
        QBENCHMARK
        {
            update(true, round++);
        }
        setFontFitMemory(true);
    }
};

QTEST_MAIN(FontFitBench)
#include "bench_fontfit.moc"
