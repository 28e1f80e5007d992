#pragma once

#include "ui/settingspage.h"

/// The "Line" tab: the correction line table and its plot.
class CorrectionLinePage : public SettingsPage {
    Q_OBJECT
public:
    explicit CorrectionLinePage(MainWindow* window);
    void build() override;
};
