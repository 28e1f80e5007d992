#pragma once

class QPushButton;
class QLabel;

/// Scales the button's font so that its text fits: factor = min((width - margin) / text width,
/// (height - 10) / text height). The factor may be above 1.
void fitButtonFont(QPushButton* button, int margin);
/// The same for a label's text and geometry.
void fitLabelFont(QLabel* label, int margin);
/// Gives every button of the group one font, fitted on the button with the longest text
/// (the first on a tie); nothing changes with a count below 1.
void fitButtonGroupFont(QPushButton* const* buttons, int count, int margin);

/// Number of fits that measured text since start (the others were answered from memory).
/// For benchmarks and tests.
long fontFitMeasurements();
/// Enables or disables the fit memory (tests compare both ways).
void setFontFitMemory(bool enabled);
