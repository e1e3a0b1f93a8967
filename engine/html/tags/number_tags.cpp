/*
 * Fetches a stored number from the open object or message and writes it as text. The base classes
 * open the item before WriteValue, which therefore uses it without a null check.
 * TDownloadEstimateTag divides its number by a rate to get seconds and shows these or whole
 * minutes.
 */
#include "engine/html/tags/number_tags.h"

#include <brontel/forum.h>
#include <brontel/mail.h>

#include <cmath>
#include <string>

#include "engine/html/tags/number_text.h"
#include "engine/html/tags/tag_engine.h"
#include "engine/html/tags/tag_options.h"
#include "engine/html/tags/tag_value.h"

namespace {

// The number, or with "Meg" in argument 1 the number / 1024 with two
// decimals.
void WriteNumber(THTMLDocument& document, int32_t number, const char* const* arguments, int argument_count) {
  if (argument_count > 0 && HasOptionWord(arguments[0], "Meg")) {
    // Dividing by 1024.0 keeps the fraction: 1536 gives "1.50", where an integer division would
    // give 1.
    WriteTagHtml(document, FormatFixed(number / 1024.0, 2));
  } else {
    WriteTagHtml(document, std::to_string(number));
  }
}

}  // namespace

int TObjectCountTag::WriteValue(THTMLDocument& document, const char* const*, int) {
  WriteTagHtml(document, std::to_string(TTagEngine::Instance().objects().open_object()->Number("Message Count")));
  return 1;
}

int TObjectNumberTag::WriteValue(THTMLDocument& document, const char* const* arguments, int argument_count) {
  WriteNumber(document, TTagEngine::Instance().objects().open_object()->Number(key_), arguments, argument_count);
  return 1;
}

int TMessageNumberTag::WriteValue(THTMLDocument& document, const char* const* arguments, int argument_count) {
  WriteNumber(document, TTagEngine::Instance().messages().open_message()->Number(key_), arguments, argument_count);
  return 1;
}

int TDownloadEstimateTag::WriteValue(THTMLDocument& document, const char* const* arguments, int argument_count) {
  double rate = 14.4;
  // ParseReal can fail, so the argument goes into a variable of its own and the default rate stays
  // until a usable value is found.
  double given = 0;
  // A rate of 0 or below would give no time, or a negative one.
  if (argument_count > 0 && ParseReal(arguments[0], &given) && given > 0) rate = given;
  // At 14.4, a number of 2000 gives 138.9, cut to 138 seconds and so 2 minutes; 100 gives 6
  // seconds and shows as under a minute. A tiny rate can push the result beyond the integer range,
  // which is why it is clamped before the cast.
  const double exact = TTagEngine::Instance().messages().open_message()->Number(key_) / rate;
  // Whole seconds, held to what a number can show.
  const int64_t seconds = static_cast<int64_t>(std::fmin(std::fmax(exact, -2147483648.0), 2147483647.0));
  const int64_t minutes = seconds / 60;
  if (argument_count > 1 && HasOptionWord(arguments[1], "Second")) {
    WriteTagHtml(document, std::to_string(seconds));
  } else if (minutes > 0) {
    WriteTagHtml(document, std::to_string(minutes));
  } else {
    WriteTagHtml(document, "&lt;1");
  }
  return 1;
}
