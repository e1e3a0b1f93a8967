/*
 * Computes a survey answer's share of the votes and its colour from numbers stored in the open
 * message and object. TPercentageTag::WriteValue formats whatever the virtual Percentage returns,
 * so the complementary tag overrides only that.
 */
#include "engine/html/tags/survey_tags.h"

#include <brontel/forum.h>
#include <brontel/mail.h>

#include <cstdio>

#include "engine/html/tags/number_text.h"
#include "engine/html/tags/tag_engine.h"
#include "engine/html/tags/tag_value.h"

int TPercentageTag::WriteValue(THTMLDocument& document, const char* const* arguments, int argument_count) {
  int32_t decimals = 0;
  // A count outside 1 to 6 falls back to 0, so "7" is treated like a missing argument and not cut
  // to 6.
  if (argument_count == 0 || !ParseLeadingInteger(arguments[0], &decimals) || decimals < 1 || decimals > 6)
    decimals = 0;
  WriteTagHtml(document, FormatFixed(Percentage(), decimals) + "%");
  return 1;
}

double TPercentageTag::Percentage() {
  TTagEngine& engine = TTagEngine::Instance();
  TForum* object = engine.objects().open_object();
  TMail* message = engine.messages().open_message();
  if (object == nullptr || message == nullptr) return 0;
  const int32_t total = object->Number(total_key_);
  // The factor 100.0 makes the division floating-point: 3 votes of 8 give 37.5.
  return total == 0 ? 0 : message->Number(vote_key_) * 100.0 / total;
}

// As the base gives 0 when there are no votes, this gives 100 then.
double TPercentageNotTag::Percentage() { return 100.0 - TPercentageTag::Percentage(); }

int TColorTag::WriteValue(THTMLDocument& document, const char* const*, int) {
  // The number 0x804020 has red 0x20, green 0x40 and blue 0x80, giving "#204080"; with the final
  // zero that fills the 8 characters exactly.
  const auto colour = static_cast<uint32_t>(TTagEngine::Instance().messages().open_message()->Number(key_));
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
  WriteTagHtml(document, text);
  return 1;
}
