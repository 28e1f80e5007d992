#pragma once

// The operations behind the file buttons and the start-up loads: the local settings files in
// the data folder and the operator's reserve copies. They move values between the files and
// LocalSettings or the pages (through the record builders and appliers); none of them sends
// anything to a controller.
//
// Writes replace a file as a whole (the old file or the new one, never a mix). A file shorter
// than its fixed size is not read: the values stay as they were and a warning ("W") naming the
// file goes to the StatusLog. A missing or unreadable file is silent.

#include <QString>

#include "storage/fileimage.h"

class cGlobalData;

namespace settingsfiles {

/// File names in the data folder (cGlobalData::dataFilePath).
QString localSettingsFileName(); ///< "settings.ini"
QString testDynamicFileName();   ///< "settings_internal.ini"

/// Fills cGlobalData::localSettings from "settings.ini".
LoadResult loadLocalSettingsFile(cGlobalData* data);
/// Writes cGlobalData::localSettings to "settings.ini" (544 bytes). False when not written.
bool saveLocalSettingsFile(const cGlobalData* data);

/// Sets the eight registered TestDynamic buttons from "settings_internal.ini" (each through
/// its set-value operation, which keeps a button's value when the file's is out of range).
LoadResult loadTestDynamicFile(cGlobalData* data);
/// Writes "settings_internal.ini" (exactly 40 bytes) from the eight TestDynamic buttons' shown
/// values. A button not registered keeps the value the file already had (or its default).
bool saveTestDynamicFile(cGlobalData* data);

/// Writes an 820-byte ".clps" file: the settings image and the correction-line image as
/// "Save to Zozide" would send them now, header areas zero.
bool saveSettingsReserveCopyFile(cGlobalData* data, const QString& path);
/// Reads a ".clps" file and applies both records to LocalSettings and the pages (header areas
/// ignored). Nothing is sent; the operator stores the result with "Save to Zozide".
LoadResult loadSettingsReserveCopyFile(cGlobalData* data, const QString& path);

/// Writes a 736-byte ".clpt" file from the timer table, header area zero.
bool saveTimersReserveCopyFile(cGlobalData* data, const QString& path);
/// Reads a ".clpt" file and applies it to the timer table (header area ignored); sends nothing.
LoadResult loadTimersReserveCopyFile(cGlobalData* data, const QString& path);

} // namespace settingsfiles
