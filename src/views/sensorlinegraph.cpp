/*
 * Plots measured position against commanded demand for an upward and a downward pass, plus an
 * ideal diagonal. draw() cuts each demand/position couple to its shorter length, keeps those
 * copies for csv(), draws only the finite pairs, and replaces the plot's graphs with three new
 * ones. Both axes get the same span, taken from the finite upward demands, so the diagonal runs
 * corner to corner. csv() writes the kept values, with non-finite ones as empty fields.
 */
#include "views/sensorlinegraph.h"

#include "views/csv.h"
#include "views/plotsupport.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

/// The finite pairs of one pass, and how many were left out.
int finitePairs(const std::vector<float>& demand, const std::vector<float>& position,
                QVector<double>* keys, QVector<double>* values)
{
    // Only indices present in both vectors count; the extra tail of the longer vector is neither
    // drawn nor counted as dropped.
    const std::size_t n = std::min(demand.size(), position.size());
    int dropped = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = double(demand[i]);
        const double y = double(position[i]);
        if (std::isfinite(x) && std::isfinite(y)) {
            keys->append(x);
            values->append(y);
        } else {
            ++dropped;
        }
    }
    return dropped;
}

} // namespace

SensorLineGraph::SensorLineGraph(QCustomPlot* plot, QObject* parent)
    : QObject(parent)
    , m_plot(plot)
{
}

int SensorLineGraph::draw(const std::vector<float>& upDemand, const std::vector<float>& upPosition,
                          const std::vector<float>& downDemand,
                          const std::vector<float>& downPosition)
{
    // A null plot returns 0 and keeps the previous data and dropped count.
    if (m_plot == nullptr) {
        return 0;
    }
    const std::size_t up = std::min(upDemand.size(), upPosition.size());
    const std::size_t down = std::min(downDemand.size(), downPosition.size());
    // Cutting to the pair count keeps csv()'s indexing of position by demand's index in range.
    m_upDemand.assign(upDemand.begin(), upDemand.begin() + std::ptrdiff_t(up));
    m_upPosition.assign(upPosition.begin(), upPosition.begin() + std::ptrdiff_t(up));
    m_downDemand.assign(downDemand.begin(), downDemand.begin() + std::ptrdiff_t(down));
    m_downPosition.assign(downPosition.begin(), downPosition.begin() + std::ptrdiff_t(down));

    QVector<double> idealKeys;
    double minimum = std::numeric_limits<double>::infinity();
    double maximum = -std::numeric_limits<double>::infinity();
    bool found = false;
    // The ideal line uses each finite upward demand as both key and value. The downward pass does
    // not widen the span, so its points can fall outside the view.
    for (float demand : m_upDemand) {
        const double x = double(demand);
        if (std::isfinite(x)) {
            idealKeys.append(x);
            minimum = std::min(minimum, x);
            maximum = std::max(maximum, x);
            found = true;
        }
    }
    QVector<double> upKeys;
    QVector<double> upValues;
    QVector<double> downKeys;
    QVector<double> downValues;
    // For example, 10 upward pairs with one NaN position and 8 downward pairs with one infinite
    // demand give 2.
    m_dropped = finitePairs(m_upDemand, m_upPosition, &upKeys, &upValues) +
                finitePairs(m_downDemand, m_downPosition, &downKeys, &downValues);

    m_plot->clearGraphs();
    // The array order sets the graph indices: 0 ideal, 1 up, 2 down.
    const struct {
        Qt::GlobalColor colour;
        QString name;
        const QVector<double>* keys;
        const QVector<double>* values;
    } curves[] = {{Qt::red, tr("Ideal"), &idealKeys, &idealKeys},
                  {Qt::green, tr("Up"), &upKeys, &upValues},
                  {Qt::blue, tr("Down"), &downKeys, &downValues}};
    for (const auto& curve : curves) {
        QCPGraph* graph = m_plot->addGraph();
        graph->setPen(QPen(curve.colour));
        graph->setName(curve.name);
        graph->setData(*curve.keys, *curve.values); // unsorted keys: the graph sorts them
    }

    plotsupport::setUpAxes(m_plot, tr("PWM, mm"), tr("DOS, mm"));
    const plotsupport::Span span = plotsupport::spanOf(minimum, maximum, found);
    // Sharing one span keeps the scales equal so the diagonal stays at 45 degrees; with no finite
    // upward demand both axes get -1..1.
    m_plot->xAxis->setRange(span.lower, span.upper);
    m_plot->yAxis->setRange(span.lower, span.upper);
    m_plot->replot();
    return m_dropped;
}

QByteArray SensorLineGraph::csv() const
{
    // The file's header is the same whatever the language of the window: programs read it.
    csv::Table table(
        {QStringLiteral("Pass"), QStringLiteral("Demand, mm"), QStringLiteral("Position, mm")});
    const QString up = QStringLiteral("up");
    const QString down = QStringLiteral("down");
    // Rows come from the cut copies, so the upward and downward pair counts match those that
    // draw() used.
    for (std::size_t i = 0; i < m_upDemand.size(); ++i) {
        table.addRow({up, csv::number(m_upDemand[i]), csv::number(m_upPosition[i])});
    }
    for (std::size_t i = 0; i < m_downDemand.size(); ++i) {
        table.addRow({down, csv::number(m_downDemand[i]), csv::number(m_downPosition[i])});
    }
    return table.bytes();
}
