// The tags of a survey answer's result: its share of the question's votes
// ($ANSWER_PERCENTAGE(decimals)$ and the rest, $ANSWER_PERCENTAGE_NOT$),
// and its colour ($ANSWER_COLOR$) as an HTML colour. Numbers need no
// escaping.
#pragma once

#include <cstdint>

#include "engine/html/tags/message_tag.h"

// The share, with 0 to 6 decimals (argument 1; 0 when it is missing or out
// of that range), followed by "%".
class TPercentageTag : public TMessageTag {
 public:
  // The keys are not copied.
  TPercentageTag(const char* name, int32_t kind, const char* vote_key, const char* total_key)
      : TMessageTag(name, kind), vote_key_(vote_key), total_key_(total_key) {}
  int WriteValue(THTMLDocument& document, const char* const* arguments, int argument_count) override;
  // The open message's votes * 100 / the open object's total, or 0 when
  // the total is 0 or nothing is open.
  virtual double Percentage();

 private:
  const char* vote_key_;
  const char* total_key_;
};

// 100 less the share.
class TPercentageNotTag : public TPercentageTag {
 public:
  using TPercentageTag::TPercentageTag;
  double Percentage() override;
};

// The number of the tag's key, a colour with red in its lowest byte, green
// in the next and blue in the third, as "#rrggbb" in lower-case digits.
class TColorTag : public TMessageTag {
 public:
  TColorTag(const char* name, int32_t kind, const char* key) : TMessageTag(name, kind), key_(key) {}
  int WriteValue(THTMLDocument& document, const char* const* arguments, int argument_count) override;

 private:
  const char* key_;
};
