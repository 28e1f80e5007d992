#pragma once

#include "ui/settingspage.h"

/// The "DOS Line" tab: the sensor line sweep and its graph.
class DosLinePage : public SettingsPage {
    Q_OBJECT
public:
    explicit DosLinePage(MainWindow* window);
    void build() override;
};
