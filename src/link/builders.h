#pragma once

// The record builders and appliers: the only code that turns page contents into the three
// page-sized records (ZozideSettings, CorrectionLine, TimerConfigAllValue) and back.
//
// Sources and destinations are the LocalSettings record of the shared data and the page
// widgets registered in cGlobalData::pages. A widget reference that is still empty is skipped:
// a builder then leaves that field as it is, an applier sets nothing for it (LocalSettings is
// still written).
//
// No record goes out with zeros in place of fields that no page shows: each applier keeps the
// record it applied as the base of its kind, tagged with the controller that was selected (a
// record received from it, or a reserve copy loaded for it). Every image is built on top of
// the base that belongs to the selected controller; a base of another controller is forgotten.
// Without a base the store commands ("Save to Zozide", "Save Timers config") are held with the
// reason in the status line; the settings push is held by the main window until the pages hold
// the controller's settings, which the settings applier sets together with the base.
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
/// 320 bytes (header area included). The image starts from the selected controller's settings
/// base when there is one (header area zero), else from what it held (all zero when the
/// program starts); a field whose source is not registered keeps that value, and so does the
/// input range when no range switcher is on. A null `data` leaves the image as it is.
QByteArray buildSettingsImage(cGlobalData* data);

/// Clears the run-long settings send image to all zero (as at start) and forgets every base.
/// For tests.
void resetSettingsImage();

/// Forgets the settings, correction-line and timer bases of every controller.
void forgetControllerRecords();

/// Whether a record of that kind was applied for `data`'s selected controller (and no other
/// controller has been selected since its last record was applied).
bool hasSettingsBase(const cGlobalData* data);
bool hasCorrectionLineBase(const cGlobalData* data);
bool hasTimersBase(const cGlobalData* data);

/// A 500-byte CorrectionLine image (header code 0x1F, length 500): the selected controller's
/// correction-line base (all zero without one) overlaid with the registered buttons.
QByteArray buildCorrectionLineImage(const cGlobalData* data);

/// A 736-byte TimerConfigAllValue image (header code 0x21, length 736): the selected
/// controller's timer base (all zero without one) overlaid with the registered timer table;
/// integer fields are truncated towards zero, names cut to 15 bytes.
QByteArray buildTimersImage(const cGlobalData* data);

/// Writes the record into LocalSettings and sets the page widgets from it, in the fixed order
/// of the settings view refresh, and keeps it as the selected controller's settings base.
/// Sends nothing and does not save "settings.ini": it runs with cGlobalData::applyingRecord
/// set, so a slider that moves runs its page slot, which then neither sends nor saves.
void applySettingsRecord(cGlobalData* data, const ZozideSettings& record);

/// Sets the correction-line page from the record and keeps it as the selected controller's
/// correction-line base. Sends nothing.
void applyCorrectionLineRecord(cGlobalData* data, const CorrectionLine& record);

/// Sets the timer table from the record and keeps it as the selected controller's timer base,
/// then enables "Save Timers config" and gives the timers reserve frame's "Save to file" and
/// "Auto Strob" the same state. Sends nothing.
void applyTimersRecord(cGlobalData* data, const TimerConfigAllValue& record);

/// Picture of the wiring scheme for the three "OC" states, or an empty string when the
/// combination has none (the "No back connection" text is shown then).
QString wiringSchemePicture(bool row1, bool row2, bool row3);

/// The translated "No back connection" text (rich text with the broken-link picture).
QString noBackConnectionText();

/// Shows the wiring picture for the three "OC" states on `label`, or the "No back connection"
/// text. A null label does nothing.
void showWiringScheme(QLabel* label, bool row1, bool row2, bool row3);

/// The stroke of the active feedback channel: "MM +" of the last row whose "OC" is on (its
/// LocalSettings value while the button is not registered). False when no row is on.
bool activeChannelStroke(const cGlobalData* data, float* stroke);

/// Disables the three per-row regulator frames, then enables the one of the highest row whose
/// "OC" switcher is on (none when all are off). Uses the registered switchers and frames.
void updateGraphFrames(cGlobalData* data);

} // namespace builders
