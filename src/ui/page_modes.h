#pragma once

#include "ui/settingspage.h"

/// The "Modes" tab: the feedback sensor table, the sensor front end sliders and tiles, the wiring picture.
class ModesPage : public SettingsPage {
    Q_OBJECT
public:
    explicit ModesPage(MainWindow* window);
    void build() override;
};
