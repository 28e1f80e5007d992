#pragma once

// The record builders and appliers: the only code that turns page contents into the three
// page-sized records (ZozideSettings, CorrectionLine, TimerConfigAllValue) and back.
//
// Sources and destinations are the LocalSettings record of the shared data and the page
// widgets registered in cGlobalData::pages. A widget reference that is still empty is skipped:
// a builder then leaves that field as it is (zero in a fresh image; fields that come from
// LocalSettings never depend on a widget), an applier sets nothing for it (LocalSettings is
// still written).
//
// FClient offers the same six operations as members (buildSettings ... applyTimers); they call
// these functions and send through the selected controller's client. The functions here send
// nothing, so the settings files and reserve copies can use them without any client.

#include <QByteArray>
#include <QString>

class cGlobalData;
class QLabel;
struct ZozideSettings;
struct CorrectionLine;
struct TimerConfigAllValue;

namespace builders {

/// Fills the run-long settings send image from LocalSettings and the pages and returns its
/// 320 bytes (header area included). The image starts all zero when the program starts; a
/// field whose source is not registered keeps what it had, and the input range keeps its last
/// value when no range switcher is on. A null `data` leaves the image as it is.
QByteArray buildSettingsImage(cGlobalData* data);

/// Clears the run-long settings send image to all zero (as at start). For tests.
void resetSettingsImage();

/// A fresh 500-byte CorrectionLine image (header code 0x1F, length 500) from the
/// correction-line page; unregistered buttons give 0.
QByteArray buildCorrectionLineImage(const cGlobalData* data);

/// A fresh 736-byte TimerConfigAllValue image (header code 0x21, length 736) from the timer
/// table, starting all zero; integer fields are truncated towards zero, names cut to 15 bytes.
QByteArray buildTimersImage(const cGlobalData* data);

/// Writes the record into LocalSettings and sets the page widgets from it, in the fixed order
/// of the settings view refresh. Sends nothing and does not save "settings.ini" (a slider that
/// moves runs its own page slot, as an operator's move would).
void applySettingsRecord(cGlobalData* data, const ZozideSettings& record);

/// Sets the correction-line page from the record. Sends nothing.
void applyCorrectionLineRecord(cGlobalData* data, const CorrectionLine& record);

/// Sets the timer table from the record, then enables "Save Timers config" and gives the timers
/// reserve frame's "Save to file" and "Auto Strob" the same state. Sends nothing.
void applyTimersRecord(cGlobalData* data, const TimerConfigAllValue& record);

/// Picture of the wiring scheme for the three "OC" states, or an empty string when the
/// combination has none (the "No back connection" text is shown then).
QString wiringSchemePicture(bool row1, bool row2, bool row3);

/// The translated "No back connection" text (rich text with the broken-link picture).
QString noBackConnectionText();

/// Shows the wiring picture for the three "OC" states on `label`, or the "No back connection"
/// text. A null label does nothing.
void showWiringScheme(QLabel* label, bool row1, bool row2, bool row3);

/// Disables the three per-row regulator frames, then enables the one of the highest row whose
/// "OC" switcher is on (none when all are off). Uses the registered switchers and frames.
void updateGraphFrames(cGlobalData* data);

} // namespace builders
