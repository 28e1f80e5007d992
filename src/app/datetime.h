#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

/// Date, time and file-name stamp texts of the current local time, without leading zeros:
/// `date` "2021-6-1", `time` "9:5:3", result "2021-6-1_9-5-3". Either pointer may be null.
QString dateTimeTexts(QString* date, QString* time);

/// Replaces the clock read by dateTimeTexts (tests); an empty function restores the real one.
void setDateTimeClock(std::function<QDateTime()> clock);
