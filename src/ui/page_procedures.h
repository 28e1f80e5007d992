#pragma once

#include "ui/settingspage.h"

/// The side frame of the automatic procedures ("Auto Calibrate", "Auto Strob"): the buttons and the glue between the pages and the procedures' state machines.
class ProceduresPanel : public SettingsPage {
    Q_OBJECT
public:
    explicit ProceduresPanel(MainWindow* window);
    void build() override;
};
