// The window thread's clock: the present local time as the stores'
// date-time (days since 1899-12-30 00:00 as a double) and as the text that
// history lines show.
#pragma once

#include <QDateTime>
#include <QString>

// Days since 1899-12-30 00:00 of `when` in local time, to the second.
double ToDateTime(const QDateTime& when);

// The stores' date-time `days` (days since 1899-12-30 00:00, counted in the
// frame given: local time, or universal time for the keys kept in it) as a
// QDateTime of that frame.
QDateTime FromDateTime(double days, Qt::TimeSpec frame);

// `when` in the system's short date format and long time format, without a
// time-zone name (the history lines show local times).
QString ShortDateLongTime(const QDateTime& when);
