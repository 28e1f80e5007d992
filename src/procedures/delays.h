#pragma once

#include <QObject>
#include <QTimer>

#include <utility>

/// The one place where the procedures' and tests' step delays pass. The program runs at scale 1;
/// a test scales every delay down (for example to 0.001) so that a 20 s sweep or a 51-step
/// search runs in milliseconds with the same order of events.
namespace delays {

/// Sets the factor applied to every delay (values below 0 count as 0).
void setScale(double scale);
double scale();
/// `milliseconds` times the scale, rounded, never negative.
int scaled(int milliseconds);

/// QTimer::singleShot with a scaled delay. The call is dropped when `context` dies first.
template <typename Functor> void singleShot(int milliseconds, const QObject* context, Functor&& f)
{
    QTimer::singleShot(scaled(milliseconds), context, std::forward<Functor>(f));
}

/// Sets a timer's interval, scaled.
void setInterval(QTimer* timer, int milliseconds);

/// Sets the scale for a scope and restores the previous one at its end (for tests).
class ScaleScope {
public:
    explicit ScaleScope(double scale)
        : m_previous(delays::scale())
    {
        setScale(scale);
    }
    ~ScaleScope() { setScale(m_previous); }
    ScaleScope(const ScaleScope&) = delete;
    ScaleScope& operator=(const ScaleScope&) = delete;

private:
    double m_previous;
};

} // namespace delays
