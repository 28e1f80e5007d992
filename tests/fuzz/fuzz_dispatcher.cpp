// The reply dispatcher behind a real, offscreen main window with all its pages: every input is
// one datagram from the selected controller. The first byte picks the tab the dispatcher
// believes is shown (0..7) and whether the datagram comes from the selected controller or
// another one; the rest is the datagram.

#include "app/globaldata.h"
#include "app/networklist.h"
#include "link/clients.h"
#include "link/fclient.h"
#include "ui/mainwindow.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdint>
#include <memory>

namespace {

int g_argc = 1;
char g_name[] = "fuzz_dispatcher";
char* g_argv[] = {g_name, nullptr};

struct World {
    std::unique_ptr<QApplication> app;
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<cGlobalData> data;
    std::unique_ptr<MainWindow> window;
};
World* world = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    world = new World; // lives to the end of the process
    world->app = std::make_unique<QApplication>(g_argc, g_argv);
    world->folder = std::make_unique<QTemporaryDir>();
    QFile list(world->folder->filePath(QStringLiteral("network.ini")));
    if (!list.open(QIODevice::WriteOnly)) {
        return 1;
    }
    // Two controllers on loopback ports nobody answers on.
    list.write("127.0.91.1      02:00:00:00:00:01 7001\n127.0.91.2      02:00:00:00:00:02 7001\n");
    list.close();
    world->data = std::make_unique<cGlobalData>();
    world->data->dataDir = world->folder->path() + QLatin1Char('/');
    loadNetworkList(world->data.get());
    createClients(world->data.get());
    world->window = std::make_unique<MainWindow>(nullptr, world->data.get());
    world->window->slot_CreateGraphicsWithoutNet();
    for (QTimer* t : {world->data->timerAdcPoll, world->data->timerSettingsPush,
                      world->data->timerControlTask}) {
        t->stop();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    cGlobalData& shared = *world->data;
    shared.currentTabIndex = data[0] & 0x07;
    shared.selectedController = (data[0] & 0x08) != 0 ? 1 : 0;
    shared.clients[0]->dispatch(data + 1, qint64(size - 1));
    return 0;
}
