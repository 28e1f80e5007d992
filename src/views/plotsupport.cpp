/*
 * Axis helpers shared by the response and sensor-line graphs: the same labels, tick labels and
 * interactions for both, and a span that stays usable for empty, non-finite or flat data.
 */
#include "views/plotsupport.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

namespace plotsupport {

void setUpAxes(QCustomPlot* plot, const QString& bottomLabel, const QString& leftLabel)
{
    plot->xAxis->setLabel(bottomLabel);
    plot->yAxis->setLabel(leftLabel);
    plot->xAxis->setVisible(true);
    plot->yAxis->setVisible(true);
    plot->xAxis->setTickLabels(true);
    plot->yAxis->setTickLabels(true);
    plot->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom | QCP::iSelectPlottables);
}

Span spanOf(double minimum, double maximum, bool found)
{
    // Each of these cases gives Span's default of -1..1.
    if (!found || !std::isfinite(minimum) || !std::isfinite(maximum) || minimum > maximum) {
        return {};
    }
    // The tolerance is relative to the larger magnitude. For example, minimum = maximum = 2 gives
    // a room of 0.2 and the range 1.8..2.2, and minimum = maximum = 0 gives 0.05 and -0.05..0.05;
    // the room is based on `minimum` only.
    if (maximum - minimum <= std::max(std::abs(maximum), std::abs(minimum)) * 1e-9) {
        // A flat line: give it room instead of a range the plot would refuse.
        const double room = std::max(std::abs(minimum) * 0.1, 0.05);
        return {minimum - room, maximum + room};
    }
    return {minimum, maximum};
}

} // namespace plotsupport
