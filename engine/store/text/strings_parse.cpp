// Numbers, month names, dates, times and words.
#include <brontel/ttime.h>

#include <cstring>
#include <limits>
#include <utility>

#include "engine/store/text/calendar.h"
#include "engine/store/text/strings.h"
#include "platform/text_case.h"

namespace {

// White space as the C library's formatted scan skips it.
bool IsScanSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Reads fields the way the C library's formatted scan reads "%d", "%3s" and
// a literal character, without its locale and without its undefined
// behaviour on overflow (numbers saturate to 32 bits).
class FieldScanner {
 public:
  explicit FieldScanner(const char* text) : p_(text) {}

  // "%d": white space, an optional sign, at least one decimal digit.
  bool Number(int32_t* value) {
    while (IsScanSpace(*p_)) ++p_;
    const char* q = p_;
    const bool negative = *q == '-';
    if (*q == '-' || *q == '+') ++q;
    if (*q < '0' || *q > '9') return false;
    int64_t v = 0;
    for (; *q >= '0' && *q <= '9'; ++q) {
      if (v <= std::numeric_limits<int32_t>::max()) v = v * 10 + (*q - '0');
    }
    if (negative) v = -v;
    if (v > std::numeric_limits<int32_t>::max()) v = std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) v = std::numeric_limits<int32_t>::min();
    *value = static_cast<int32_t>(v);
    p_ = q;
    return true;
  }

  // "%3s": white space, then one to three characters that are not white space.
  bool ShortWord(char word[4]) {
    while (IsScanSpace(*p_)) ++p_;
    int n = 0;
    while (n < 3 && *p_ != '\0' && !IsScanSpace(*p_)) word[n++] = *p_++;
    word[n] = '\0';
    return n > 0;
  }

  bool Literal(char c) {
    if (*p_ != c) return false;
    ++p_;
    return true;
  }

 private:
  const char* p_;
};

enum class DateField { kMonth, kDay, kYear, kMonthName };

struct DateForm {
  DateField fields[3];
  int count;
};

// Reads one form with the given separator into month, day and year (the
// year only when the form has one). False when any field is missing.
bool ScanDateForm(const char* text, char separator, const DateForm& form, int32_t* month, int32_t* day,
                  int32_t* year) {
  FieldScanner scan(text);
  int32_t values[3] = {0, 0, 0};  // month, day, year
  for (int i = 0; i < form.count; ++i) {
    if (i > 0 && !scan.Literal(separator)) return false;
    if (form.fields[i] == DateField::kMonthName) {
      char word[4];
      if (!scan.ShortWord(word) || !ParseMonthName(word, &values[0])) return false;
    } else if (!scan.Number(&values[static_cast<int>(form.fields[i])])) {
      return false;
    }
  }
  *month = values[0];
  *day = values[1];
  if (form.count == 3) *year = values[2];
  return true;
}

int CountChar(const char* text, char c) {
  int n = 0;
  for (; *text != '\0'; ++text) n += *text == c;
  return n;
}

using F = DateField;
const DateForm kDashForms3[] = {{{F::kMonth, F::kDay, F::kYear}, 3},
                                {{F::kDay, F::kMonthName, F::kYear}, 3},
                                {{F::kMonthName, F::kDay, F::kYear}, 3}};
const DateForm kTwoPartForms[] = {{{F::kMonth, F::kDay}, 2}, {{F::kDay, F::kMonthName}, 2}, {{F::kMonthName, F::kDay}, 2}};
const DateForm kSlashForms3[] = {{{F::kMonth, F::kDay, F::kYear}, 3}};

bool ScanAnyForm(const char* text, char separator, const DateForm* forms, std::size_t count, int32_t* month,
                 int32_t* day, int32_t* year) {
  for (std::size_t i = 0; i < count; ++i) {
    if (ScanDateForm(text, separator, forms[i], month, day, year)) return true;
  }
  return false;
}

}  // namespace

bool ParseNumber(const char* text, int32_t* number) {
  if (text == nullptr) return false;
  int64_t value = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return false;
    value = value * 10 + (*p - '0');
    if (value > std::numeric_limits<int32_t>::max()) return false;
  }
  *number = static_cast<int32_t>(value);
  return true;
}

bool ParseMonthName(const char* text, int32_t* month) {
  if (text == nullptr) return false;
  for (int32_t i = 0; i < 12; ++i) {
    if (platform::EqualsNoCase(text, kMonthNames[i])) {
      *month = i + 1;
      return true;
    }
  }
  return false;
}

bool ParseDate(const char* text, int32_t* month, int32_t* day, int32_t* year) {
  if (text == nullptr) return false;
  int32_t m = 0, d = 0, y = 0;
  bool read = false;
  char separator = '\0';
  if (std::strchr(text, '-') != nullptr) {
    separator = '-';
  } else if (std::strchr(text, '/') != nullptr) {
    separator = '/';
  } else {
    return false;
  }
  if (CountChar(text, separator) >= 2) {
    read = separator == '-' ? ScanAnyForm(text, '-', kDashForms3, 3, &m, &d, &y)
                            : ScanAnyForm(text, '/', kSlashForms3, 1, &m, &d, &y);
  } else {
    read = ScanAnyForm(text, separator, kTwoPartForms, 3, &m, &d, &y);
    if (read) {
      TTime now;
      now.SetNow();
      y = now.Year();
    }
  }
  if (!read) return false;
  if (m > 12 && d <= 12) std::swap(m, d);
  // Two-digit years: 69-99 are 1969-1999, 0-68 are 2000-2068. A window on
  // purpose: with 1900 added to every year below 100, the "1/2/05" of
  // today's mail and forms would date from 1905.
  if (y >= 0 && y < 69) {
    y += 2000;
  } else if (y < 100) {
    y += 1900;
  }
  *month = m;
  *day = d;
  *year = y;
  return true;
}

bool ParseTime(const char* text, int32_t* hour, int32_t* minute, int32_t* second) {
  if (text == nullptr) return false;
  const int colons = CountChar(text, ':');
  if (colons == 0) return false;
  FieldScanner scan(text);
  int32_t h = 0, m = 0, s = 0;
  if (!scan.Number(&h) || !scan.Literal(':') || !scan.Number(&m)) return false;
  if (colons >= 2 && (!scan.Literal(':') || !scan.Number(&s))) return false;
  *hour = h;
  *minute = m;
  *second = s;
  return true;
}

bool NextDelimitedWord(const char* text, char delimiter, int32_t* start, int32_t* position, int32_t* length) {
  if (text == nullptr || text[0] == '\0' || *position < -1) return false;
  const int32_t text_length = static_cast<int32_t>(std::strlen(text));
  if (*position >= text_length) return false;
  int32_t i = *position < 0 ? 0 : *position;
  while (text[i] != '\0' && text[i] == delimiter) ++i;
  if (text[i] == '\0') return false;
  int32_t end = i;
  while (text[end] != '\0' && text[end] != delimiter) ++end;
  *start = i;
  *length = end - i;
  *position = end;
  return true;
}

bool NextWord(const char* text, int32_t* start, int32_t* position, int32_t* length) {
  return NextDelimitedWord(text, ' ', start, position, length);
}
