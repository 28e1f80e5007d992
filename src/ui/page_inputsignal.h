#pragma once

#include "ui/settingspage.h"

/// The "Inp.signal" tab: input range and mode pins, the three-point input calibration, task sources.
class InputSignalPage : public SettingsPage {
    Q_OBJECT
public:
    explicit InputSignalPage(MainWindow* window);
    void build() override;
};
