#pragma once

#include <QString>

/// QString::number(v, 'f', decimals), same text, without its general conversion machinery: the
/// appliers and live answers format values by the hundred every second.
QString fixedText(double v, int decimals);
