#pragma once

// The dynamic test's command and the TASK step buttons: plain arithmetic, no widgets.

#include "link/records.h"

#include <array>

namespace steptests {

/// The eight TestDynamic parameters as the panel shows them, in panel order ("Amplitude Sin,
/// %", "Period Sin, Hz", "Time Sin, ms", "Amplitude Meandr 1, %", "Time Meandr 1, s",
/// "Amplitude Meandr 2, %", "Time Meandr 2, s", "Period Of Samples, Hz").
using TestDynamicValues = std::array<double, 8>;

/// The CMD_TEST_DYNAMIC payload: amplitudes are percent of `strokePlus` (mm), the sine time
/// is given in ms and sent in s, each meander time is divided by 1000 and halved. Computed in
/// double, stored as float. "Period Of Samples, Hz" is not sent.
TestDynamicCommand testDynamicCommand(const TestDynamicValues& values, double strokePlus);

/// The three step buttons of a regulator column's TASK demand.
enum class TaskButton { Park, Minus, Plus }; ///< " 0 ", " - ", " + "

/// What a step button makes of the TASK value `task`; `memory` is the column's parked
/// magnitude. " 0 " parks |task| (0 when task is 0) and sets 0; " - " and " + " bring back the
/// parked magnitude on their side from 0, mirror a value on the other side and leave one on
/// their own side alone.
double taskStep(TaskButton button, double task, double* memory);

} // namespace steptests
