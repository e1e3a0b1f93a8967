#include "app/date_time.h"

#include <QLocale>
#include <QRegularExpression>

namespace {
// 1970-01-01 00:00 as a date-time.
constexpr double kUnixEpochDay = 25569.0;
constexpr double kSecondsPerDay = 86400.0;
}  // namespace

double ToDateTime(const QDateTime& when) {
  const qint64 local_seconds = when.toSecsSinceEpoch() + when.offsetFromUtc();
  return kUnixEpochDay + static_cast<double>(local_seconds) / kSecondsPerDay;
}

QString ShortDateLongTime(const QDateTime& when) {
  const QLocale locale = QLocale::system();
  QString time_format = locale.timeFormat(QLocale::LongFormat);
  time_format.remove(QRegularExpression(QStringLiteral("\\s*t+")));
  return locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
         locale.toString(when.time(), time_format);
}
