/*
 * Plots two sampled channels against time. draw() clamps the rate, keeps raw copies of both
 * channels for csv(), collects only the finite samples of each channel as time/value pairs, and
 * replaces the plot's graphs with two new ones; the value axis follows channel 1 alone. csv()
 * rebuilds the times from the kept rate and lists every sample, with non-finite ones as empty
 * fields.
 */
#include "views/responsegraph.h"

#include "views/csv.h"
#include "views/plotsupport.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <limits>

ResponseGraph::ResponseGraph(QCustomPlot* plot, QObject* parent)
    : QObject(parent)
    , m_plot(plot)
{
    if (m_plot != nullptr) {
        // 3200 points a curve: lines without antialiasing draw in about half the time and
        // look the same at this density.
        m_plot->setNotAntialiasedElements(QCP::aePlottables);
    }
}

double ResponseGraph::usableRate(double rateHz)
{
    // For example, 100 Hz becomes 400, 50000 Hz becomes 20000, and NaN becomes 20000.
    if (!std::isfinite(rateHz)) {
        return kMaximumRate;
    }
    return std::clamp(rateHz, kMinimumRate, kMaximumRate);
}

double ResponseGraph::timeOf(int index, double rateHz)
{
    // One rounding only: index x 1000 / rate, not index x (1000 / rate).
    return double(index) * 1000.0 / usableRate(rateHz);
}

int ResponseGraph::draw(const float* channel1, const float* channel2, int count, double rateHz)
{
    // On rejected input it returns 0 and leaves the previous drawing, the kept samples and the
    // dropped count as they were.
    if (m_plot == nullptr || channel1 == nullptr || channel2 == nullptr || count < 0) {
        return 0;
    }
    m_rate = usableRate(rateHz);
    // Both buffers must hold at least `count` samples. The copies keep the non-finite samples as
    // well, so csv() can show them as empty fields.
    m_channel1 = QVector<float>(channel1, channel1 + count);
    m_channel2 = QVector<float>(channel2, channel2 + count);

    QVector<double> keys1;
    QVector<double> values1;
    QVector<double> keys2;
    QVector<double> values2;
    keys1.reserve(count);
    values1.reserve(count);
    keys2.reserve(count);
    values2.reserve(count);
    double minimum = std::numeric_limits<double>::infinity();
    double maximum = -std::numeric_limits<double>::infinity();
    bool found = false;
    // Only channel 1's finite samples feed minimum, maximum and found.
    for (int i = 0; i < count; ++i) {
        const double t = timeOf(i, m_rate);
        const double a = double(channel1[i]);
        const double b = double(channel2[i]);
        if (std::isfinite(a)) {
            keys1.append(t);
            values1.append(a);
            minimum = std::min(minimum, a);
            maximum = std::max(maximum, a);
            found = true;
        }
        if (std::isfinite(b)) {
            keys2.append(t);
            values2.append(b);
        }
    }
    // For example, 3200 samples with 2 NaN in channel 1 and 1 infinity in channel 2 give 3.
    m_dropped = (count - keys1.size()) + (count - keys2.size());

    m_plot->clearGraphs();
    QCPGraph* first = m_plot->addGraph();
    first->setPen(QPen(Qt::blue));
    first->setName(tr("Channel 1"));
    // true tells the graph the keys are already sorted, which holds because time grows with the
    // index.
    first->setData(keys1, values1, true);
    QCPGraph* second = m_plot->addGraph();
    second->setPen(QPen(Qt::red));
    second->setName(tr("Channel 2"));
    second->setData(keys2, values2, true);

    plotsupport::setUpAxes(m_plot, tr("Time, msec"), tr("DOS, mm"));
    // With zero or one sample the time axis runs 0..1 ms instead of a zero-width range.
    const double end = count > 1 ? timeOf(count - 1, m_rate) : 1.0;
    m_plot->xAxis->setRange(0, end);
    const plotsupport::Span span = plotsupport::spanOf(minimum, maximum, found);
    m_plot->yAxis->setRange(span.lower, span.upper);
    m_plot->replot();
    return m_dropped;
}

QByteArray ResponseGraph::csv() const
{
    // The file's header is the same whatever the language of the window: programs read it.
    csv::Table table({QStringLiteral("Time, msec"), QStringLiteral("Channel 1, mm"),
                      QStringLiteral("Channel 2, mm")});
    // m_channel2 has the same length as m_channel1, because both were copied with the same count.
    for (int i = 0; i < m_channel1.size(); ++i) {
        table.addRow({csv::number(timeOf(i, m_rate)), csv::number(m_channel1.at(i)),
                      csv::number(m_channel2.at(i))});
    }
    return table.bytes();
}
