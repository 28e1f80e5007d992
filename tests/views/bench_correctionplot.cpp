// Benchmark: one redraw of the correction plot with 20 + 20 measured points and the ideal line.
// Run: build/bench/bench_correctionplot -platform offscreen [-callgrind]
#include "views/correctionplot.h"

#include <QtTest>

#include <qcustomplot.h>

#include <memory>

class CorrectionPlotBench : public QObject {
    Q_OBJECT

    std::unique_ptr<QCustomPlot> m_customPlot;
    std::unique_ptr<CorrectionPlot> m_plot;

private slots:
    void initTestCase()
    {
        m_customPlot = std::make_unique<QCustomPlot>();
        m_customPlot->resize(760, 420);
        // Shown, so that a replot paints its layers as it does on the "Line" tab.
        m_customPlot->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_customPlot.get()));
        m_plot = std::make_unique<CorrectionPlot>(m_customPlot.get());
    }

    void redraw20and20()
    {
        int round = 0;
        QBENCHMARK
        {
            CorrectionPlot::Series ideal, rising, falling;
            for (int k = 0; k < 20; ++k) {
                const double i = -14.0 + 1.4 * k;
                ideal.x.push_back(i);
                ideal.y.push_back(6.0 * i);
                rising.x.push_back(i);
                rising.y.push_back(6.0 * i + 0.1 * ((k + round) % 5));
                falling.x.push_back(i + 0.3);
                falling.y.push_back(6.0 * i - 2.0);
            }
            ++round;
            m_plot->show(ideal, rising, falling);
        }
    }
};

QTEST_MAIN(CorrectionPlotBench)
#include "bench_correctionplot.moc"
