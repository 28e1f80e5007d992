#pragma once

// Arithmetic of the correction line: the correction of one point against the ideal straight
// line, and the point sets the plot shows. Plain values in, plain values out; no widgets.

#include <vector>

namespace correction {

/// Points of one branch ("Up Line" or "Down Line").
inline constexpr int kPointsPerBranch = 20;

/// Why a point's correction was or was not computed.
enum class Outcome {
    Computed,      ///< `value` holds the new correction, within -1..1
    NoLastPoint,   ///< the point count names no point of the branch (n < 1 or n > 20)
    ZeroIdealFlow, ///< the ideal flow at the last point is 0: nothing to normalise by
    NotFinite,     ///< the arithmetic gave NaN or an infinity
    OutOfRange,    ///< |correction| > 1: the point keeps its old value
    NoPoint,       ///< the point index lies outside the branch
};

struct Result {
    Outcome outcome = Outcome::NoPoint;
    float value = 0.0f; ///< the computed correction (also when OutOfRange), else 0
};

/// The ideal line "flow = tilt x current + offset" and the number of points in use.
struct IdealLine {
    double tilt = 0.0;
    double offset = 0.0;
    double count = 0.0; ///< "Count of points" as shown
};

/// Correction of point `index` of a branch given by its currents and flows:
///  1. last = current of point n - 1 (n - 1 truncated towards zero);
///  2. Qn = tilt x last + offset in double, rounded to single precision;
///  3. ideal = tilt x current[index] + offset in extended precision;
///  4. C = single(ideal / Qn) - single(flow[index] / Qn).
/// Never reads outside the vectors and never divides by a zero Qn.
Result computePoint(const std::vector<double>& currents, const std::vector<double>& flows,
                    int index, const IdealLine& line);

/// The number of leading points the plot shows: "Count of points" truncated, within
/// 0..`available` (0 for NaN).
int plottedCount(double count, int available);

/// x and y of one plotted line.
struct Series {
    std::vector<double> x;
    std::vector<double> y;
    bool operator==(const Series& other) const { return x == other.x && y == other.y; }
    bool operator!=(const Series& other) const { return !(*this == other); }
};

/// The three lines of the plot: the ideal flow at the rising currents, the rising branch and
/// the falling branch, each over the first plottedCount() points.
struct PlotLines {
    Series ideal;
    Series rising;
    Series falling;
    bool operator==(const PlotLines& other) const
    {
        return ideal == other.ideal && rising == other.rising && falling == other.falling;
    }
    bool operator!=(const PlotLines& other) const { return !(*this == other); }
};

PlotLines plotLines(const std::vector<double>& risingCurrents,
                    const std::vector<double>& risingFlows,
                    const std::vector<double>& fallingCurrents,
                    const std::vector<double>& fallingFlows, const IdealLine& line);

} // namespace correction
