/*
 * Turns one posted form field into a change of a content item: the cleaned name decides whether
 * the value becomes the body, a number or a text, or is dropped.
 */
#include "engine/tasks/item_fields.h"

#include <cstring>

#include "engine/store/content/record_layout.h"
#include "engine/store/content/record_stream.h"
#include "platform/text_case.h"

std::string WithoutControlBytes(const char* text) {
  std::string kept;
  for (const char* at = text; *at != '\0'; ++at) {
    // A plain char may be signed; bytes from 128 up would then be negative and fail the test for
    // 32.
    const unsigned char c = static_cast<unsigned char>(*at);
    if (c >= 32 && c != 127) kept += *at;
  }
  return kept;
}

bool IsReservedItemKey(const char* key) {
  namespace layout = record_layout;
  static const char* const kReserved[] = {
      layout::kName,         layout::kFromName,       layout::kFromEmailAddress,
      layout::kLinkId,       layout::kCharset,        layout::kDocumentType,
      layout::kVoteCount,    layout::kColor,          layout::kSentToMailingList,
      layout::kCreationTime, layout::kLastModifyTime,
  };
  for (const char* reserved : kReserved) {
    if (platform::EqualsNoCase(key, reserved)) return true;
  }
  return false;
}

int32_t SetMailField(TMail* item, const char* name, const char* value) {
  // Cleaned before any comparison, so "Name" with a tab inside it is still recognised as reserved.
  const std::string key = WithoutControlBytes(name);
  if (platform::EqualsNoCase(key.c_str(), "Content")) {
    // The cut falls where the write ended, so a shorter body leaves no tail of the old one.
    item->Seek(0);
    item->Write(value, static_cast<int32_t>(std::strlen(value)));
    item->ContentTruncate();
  } else if (platform::EqualsNoCase(key.c_str(), record_layout::kSize)) {
    item->Number(key.c_str(), ParseRecordNumber(value));
  } else if (!IsReservedItemKey(key.c_str())) {
    item->String(key.c_str(), WithoutControlBytes(value).c_str());
  }
  return 1;
}
