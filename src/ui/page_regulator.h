#pragma once

#include "ui/settingspage.h"

/// The "PID" and "ENGINE" tabs of the "Graph" tab: the regulator coefficients of every channel.
class RegulatorPage : public SettingsPage {
    Q_OBJECT
public:
    explicit RegulatorPage(MainWindow* window);
    void build() override;
};
