#pragma once

/// The operator's working values of the configuration pages: 68 single-precision values.
/// Three-element groups are indexed by the page's row or column 0..2.
struct LocalSettings {
    float mmPlus[3] = {};
    float mmMinus[3] = {};
    float adcPlus[3][2] = {};
    float adcMinus[3][2] = {};
    float nolAdc[3] = {};
    float kos[3] = {};
    float pwmPlus = 0;
    float pwmMinus = 0;
    float kp[3] = {};
    float kd[3] = {};
    float ku[3] = {};
    float kuPercent[3] = {};
    float kus[3] = {};
    float aos[3] = {};
    float aosSmall[3] = {};
    float ask[3] = {};
    float ausk[3] = {};
    float dac4mA = 0;
    float dac20mA = 0;
    float nampAdcPlus = 0;
    float nampAdcMinus = 0;
    float nampAdcZero = 0;
    float nampValPlus = 0;
    float nampValMinus = 0;
    float suppression = 0;
    float dacControlLevel = 0;
    float driveLevel = 0;
    float dacTestLevel = 0;
    float resistor1 = 0;
    float resistor2 = 0;
    float spareValue = 0;
    float graphCoefEng = 0;
};

static_assert(sizeof(LocalSettings) == 68 * sizeof(float), "LocalSettings holds 68 floats");
