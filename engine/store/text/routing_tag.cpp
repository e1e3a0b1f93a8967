// The routing tag of the site's mailto links: writer and reader.
#include "engine/store/text/routing_tag.h"

#include <cstring>

#include "platform/text_case.h"

using namespace routing_tag;

std::string FormatRoutingTag(const char* system, const char* target, const char* message) {
  std::string tag(1, kOpen);
  tag += system != nullptr ? system : "";
  if (target != nullptr) {
    tag += kSeparator;
    tag += target;
    if (message != nullptr) {
      tag += kSeparator;
      tag += message;
    }
  }
  tag += kClose;
  // Runs over the assembled tag, so blanks in all the fields are replaced alike.
  for (char& c : tag)
    if (c == ' ') c = kBlank;
  if (tag.size() > static_cast<size_t>(kMaxLength)) tag.resize(kMaxLength);
  return tag;
}

TRoutingTagFields SplitTag(const char* text) {
  TRoutingTagFields fields;
  if (text == nullptr) return fields;
  const char* open = std::strchr(text, kOpen);
  const char* close = std::strchr(text, kClose);
  if (open == nullptr || close == nullptr || close < open) return fields;
  int32_t field_start = static_cast<int32_t>(open - text) + 1;
  const int32_t last = static_cast<int32_t>(close - text);
  // The loop includes the position of kClose so that it ends the last field: "[A:B]" gives the
  // ranges 1-2 and 3-4, and "[]" gives one empty field.
  for (int32_t i = field_start; i <= last; ++i) {
    if (text[i] != kSeparator && i != last) continue;
    if (fields.count < kFieldsKept) {
      fields.start[fields.count] = field_start;
      fields.end[fields.count] = i;
    }
    ++fields.count;
    field_start = i + 1;
  }
  return fields;
}

namespace {

bool SameTagChar(char a, char b) {
  // The casts keep bytes above 127 from reaching FoldCase as negative values where char is signed.
  if (platform::FoldCase(static_cast<unsigned char>(a)) == platform::FoldCase(static_cast<unsigned char>(b)))
    return true;
  return (a == ' ' && b == kBlank) || (a == kBlank && b == ' ');
}

}  // namespace

bool TagFieldMatches(const char* text, const char* other, int32_t start, int32_t end) {
  if (other == nullptr) return true;
  // Whichever text ends first ends the loop: the field "My_B" matches "My Board", with '_' paired
  // to the blank.
  for (int32_t i = start; i < end && *other != '\0'; ++i, ++other)
    if (!SameTagChar(text[i], *other)) return false;
  return true;
}

bool ReadTagTarget(const char* text, const char* system_name, char (&target)[kTargetSize]) {
  target[0] = '\0';
  const TRoutingTagFields fields = SplitTag(text);
  // A null text also stops here, because SplitTag gives it a count of 0; below this point both
  // ranges are set and text can be read.
  if (fields.count < 2) return false;
  if (!TagFieldMatches(text, system_name, fields.start[0], fields.end[0])) return false;
  const int32_t length = fields.end[1] - fields.start[1];
  // A field of exactly 255 characters still fits, with its terminator at target[255].
  if (length > kMaxLength) return false;
  for (int32_t i = 0; i < length; ++i) {
    const char c = text[fields.start[1] + i];
    target[i] = c == kBlank ? ' ' : c;
  }
  target[length] = '\0';
  return true;
}

int32_t GetTagLinkId(const char* text) {
  const TRoutingTagFields fields = SplitTag(text);
  if (fields.count < 3) return 0;
  const int32_t start = fields.start[2];
  const int32_t end = fields.end[2];
  if (end - start > kMaxNumberLength) return 0;
  int64_t value = 0;
  for (int32_t i = start; i < end && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Testing after each digit keeps value far inside 64 bits. "12abc" gives 12, while
    // "2147483648" gives 0.
    if (value > INT32_MAX) return 0;
  }
  return static_cast<int32_t>(value);
}
