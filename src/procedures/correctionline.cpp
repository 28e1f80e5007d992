/*
 * Pure functions over vectors of doubles. computePoint turns one point's current and flow into a
 * correction relative to the ideal flow at the last point in use. plotLines collects the points
 * the plot draws; both stop at the end of the shorter vectors.
 */
#include "procedures/correctionline.h"

#include <algorithm>
#include <cmath>

namespace correction {

Result computePoint(const std::vector<double>& currents, const std::vector<double>& flows,
                    int index, const IdealLine& line)
{
    const int size = int(std::min(currents.size(), flows.size()));
    if (index < 0 || index >= size) {
        return {Outcome::NoPoint, 0.0f};
    }
    if (!std::isfinite(line.count)) {
        return {Outcome::NoLastPoint, 0.0f};
    }
    // A count of 20.9 gives last = 19, the final point of a 20-point branch.
    const double last = std::trunc(line.count - 1.0);
    if (last < 0.0 || last >= double(size)) {
        return {Outcome::NoLastPoint, 0.0f};
    }
    const double lastCurrent = currents[size_t(last)];
    const auto idealAtLast = float(line.tilt * lastCurrent + line.offset);
    if (!std::isfinite(idealAtLast)) {
        return {Outcome::NotFinite, 0.0f};
    }
    if (idealAtLast == 0.0f) {
        return {Outcome::ZeroIdealFlow, 0.0f};
    }
    const long double ideal =
        (long double)line.tilt * (long double)currents[size_t(index)] + (long double)line.offset;
    const auto idealShare = float(ideal / (long double)idealAtLast);
    const auto flowShare = float(flows[size_t(index)] / double(idealAtLast));
    // Example: tilt 2, offset 1 and a last current of 10 give Qn = 21. A point with current 5 and
    // flow 10 then gives 11/21 − 10/21 ≈ 0.048, so the outcome is Computed.
    const float value = idealShare - flowShare;
    if (!std::isfinite(value)) {
        return {Outcome::NotFinite, 0.0f};
    }
    // The value is returned with OutOfRange too; only Computed marks it as lying within -1..1.
    if (value < -1.0f || value > 1.0f) {
        return {Outcome::OutOfRange, value};
    }
    return {Outcome::Computed, value};
}

int plottedCount(double count, int available)
{
    if (std::isnan(count) || count < 1.0) {
        return 0;
    }
    // A count of 7.8 with 20 available gives 7, a count of 25 gives 20, and a negative available
    // gives 0.
    return int(std::min(std::trunc(count), double(std::max(available, 0))));
}

PlotLines plotLines(const std::vector<double>& risingCurrents,
                    const std::vector<double>& risingFlows,
                    const std::vector<double>& fallingCurrents,
                    const std::vector<double>& fallingFlows, const IdealLine& line)
{
    // All four vectors are read at the same k, so the shortest one bounds every line.
    const int available = int(std::min(
        {risingCurrents.size(), risingFlows.size(), fallingCurrents.size(), fallingFlows.size()}));
    const int n = plottedCount(line.count, available);
    PlotLines lines;
    for (int k = 0; k < n; ++k) {
        const auto i = size_t(k);
        lines.ideal.x.push_back(risingCurrents[i]);
        // The ideal y stays in double, unlike computePoint's single-precision Qn.
        lines.ideal.y.push_back(line.tilt * risingCurrents[i] + line.offset);
        lines.rising.x.push_back(risingCurrents[i]);
        lines.rising.y.push_back(risingFlows[i]);
        lines.falling.x.push_back(fallingCurrents[i]);
        lines.falling.y.push_back(fallingFlows[i]);
    }
    return lines;
}

} // namespace correction
