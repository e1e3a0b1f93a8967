// The routing tag: the display name that every posting mailto link of the
// generated site gives its recipient, and that the mail retrieval reads back
// from To and Cc to find the forum, resource list or survey a mail is for.
//
//   "[" system ":" target [":" message number] "]"     or     "[" system "]"
//
// - system: the setting "BBS Short Name" (its default is "BBS Name"); the
//   reader compares it with "BBS Name" as a prefix (TagFieldMatches), so a
//   short name that begins the BBS name is accepted.
// - target: a forum's or resource list's name (its content file's name
//   without extension) or one of the fixed targets "Message forum",
//   "Resource list", "Survey".
// - message number: the decimal number under which the message replied to
//   is stored in its forum.
// - Every blank of the written tag becomes kBlank; the reader turns kBlank
//   back into a blank in the target and treats the two as equal in the
//   system field.
// - The written tag is cut at kMaxLength characters.
//
// Pure functions over 8-bit text; any thread may call them.
#pragma once

#include <cstdint>
#include <string>

namespace routing_tag {

inline constexpr char kOpen = '[';
inline constexpr char kSeparator = ':';
inline constexpr char kClose = ']';
// Stands for a blank in every field.
inline constexpr char kBlank = '_';
// The longest display name a link carries.
inline constexpr int32_t kMaxLength = 255;
// The reader records the first three fields (system, target, message
// number); further fields are counted and ignored.
inline constexpr int32_t kFieldsKept = 3;
// Room for a target read back, terminator included.
inline constexpr int32_t kTargetSize = kMaxLength + 1;
// A message-number field longer than this gives no number.
inline constexpr int32_t kMaxNumberLength = 32;

}  // namespace routing_tag

// --- Writing ------------------------------------------------------------------

// The routing tag for a link: "[system]" when target is null, else
// "[system:target]", or "[system:target:message]" when message is not null.
// A null system counts as "". Blanks become kBlank and the result is cut at
// kMaxLength characters.
std::string FormatRoutingTag(const char* system, const char* target, const char* message);

// --- Reading --------------------------------------------------------------------

// The fields of the tag in a header value: the text between its first
// kOpen and its first kClose, split at kSeparator. count is the number of
// fields (0 when there is no tag: a kOpen or kClose is missing, or the
// first kClose comes before the first kOpen); start and end (exclusive)
// are positions in the header value and are set for the first
// min(count, kFieldsKept) fields only.
struct TRoutingTagFields {
  int32_t count = 0;
  int32_t start[routing_tag::kFieldsKept] = {};
  int32_t end[routing_tag::kFieldsKept] = {};
};

TRoutingTagFields SplitTag(const char* text);

// Compares text[start, end) with other pair by pair from their starts: a
// pair is equal when the bytes are equal, equal ignoring case, or one is a
// blank and the other kBlank. Equal up to the end of the shorter of the two
// means a match, so an empty field matches every text. A null other counts
// as "".
bool TagFieldMatches(const char* text, const char* other, int32_t start, int32_t end);

// When the header value text holds a tag of at least two fields whose first
// field matches system_name (TagFieldMatches), copies the second field into
// target with every kBlank turned into a blank and returns true. A target
// field longer than kMaxLength gives false, as does a missing tag; target is
// then "". A null text counts as "".
bool ReadTagTarget(const char* text, const char* system_name, char (&target)[routing_tag::kTargetSize]);

// The message number of the third field: the value of its leading decimal
// digits. 0 when the tag has fewer than three fields, the field is longer
// than kMaxNumberLength, does not begin with a digit, or its value does not
// fit a signed 32-bit number. The first field is not examined.
int32_t GetTagLinkId(const char* text);
