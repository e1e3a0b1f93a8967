/*
 * Looks for option words inside a tag argument and turns the date words among them into TTime
 * format flags, with one search of the whole text for each table row.
 */
#include "engine/html/tags/tag_options.h"

#include <brontel/ttime.h>

#include <cstring>

#include "engine/store/text/strings.h"

namespace {

bool SeparatesOptions(char c) { return c == ' ' || c == '+'; }

}  // namespace

bool HasOptionWord(const char* text, const char* word) {
  if (text == nullptr || word == nullptr || *word == '\0') return false;
  const char* found = FindTextNoCase(text, word);
  if (found == nullptr) return false;
  // Testing for the start first keeps found[-1] from reading before the text. In "American+24HR"
  // the match for "24HR" has "+" before it and the end after it, so it counts.
  if (found != text && !SeparatesOptions(found[-1])) return false;
  const char after = found[std::strlen(word)];
  return after == '\0' || SeparatesOptions(after);
}

uint32_t ParseDateOptions(const char* text, uint32_t flags) {
  struct Option {
    const char* word;
    uint32_t flag;
  };
  static constexpr Option kAdded[] = {
      {"American", TTime::kFormatSwapMonthDay}, {"24HR", TTime::kFormat24Hour}, {"24 Hour", TTime::kFormat24Hour},
      {"Time Zone", TTime::kFormatZone},        {"Dot", TTime::kFormatDotTime}, {"Dash", TTime::kFormatDashDate},
      {"Second", TTime::kFormatSeconds},
  };
  static constexpr Option kRemoved[] = {{"Short", TTime::kFormatMonthName}, {"No Year", TTime::kFormatYear}};
  for (const Option& option : kAdded)
    if (HasOptionWord(text, option.word)) flags |= option.flag;
  for (const Option& option : kRemoved)
    if (HasOptionWord(text, option.word)) flags &= ~option.flag;
  return flags;
}
