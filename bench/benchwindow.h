#pragma once

// The tool as its entry point builds it (shared data, network list, clients, main window), for
// the benchmark programs: the page builder runs at once instead of after the logo second, and
// a page or configuration tab can be chosen by index.

#include "app/globaldata.h"
#include "app/networklist.h"
#include "link/clients.h"
#include "ui/mainwindow.h"

#include <QApplication>
#include <QFontDatabase>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextCodec>
#include <QTimer>

#include <memory>

namespace bench {

class Tool {
public:
    /// `dataDir` holds "network.ini" (and receives the settings files); ends with '/'.
    explicit Tool(const QString& dataDir)
    {
        QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
        data = std::make_unique<cGlobalData>();
        data->dataDir = dataDir;
        const int fontId =
            QFontDatabase::addApplicationFont(QStringLiteral(":resource/fonts/DejaVuSans.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(fontId);
        if (!families.isEmpty()) {
            QApplication::setFont(QFont(families.first(), -1, -1, false));
        }
        loadNetworkList(data.get());
        createClients(data.get());
        window = std::make_unique<MainWindow>(nullptr, data.get());
    }
    ~Tool()
    {
        window.reset();
        destroyClients(data.get());
    }

    void buildAndShow()
    {
        window->show();
        window->slot_CreateGraphicsWithoutNet();
        QApplication::processEvents();
    }

    /// -1: the "Control" page; 0..n: that tab of the "Settings" page (the access lock is not
    /// asked: the benchmark is not an operator).
    void showPage(int tab)
    {
        if (tab < 0) {
            window->settingsStack()->setCurrentIndex(0);
        } else {
            window->settingsStack()->setCurrentIndex(1);
            window->settingsTabs()->setCurrentIndex(tab);
            // setCurrentIndex to the tab already shown emits nothing: apply its rates anyway.
            window->tabSystema_Changed(tab);
        }
        QApplication::processEvents();
    }

    int tabCount() const { return window->settingsTabs()->count(); }

    void stopTimers()
    {
        for (QTimer* t : {data->timerAdcPoll, data->timerSettingsPush, data->timerControlTask}) {
            if (t != nullptr) {
                t->stop();
            }
        }
    }

    /// Interval of a traffic timer, 0 when stopped.
    static int rate(const QTimer* timer)
    {
        return timer != nullptr && timer->isActive() ? timer->interval() : 0;
    }

    std::unique_ptr<cGlobalData> data;
    std::unique_ptr<MainWindow> window;
};

} // namespace bench
