#pragma once

#include "ui/settingspage.h"

/// The timer table of the "System" tab.
class TimersPage : public SettingsPage {
    Q_OBJECT
public:
    explicit TimersPage(MainWindow* window);
    void build() override;
};
