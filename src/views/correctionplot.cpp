/*
 * Draws three correction lines into a QCustomPlot it is given. The constructor makes three graphs
 * (a dashed dark-grey ideal line, then red and blue measured lines with circle markers) and turns
 * on the legend, sub-grids and drag and zoom on both axes; retranslate() then names them. show()
 * hands each series to its graph, fits both axes to the finite points of all three lines, and
 * keeps copies of what it drew, so a call with the same data returns false without replotting.
 * Both methods do nothing when the plot is null or has fewer than three graphs.
 */
#include "views/correctionplot.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Copies the first `count` values; every caller passes the smaller of the x and y sizes, so the
// copy stays inside `values`.
QVector<double> toVector(const std::vector<double>& values, size_t count)
{
    QVector<double> v(static_cast<int>(count));
    std::copy(values.begin(), values.begin() + std::ptrdiff_t(count), v.begin());
    return v;
}

/// Lower and upper end of every finite value seen; empty when none was.
struct Span {
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    void add(double v)
    {
        if (std::isfinite(v)) {
            low = std::min(low, v);
            high = std::max(high, v);
        }
    }
    // low starts at +infinity and high at -infinity, so low stays above high until a finite value
    // arrives; that is how an empty span is told apart.
    bool empty() const { return low > high; }
};

void setAxisSpan(QCPAxis* axis, const Span& span)
{
    if (span.empty()) {
        return;
    }
    double low = span.low;
    double high = span.high;
    // A span narrower than 1e-9 would give a zero-width axis; for example, every x at 4.0 becomes
    // the range 3.0..5.0.
    if (high - low < 1e-9) {
        low -= 1.0;
        high += 1.0;
    }
    axis->setRange(low, high);
}

} // namespace

CorrectionPlot::CorrectionPlot(QCustomPlot* plot, QObject* parent)
    : QObject(parent)
    , m_plot(plot)
{
    if (m_plot == nullptr) {
        return;
    }
    m_plot->clearGraphs();
    // Graph 0 is the ideal line, 1 the rising branch and 2 the falling one; retranslate() and
    // show() address the graphs by this order.
    const QColor colours[3] = {Qt::darkGray, Qt::red, Qt::blue};
    for (int g = 0; g < 3; ++g) {
        QCPGraph* graph = m_plot->addGraph();
        QPen pen(colours[g]);
        pen.setWidthF(g == 0 ? 1.5 : 2.0);
        if (g == 0) {
            pen.setStyle(Qt::DashLine);
        }
        graph->setPen(pen);
        if (g > 0) {
            graph->setScatterStyle(
                QCPScatterStyle(QCPScatterStyle::ssCircle, colours[g], Qt::white, 7));
        }
    }
    m_plot->legend->setVisible(true);
    // Inset 0 is the legend; it is pinned to the top left of the axis rect.
    m_plot->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignLeft);
    m_plot->xAxis->setVisible(true);
    m_plot->yAxis->setVisible(true);
    m_plot->xAxis->grid()->setSubGridVisible(true);
    m_plot->yAxis->grid()->setSubGridVisible(true);
    m_plot->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    m_plot->axisRect()->setRangeDrag(Qt::Horizontal | Qt::Vertical);
    m_plot->axisRect()->setRangeZoom(Qt::Horizontal | Qt::Vertical);
    retranslate();
}

void CorrectionPlot::retranslate()
{
    if (m_plot == nullptr || m_plot->graphCount() < 3) {
        return;
    }
    m_plot->xAxis->setLabel(tr("Curent, mA"));
    m_plot->yAxis->setLabel(tr("Oil flow, l/min"));
    m_plot->graph(0)->setName(tr("Ideal line"));
    m_plot->graph(1)->setName(tr("Up Line"));
    m_plot->graph(2)->setName(tr("Down Line"));
}

bool CorrectionPlot::show(const Series& ideal, const Series& rising, const Series& falling)
{
    if (m_plot == nullptr || m_plot->graphCount() < 3) {
        return false;
    }
    const Series* lines[3] = {&ideal, &rising, &falling};
    // Compares with the copies kept from the last drawing; m_drawn makes the first call draw even
    // when all three series are empty, which would otherwise equal the default copies.
    if (m_drawn && m_shown[0] == ideal && m_shown[1] == rising && m_shown[2] == falling) {
        return false;
    }
    Span xSpan;
    Span ySpan;
    for (int g = 0; g < 3; ++g) {
        const Series& s = *lines[g];
        const size_t count = std::min(s.x.size(), s.y.size());
        m_plot->graph(g)->setData(toVector(s.x, count), toVector(s.y, count));
        for (size_t k = 0; k < count; ++k) {
            xSpan.add(s.x[k]);
            ySpan.add(s.y[k]);
        }
        // Keeps the whole series, not just the first `count` points, so the next comparison is
        // against exactly what the caller passed.
        m_shown[g] = s;
    }
    // Non-finite points still go to the graphs but play no part in the ranges; an axis with no
    // finite point keeps its previous range.
    setAxisSpan(m_plot->xAxis, xSpan);
    setAxisSpan(m_plot->yAxis, ySpan);
    m_drawn = true;
    ++m_replots;
    m_plot->replot();
    return true;
}
