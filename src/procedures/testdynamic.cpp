/*
 * Converts the dynamic-test panel values into the command sent to the controller, and applies the
 * TASK step buttons to a demand value. Both functions are plain arithmetic with no shared state.
 * The only state is the parked magnitude, which the caller keeps and passes to taskStep.
 */
#include "procedures/testdynamic.h"

#include <cmath>

namespace steptests {

TestDynamicCommand testDynamicCommand(const TestDynamicValues& values, double strokePlus)
{
    TestDynamicCommand command;
    // Amplitudes are percent of strokePlus, so 50 with a stroke of 0.4 gives 0.2.
    command.sineAmplitude = float(values[0] * strokePlus / 100.0);
    command.sineFrequency = float(values[1]);
    command.sineDuration = float(values[2] / 1000.0);
    command.meander1Amplitude = float(values[3] * strokePlus / 100.0);
    // A value of 200 is divided by 1000 and halved, giving a half period of 0.1.
    command.meander1HalfPeriod = float(values[4] / 1000.0 * 0.5);
    command.meander2Amplitude = float(values[5] * strokePlus / 100.0);
    command.meander2HalfPeriod = float(values[6] / 1000.0 * 0.5);
    return command;
}

double taskStep(TaskButton button, double task, double* memory)
{
    // Without memory the parked magnitude reads as 0, so Minus and Plus from 0 stay at 0 and a
    // Park is not kept.
    double parked = memory != nullptr ? *memory : 0.0;
    double result = task;
    switch (button) {
    case TaskButton::Park:
        parked = std::abs(task);
        result = 0;
        break;
    case TaskButton::Minus:
        if (task == 0) {
            result = -parked;
        } else if (task > 0) {
            result = -task;
        }
        break;
    case TaskButton::Plus:
        if (task == 0) {
            result = parked;
        } else if (task < 0) {
            result = -task;
        }
        break;
    }
    if (memory != nullptr) {
        *memory = parked;
    }
    return result;
}

} // namespace steptests
