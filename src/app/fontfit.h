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

/// Fit for a live read-out whose digits change many times a second: the font is fitted for
/// the widest text shape seen on this button so far (every digit counted as '0', so the shape of
/// "12.34" is "00.00"), and only refitted when a wider shape arrives or the button was resized.
/// Changing digits then cost a setText, and the font does not jump from value to value.
void fitReadoutFont(QPushButton* button, int margin);

/// Number of fits that measured text since start (the others were answered from memory).
/// For benchmarks and tests.
long fontFitMeasurements();
/// Enables or disables the fit memory (tests compare both ways).
void setFontFitMemory(bool enabled);
