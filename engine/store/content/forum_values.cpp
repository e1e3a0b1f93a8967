/*
 * Gives typed access to a forum's named values. The getters and the setters that take a value go
 * through content_values with the object and its caches; Integer, DateTime and Time are
 * conversions around Number, so a time written through one of them can be read through another.
 * SetString and SetNumber put a value into the caches directly, and DefaultString and
 * DefaultNumber work out values for a few keys.
 */
#include <brontel/forum.h>

#include <string>

#include "engine/store/content/content_values.h"
#include "engine/store/content/record_layout.h"
#include "engine/store/settings/word_rules.h"
#include "platform/text_case.h"

namespace layout = record_layout;

const char* TForum::String(const char* key) { return content_values::GetString(*this, caches_, key); }

int32_t TForum::Integer(const char* key) { return Number(key); }

int32_t TForum::Number(const char* key) { return content_values::GetNumber(*this, caches_, key); }

double TForum::DateTime(const char* key) { return TimeToOleDate(Number(key)); }

int32_t TForum::String(const char* key, const char* value) {
  return content_values::SetString(*this, caches_, key, value);
}

int32_t TForum::Integer(const char* key, int32_t value) { return Number(key, value); }

int32_t TForum::Number(const char* key, int32_t value) {
  return content_values::SetNumber(*this, caches_, key, value);
}

int32_t TForum::DateTime(const char* key, double date) { return Number(key, OleDateToTime(date)); }

TTime TForum::Time(const char* key) { return TimeToFileTime(Number(key)); }

int32_t TForum::Time(const char* key, const TTime& time) { return Number(key, FileTimeToTime(time)); }

int32_t TForum::SetString(const char* key, const char* value) {
  TValueCaches* caches = MadeCaches(caches_);
  if (caches == nullptr) return -1;
  char directory[kDirectoryValueSize];
  // The buffer is declared out here because kept may point into it and must stay valid until Set
  // has run. A null result stores nothing and gives -1.
  const char* kept = ApplyDirectoryRule(key, value, directory);
  return kept != nullptr ? caches->texts.Set(key, kept) : -1;
}

int32_t TForum::SetNumber(const char* key, int32_t value) {
  TValueCaches* caches = MadeCaches(caches_);
  return caches != nullptr ? caches->numbers.Set(key, value) : -1;
}

const char* TForum::DefaultString(const char* key) {
  if (platform::EqualsNoCase(key, layout::kHtmlFilename)) {
    // The text is built on each call, so it must outlive the return. The pointer holds until the
    // same thread asks for this default again, even for another forum.
    thread_local std::string file_name;
    file_name = String(layout::kHtmlFilenamePrefix);
    file_name += layout::kHtmlFilenameDefault;
    return file_name.c_str();
  }
  return "";
}

int32_t TForum::DefaultNumber(const char* key) {
  if (platform::EqualsNoCase(key, layout::kMaxMessageCount)) return layout::kMaxMessageCountDefault;
  if (platform::EqualsNoCase(key, layout::kFirstMessageIndex)) return layout::kFirstMessageIndexDefault;
  if (platform::EqualsNoCase(key, layout::kVersion)) return layout::kVersionDefault;
  // The two time defaults come from the storage itself, converted to the number form that Time and
  // DateTime expect.
  if (platform::EqualsNoCase(key, layout::kCreationTime)) return FileTimeToTime(storage_.CreationTime());
  if (platform::EqualsNoCase(key, layout::kLastModifyTime)) return FileTimeToTime(storage_.ModificationTime());
  return 0;
}
