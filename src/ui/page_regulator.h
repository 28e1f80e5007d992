#pragma once

#include "ui/settingspage.h"

#include <array>
#include <vector>

class cSwitcher;

/// The "PID" and "ENGINE" tabs of the "Graph" tab: the nine regulator coefficients of each of
/// the three channels, and the motor-imitation switch.
///
/// Every coefficient button is bound to its LocalSettings field. A confirmed value rewrites all
/// 27 coefficient fields from their buttons and saves "settings.ini" once; nothing is sent
/// directly: the next settings push carries the values.
class RegulatorPage : public SettingsPage {
    Q_OBJECT
public:
    static constexpr int kChannels = 3;

    explicit RegulatorPage(MainWindow* window);
    void build() override;

    /// Copies the shown values of all coefficient buttons into LocalSettings (no save).
    void copyShownCoefficients();
    /// The motor-imitation switch: mirrors its state in graphCoefEng, saves "settings.ini"
    /// (not while a record is applied) and enables the PID task groups only while it is off.
    void motorImitationChanged(bool on);

private:
    struct Coefficient {
        cParameter* parameter;
        float* field;
    };
    void buildChannel(int channel, bool engine);

    std::vector<Coefficient> m_coefficients;
};
