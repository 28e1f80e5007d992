#pragma once

// A fake of the procedures' host: sliders and cells as plain values, a reading computed from
// them by a small sensor model (or a script), and a record of what was done.

#include "procedures/procedure.h"

#include <QStringList>

#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

struct FakeHost : procedures::ProcedureHost {
    using Slider = procedures::Slider;

    std::array<int, 4> sliders{};
    std::array<int, 4> sliderMinimum{0, 0, 0, -2624};
    std::array<int, 4> sliderMaximum{5250, 255, 255, 2624};
    std::array<double, 3> cells{};
    int delay = 0;
    int delayMinimum = 0;
    int delayMaximum = 65535;
    bool dos2 = false;
    bool otherController = false;

    /// The reading for the current front end; nullopt shows a tile without a number.
    std::function<std::optional<double>(const FakeHost&)> sensor = [](const FakeHost&) {
        return std::optional<double>(0.0);
    };
    /// Whether an answer arrives before each step (false: the controller is silent).
    bool answering = true;
    quint64 answers = 0;
    quint64 polls = 0;

    std::vector<std::pair<Slider, int>> sliderMoves;
    QStringList logs; ///< "kind:message"
    QStringList statuses;
    int feedbackOffCount = 0;
    int stores = 0;
    int saves = 0;
    int timersSent = 0;
    std::vector<int> delaysSent;
    int requests = 0;
    std::array<procedures::ButtonLook, 2> looks{procedures::ButtonLook::Idle,
                                                procedures::ButtonLook::Idle};
    std::array<procedures::TileLook, 3> tiles{};

    /// One poll: an answer arrives (when answering).
    void poll()
    {
        ++polls;
        if (answering) {
            ++answers;
        }
    }

    quint64 liveAnswers() const override { return answers; }
    quint64 livePolls() const override { return polls; }
    std::optional<double> liveCode() const override { return sensor(*this); }
    int slider(Slider which) const override { return sliders[size_t(which)]; }
    void setSlider(Slider which, int value) override
    {
        const auto i = size_t(which);
        sliders[i] = std::max(sliderMinimum[i], std::min(value, sliderMaximum[i]));
        sliderMoves.emplace_back(which, sliders[i]);
    }
    void feedbackSwitchesOff() override { ++feedbackOffCount; }
    double tableCell(procedures::TableCell cell) const override { return cells[size_t(cell)]; }
    void setTableCell(procedures::TableCell cell, double value) override
    {
        if (value >= 0 && value <= 4095) {
            cells[size_t(cell)] = value;
        }
    }
    void storeSensorTable() override { ++stores; }
    void saveToController() override { ++saves; }
    bool calibrateSecondSensor() const override { return dos2; }
    int strobeDelay() const override { return delay; }
    int strobeDelayMinimum() const override { return delayMinimum; }
    int strobeDelayMaximum() const override { return delayMaximum; }
    void setStrobeDelay(int value) override
    {
        if (value >= delayMinimum && value <= delayMaximum) {
            delay = value;
        }
    }
    void sendTimers() override
    {
        ++timersSent;
        delaysSent.push_back(delay);
    }
    void requestTimersAndSettings() override { ++requests; }
    void setButtonLook(procedures::ProcedureButton button, procedures::ButtonLook look) override
    {
        looks[size_t(button)] = look;
    }
    void setTileLook(procedures::ResultTile tile, procedures::TileLook look) override
    {
        tiles[size_t(tile)] = look;
    }
    void log(const QString& message, const QString& kind) override
    {
        logs << kind + QLatin1Char(':') + message;
    }
    void status(const QString& text) override { statuses << text; }
    bool controllerChanged() const override { return otherController; }

    int logCount(const QString& kind, const QString& prefix) const
    {
        int n = 0;
        for (const QString& line : logs) {
            n += line.startsWith(kind + QLatin1Char(':') + prefix) ? 1 : 0;
        }
        return n;
    }
};

/// The simulator's sensor chain in short: offset DAC, amplifier, emulation; `gainScale` and
/// `negativeClip` break it like the simulator's sensor faults.
struct SensorChain {
    double gainScale = 1.0;
    bool offsetDead = false;
    double negativeFloor = -1e9;

    std::optional<double> operator()(const FakeHost& h) const
    {
        const double offset = offsetDead ? 0 : h.sliders[0];
        const double level = 40 + 0.95 * offset;
        const double gain = gainScale * 3.4266 / (1 + 12.706 * (255 - h.sliders[1]) / 255.0);
        double s = h.sliders[3];
        if (s < 0) {
            s *= 1.06;
        }
        const double code = std::max(level + gain * s, negativeFloor);
        return std::round(std::clamp(code, 0.0, 4095.0));
    }
};

/// Runs a procedure on the fake to its end: a poll before every step. Returns the steps run.
template <typename P> int runToEnd(P& procedure, FakeHost& host, int maxSteps = 5000)
{
    int delay = procedure.start();
    int steps = 0;
    while (delay >= 0 && steps < maxSteps) {
        host.poll();
        delay = procedure.step();
        ++steps;
    }
    return steps;
}
