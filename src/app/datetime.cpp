/*
 * Formats the current local time as date, time and file-stamp texts; the clock is empty until
 * setDateTimeClock sets one, and until then the system time is used.
 */
#include "app/datetime.h"

namespace {
std::function<QDateTime()>& clockSource()
{
    static std::function<QDateTime()> clock;
    return clock;
}
} // namespace

void setDateTimeClock(std::function<QDateTime()> clock)
{
    clockSource() = std::move(clock);
}

QString dateTimeTexts(QString* date, QString* time)
{
    // One reading feeds all three texts, so they always name the same second.
    const QDateTime now = clockSource() ? clockSource()() : QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    const QString dateText = QStringLiteral("%1-%2-%3").arg(d.year()).arg(d.month()).arg(d.day());
    if (date != nullptr) {
        *date = dateText;
    }
    if (time != nullptr) {
        *time = QStringLiteral("%1:%2:%3").arg(t.hour()).arg(t.minute()).arg(t.second());
    }
    return dateText + QStringLiteral("_%1-%2-%3").arg(t.hour()).arg(t.minute()).arg(t.second());
}
