/*
 * Ties the program's stored files to the shared cGlobalData: the two ini files in its data
 * directory, and the settings (".clps") and timers (".clpt") reserve copies at a path the caller
 * names. Each load reads through the storage layer, logs a warning for a file too short to read,
 * and returns the storage LoadResult unchanged. The test-dynamic and reserve-copy loads apply
 * values only on LoadResult::Loaded, either to the registered test-dynamic buttons or by decoding
 * raw record images and handing them to the builders. Saves go the other way. Null data, or an
 * empty reserve-copy path, gives Missing on load and false on save.
 */
#include "link/settingsfiles.h"

#include "app/globaldata.h"
#include "link/builders.h"
#include "link/records.h"
#include "storage/localsettings.h"
#include "storage/reservecopy.h"
#include "storage/testdynamicparameters.h"
#include "widgets/cparameter.h"

namespace settingsfiles {

namespace {

/// Tells the operator about a file that was too short to be read.
void warnIfTooShort(cGlobalData* data, LoadResult result, const QString& path, int size)
{
    // The log line is tagged "W" and written only when loadResultNeedsWarning accepts the result;
    // `size` is the length the file needed, passed on for the message.
    if (data != nullptr && loadResultNeedsWarning(result)) {
        data->printLog(tooShortWarning(path, size), QStringLiteral("W"));
    }
}

} // namespace

QString localSettingsFileName()
{
    return QStringLiteral("settings.ini");
}

QString testDynamicFileName()
{
    return QStringLiteral("settings_internal.ini");
}

LoadResult loadLocalSettingsFile(cGlobalData* data)
{
    if (data == nullptr) {
        return LoadResult::Missing;
    }
    // Start-up: an earlier run killed in the middle of a save may have left temporaries.
    removeStaleSaveTemporaries(data->dataDir, {localSettingsFileName(), testDynamicFileName()});
    const QString path = data->dataFilePath(localSettingsFileName());
    // The local settings are loaded straight into data->localSettings; the result is not checked
    // here.
    const LoadResult result = loadLocalSettings(&data->localSettings, path);
    warnIfTooShort(data, result, path, kLocalSettingsFileSize);
    return result;
}

bool saveLocalSettingsFile(const cGlobalData* data)
{
    if (data == nullptr) {
        return false;
    }
    return saveLocalSettings(data->localSettings, data->dataFilePath(localSettingsFileName()));
}

LoadResult loadTestDynamicFile(cGlobalData* data)
{
    if (data == nullptr) {
        return LoadResult::Missing;
    }
    const QString path = data->dataFilePath(testDynamicFileName());
    TestDynamicParameters parameters;
    const LoadResult result = loadTestDynamicParameters(&parameters, path);
    warnIfTooShort(data, result, path, kTestDynamicFileSize);
    // Any other result leaves every button at its current value.
    if (result != LoadResult::Loaded) {
        return result;
    }
    for (int k = 0; k < TestDynamicParameters::Count; ++k) {
        // A slot with no registered button is skipped.
        if (cParameter* button = data->pages.testDynamic[std::size_t(k)]) {
            button->setValue(double(parameters.values[std::size_t(k)]));
        }
    }
    return result;
}

bool saveTestDynamicFile(cGlobalData* data)
{
    if (data == nullptr) {
        return false;
    }
    const QString path = data->dataFilePath(testDynamicFileName());
    // Start from what the file holds, so a button that is not registered does not overwrite
    // its stored value with a default.
    TestDynamicParameters parameters;
    // The load result is ignored on purpose. A missing file still gets saved, starting from
    // default-constructed parameters.
    loadTestDynamicParameters(&parameters, path);
    for (int k = 0; k < TestDynamicParameters::Count; ++k) {
        if (const cParameter* button = data->pages.testDynamic[std::size_t(k)]) {
            // Narrowed from double to float, the type the file stores.
            parameters.values[std::size_t(k)] = float(button->value());
        }
    }
    return saveTestDynamicParameters(parameters, path);
}

bool saveSettingsReserveCopyFile(cGlobalData* data, const QString& path)
{
    if (data == nullptr || path.isEmpty()) {
        return false;
    }
    return saveSettingsReserveCopy(path, builders::buildSettingsImage(data),
                                   builders::buildCorrectionLineImage(data));
}

LoadResult loadSettingsReserveCopyFile(cGlobalData* data, const QString& path)
{
    if (data == nullptr || path.isEmpty()) {
        return LoadResult::Missing;
    }
    QByteArray settingsImage;
    QByteArray lineImage;
    const LoadResult result = loadSettingsReserveCopy(path, &settingsImage, &lineImage);
    warnIfTooShort(data, result, path, kSettingsReserveCopySize);
    if (result != LoadResult::Loaded) {
        return result;
    }
    ZozideSettings settings;
    CorrectionLine line;
    // Each image is decoded on its own. A block shorter than its record is skipped while the other
    // block is still applied, and Loaded is still returned.
    if (decodeRecord(settingsImage, &settings)) {
        builders::applySettingsRecord(data, settings);
    }
    if (decodeRecord(lineImage, &line)) {
        builders::applyCorrectionLineRecord(data, line);
    }
    return result;
}

bool saveTimersReserveCopyFile(cGlobalData* data, const QString& path)
{
    if (data == nullptr || path.isEmpty()) {
        return false;
    }
    return saveTimersReserveCopy(path, builders::buildTimersImage(data));
}

LoadResult loadTimersReserveCopyFile(cGlobalData* data, const QString& path)
{
    if (data == nullptr || path.isEmpty()) {
        return LoadResult::Missing;
    }
    QByteArray image;
    const LoadResult result = loadTimersReserveCopy(path, &image);
    warnIfTooShort(data, result, path, kTimersReserveCopySize);
    if (result != LoadResult::Loaded) {
        return result;
    }
    TimerConfigAllValue timers;
    // A too-short image is not applied, yet Loaded is still returned.
    if (decodeRecord(image, &timers)) {
        builders::applyTimersRecord(data, timers);
    }
    return result;
}

} // namespace settingsfiles
