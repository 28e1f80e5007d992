#pragma once

#include <QString>

/// Style sheets shared by the operator widgets and the pages. Each text is applied unchanged.
namespace ButtonStyle {

/// Neutral grey button: a parameter showing zero, a disabled parameter, small step and capture
/// buttons of the pages.
QString neutral();
/// Positions in mm (base rgb(240, 180, 180)); also the switcher's period parameter.
QString position();
/// ADC codes (base rgb(180, 240, 180)).
QString adcCode();
/// Zero codes and times (base rgb(150, 210, 240)).
QString zeroCodeAndTime();
/// Coefficients and PWM limits (base rgb(240, 240, 160)).
QString coefficient();
/// Plain values (base rgb(255, 255, 255)).
QString plain();
/// Dark action buttons such as "=", ">>", "Set" (base rgb(100, 100, 100)).
QString dark();

} // namespace ButtonStyle

/// "background-color: rgb(r, g, b); color: rgb(0, 0, 0)": the flat look of a colour name.
QString flatColourStyle(int red, int green, int blue);
