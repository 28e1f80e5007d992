#pragma once

#include <QThread>

/// Leg-length record of the six-leg motion platform: 44 single-precision values.
struct PlatformState {
    float values[44] = {};
};
static_assert(sizeof(PlatformState) == 176, "PlatformState is 176 bytes");

/// Owner of the sine step of the platform model; the thread is never started.
class platform : public QThread {
    Q_OBJECT
public:
    platform() = default;

protected:
    void run() override {}
};
