#include "widgets/fixedtext.h"

#include <cmath>

// The scaled value is rounded here only where the rounding is unambiguous (its fraction is not
// within 1e-6 of one half, and it stays far below the precision limit of a double); every other
// value, zero of either sign and any number of decimals beyond 9, goes to QString::number, so the
// text is always the same.
QString fixedText(double v, int decimals)
{
    static constexpr double kScale[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    // Below 1e9 the scaled value is off the exact one by less than 1e-7.
    constexpr double kLimit = 1e9;
    if (decimals < 0 || decimals > 9 || !std::isfinite(v) || v == 0) {
        return QString::number(v, 'f', decimals);
    }
    const double scaled = std::abs(v) * kScale[decimals];
    if (!(scaled < kLimit)) {
        return QString::number(v, 'f', decimals);
    }
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    if (std::abs(fraction - 0.5) < 1e-6) {
        return QString::number(v, 'f', decimals);
    }
    auto digits = quint64(whole) + (fraction > 0.5 ? 1u : 0u);
    // A sign, at most 10 digits, a point and a leading zero fit in 32 characters.
    QChar buffer[32];
    int at = 32;
    for (int place = 0; place <= decimals || digits != 0; ++place) {
        if (place == decimals && decimals > 0) {
            buffer[--at] = QLatin1Char('.');
        }
        buffer[--at] = QLatin1Char(char('0' + digits % 10));
        digits /= 10;
    }
    if (v < 0) {
        buffer[--at] = QLatin1Char('-'); // as QString::number: -0.001 shows "-0.00"
    }
    return QString(buffer + at, 32 - at);
}
