#pragma once

#include <array>

class QLabel;
class QPushButton;
class QSlider;
class QProgressBar;
class QFrame;
class QWidget;
class QLineEdit;
class cParameter;
class cSwitcher;
class cSpindleMeasure;

/// References to the page widgets that the device link reads and writes (the reply dispatcher,
/// the record builders and appliers). The page builders register their widgets here; every
/// reference starts empty and a user skips it while it is.
struct PageWidgets {
    static constexpr int kRows = 3;
};
