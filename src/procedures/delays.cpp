/*
 * g_scale holds one factor, shared by every caller, that scaled() multiplies into each delay.
 */
#include "procedures/delays.h"

#include <cmath>

namespace {
double g_scale = 1.0;
}

namespace delays {

void setScale(double scale)
{
    // NaN, an infinity, zero and negatives all store 0, which makes every later delay 0.
    g_scale = std::isfinite(scale) && scale > 0 ? scale : 0.0;
}

double scale()
{
    return g_scale;
}

int scaled(int milliseconds)
{
    if (milliseconds <= 0) {
        return 0;
    }
    return int(std::lround(double(milliseconds) * g_scale));
}

void setInterval(QTimer* timer, int milliseconds)
{
    if (timer != nullptr) {
        timer->setInterval(scaled(milliseconds));
    }
}

} // namespace delays
