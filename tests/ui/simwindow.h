#pragma once

// The real window on one in-process simulated controller over loopback (no page traffic but
// what a test starts): the simulator, the tool's data and clients, the window with its pages
// built.

#include "app/globaldata.h"
#include "app/networklist.h"
#include "link/clients.h"
#include "sim/networkini.h"
#include "sim/simulator.h"
#include "ui/mainwindow.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace uitest {

class SimWindow {
public:
    ~SimWindow()
    {
        window.reset();
        if (data) {
            destroyClients(data.get());
        }
        data.reset();
        simulator.reset();
    }

    bool start(const QString& address)
    {
        quint16 port = 0;
        for (int attempt = 0; attempt < 30 && !simulator; ++attempt) {
            sim::SimOptions options;
            options.count = 1;
            options.firstAddress = QHostAddress(address);
            options.port = quint16(3000 + QRandomGenerator::global()->bounded(6900));
            auto candidate = std::make_unique<sim::Simulator>(options);
            QString error;
            if (candidate->start(&error)) {
                port = options.port;
                simulator = std::move(candidate);
            }
        }
        if (!simulator || !dir.isValid()) {
            return false;
        }
        QFile list(dir.filePath(QStringLiteral("network.ini")));
        if (!list.open(QIODevice::WriteOnly | QIODevice::Text)) {
            return false;
        }
        list.write((sim::networkIniLine(QHostAddress(address), sim::simulatedMac(0), port) +
                    QLatin1Char('\n'))
                       .toLatin1());
        list.close();
        data = std::make_unique<cGlobalData>();
        data->dataDir = dir.path() + QLatin1Char('/');
        loadNetworkList(data.get());
        if (createClients(data.get()) != 1) {
            return false;
        }
        window = std::make_unique<MainWindow>(nullptr, data.get());
        window->slot_CreateGraphicsWithoutNet();
        return true;
    }

    /// Shows the tab of tabSystema with the traffic it has, less the settings push and the
    /// control task (the pages of this build hold no controller settings to push).
    void showTab(int tab)
    {
        window->settingsStack()->setCurrentIndex(1);
        window->settingsTabs()->setCurrentIndex(tab);
        data->timerControlTask->stop();
        data->timerSettingsPush->stop();
        // Layout and resize events still pending would replot the plots on their own.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    QTemporaryDir dir;
    std::unique_ptr<sim::Simulator> simulator;
    std::unique_ptr<cGlobalData> data;
    std::unique_ptr<MainWindow> window;
};

} // namespace uitest
