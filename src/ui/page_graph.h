#pragma once

#include "ui/settingspage.h"

/// The "Graph" tab: the response graph, the TestDynamic panel and the TASK step buttons.
class GraphPage : public SettingsPage {
    Q_OBJECT
public:
    explicit GraphPage(MainWindow* window);
    void build() override;
};
