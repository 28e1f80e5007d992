#pragma once

// What the two graphs share: the look of their axes and interactions, and axis ranges that
// never come from NaN or infinity.

#include <QString>

class QCustomPlot;

namespace plotsupport {

/// Labels both axes, shows them with tick labels, and allows dragging, zooming and selecting
/// graphs.
void setUpAxes(QCustomPlot* plot, const QString& bottomLabel, const QString& leftLabel);

/// Lower and upper end of an axis range.
struct Span {
    double lower = -1;
    double upper = 1;
};

/// A usable axis span for values whose finite minimum and maximum are `minimum` and
/// `maximum` (`found` false when there was no finite value): a flat set is widened around its
/// value, an empty one gives -1..1.
Span spanOf(double minimum, double maximum, bool found);

} // namespace plotsupport
