/*
 * Converts between QDateTime and a day count by way of seconds since 1970, treating the clock's
 * own fields as universal time, so that 25569.25 is 06:00 on 1970-01-01 in either frame.
 */
#include "app/date_time.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace {
// 1970-01-01 00:00 as a date-time.
constexpr double kUnixEpochDay = 25569.0;
constexpr double kSecondsPerDay = 86400.0;
}  // namespace

double ToDateTime(const QDateTime& when) {
  const qint64 local_seconds = when.toSecsSinceEpoch() + when.offsetFromUtc();
  return kUnixEpochDay + static_cast<double>(local_seconds) / kSecondsPerDay;
}

QDateTime FromDateTime(double days, Qt::TimeSpec frame) {
  // Rounded, not cut: most times of day are inexact as binary fractions and could come out a
  // second early.
  const auto seconds = static_cast<qint64>(std::llround((days - kUnixEpochDay) * kSecondsPerDay));
  // The fields of the frame's clock, read as if they were universal.
  const QDateTime fields = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
  if (frame == Qt::UTC) return fields;
  return QDateTime(fields.date(), fields.time(), frame);
}

QString ShortDateLongTime(const QDateTime& when) {
  const QLocale locale = QLocale::system();
  QString time_format = locale.timeFormat(QLocale::LongFormat);
  // Drops the zone: "HH:mm:ss t" becomes "HH:mm:ss".
  time_format.remove(QRegularExpression(QStringLiteral("\\s*t+")));
  return locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
         locale.toString(when.time(), time_format);
}
