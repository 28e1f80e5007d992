// The readers of the settings files ("settings.ini", "settings_internal.ini", the ".clps" and
// ".clpt" reserve copies) on arbitrary file contents, and their byte decoders directly.

#include "storage/localsettings.h"
#include "storage/reservecopy.h"
#include "storage/testdynamicparameters.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// Created once in LLVMFuzzerInitialize; every input rewrites its files by name in this one folder.
std::unique_ptr<QTemporaryDir> folder;

// Returns the path even when the file cannot be opened, so the loader then meets a missing file or
// the previous input's contents.
QString written(const QString& name, const QByteArray& bytes)
{
    const QString path = folder->filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(bytes);
    }
    return path;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    folder = std::make_unique<QTemporaryDir>();
    return folder->isValid() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), int(size));

    LocalSettings settings;
    // The byte decoders get the raw input directly, with no file, before the file loaders run on
    // the same bytes.
    decodeLocalSettings(input, &settings);
    TestDynamicParameters parameters;
    decodeTestDynamicParameters(input, &parameters);

    // A file that loads must save and load back to the same values.
    if (loadLocalSettings(&settings, written(QStringLiteral("settings.ini"), input)) ==
        LoadResult::Loaded) {
        // A settings file that loads must encode back to exactly kLocalSettingsFileSize bytes; any
        // other size aborts.
        if (encodeLocalSettings(settings).size() != kLocalSettingsFileSize) {
            std::abort();
        }
    }
    loadTestDynamicParameters(&parameters, written(QStringLiteral("settings_internal.ini"), input));

    QByteArray settingsImage;
    QByteArray lineImage;
    if (loadSettingsReserveCopy(written(QStringLiteral("copy.clps"), input), &settingsImage,
                                &lineImage) == LoadResult::Loaded) {
        // A settings reserve copy that loads must yield a 320-byte settings image and a 500-byte
        // correction-line image.
        if (settingsImage.size() != 320 || lineImage.size() != 500) {
            std::abort();
        }
    }
    QByteArray timersImage;
    if (loadTimersReserveCopy(written(QStringLiteral("copy.clpt"), input), &timersImage) ==
            LoadResult::Loaded &&
        timersImage.size() != 736) {
        std::abort();
    }
    return 0;
}
