// The network list reader and its fixed-column line parser on an arbitrary "network.ini".

#include "app/globaldata.h"
#include "app/networklist.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {
// Created once in LLVMFuzzerInitialize and shared by every input, so each run overwrites the same
// "network.ini" instead of making a new folder.
std::unique_ptr<QTemporaryDir> folder;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    folder = std::make_unique<QTemporaryDir>();
    // A nonzero return, when the temporary folder could not be made, stops the fuzzer before any
    // input runs.
    return folder->isValid() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QFile file(folder->filePath(QStringLiteral("network.ini")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return 0;
    }
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();

    cGlobalData shared;
    shared.dataDir = folder->path() + QLatin1Char('/');
    const int count = loadNetworkList(&shared);
    // The returned count must lie in 0..kMaxControllers and equal controllerCount, or the process
    // aborts and the fuzzer records a fault.
    if (count < 0 || count > cGlobalData::kMaxControllers || count != shared.controllerCount) {
        std::abort();
    }
    // The loop runs from -1 to count inclusive, so parseNetworkEntry is also handed one index
    // below and one above the loaded range.
    for (int i = -1; i <= count; ++i) {
        NetworkEntry entry;
        if (parseNetworkEntry(i, shared.networkList, &entry)) {
            entry.portNumber();
        }
    }
    return 0;
}
