#pragma once

#include "ui/settingspage.h"

/// The timer table of the "System" tab (`grSysTimers`): five timers, each with its start
/// order, prescaler, clock division and period, and four output channels with name, pulse,
/// delay, polarity and enable. The widgets are the storage of the TimerConfigAllValue record:
/// "Get Timers config" and ".clpt" copies fill them, "Save Timers config" and ".clpt" copies
/// read them. Nothing here is pushed periodically and no page slot receives their changes.
///
/// Every range is one the record's field can hold: a value the field cannot represent is
/// refused on entry ("Start Order" 0..4, "Clock Division" 0..2, the rest 0..65535).
class TimersPage : public SettingsPage {
    Q_OBJECT
public:
    static constexpr int kTimers = 5;
    static constexpr int kChannels = 4;
    /// Bytes of text a channel name field carries.
    static constexpr int kNameBytes = 15;

    explicit TimersPage(MainWindow* window);
    void build() override;
};
