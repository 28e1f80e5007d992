#pragma once

#include "ui/settingspage.h"

/// The "Out 4..20mA" tab and the drive controls of the "System" tab: DAC, 4..20 mA, supply read-outs, drive protection, PWM limits.
class OutputsPage : public SettingsPage {
    Q_OBJECT
public:
    explicit OutputsPage(MainWindow* window);
    void build() override;
};
