/*
 * Gives typed access to a mail item's named values. Getters and value-taking setters go through
 * content_values, with dates and times converted to and from the number that Number handles.
 * SetString and SetNumber write straight to the caches, and the default functions derive values
 * from other data: sender texts from the stored sender value, times from the storage.
 */
#include <brontel/mail.h>

#include <string>

#include "engine/store/content/content_values.h"
#include "engine/store/content/mail_sender.h"
#include "engine/store/content/record_layout.h"
#include "platform/text_case.h"

namespace layout = record_layout;

const char* TMail::String(const char* key) { return content_values::GetString(*this, caches_, key); }

int32_t TMail::Integer(const char* key) { return Number(key); }

int32_t TMail::Number(const char* key) { return content_values::GetNumber(*this, caches_, key); }

double TMail::DateTime(const char* key) { return TimeToOleDate(Number(key)); }

int32_t TMail::String(const char* key, const char* value) {
  return content_values::SetString(*this, caches_, key, value);
}

int32_t TMail::Integer(const char* key, int32_t value) { return Number(key, value); }

int32_t TMail::Number(const char* key, int32_t value) {
  return content_values::SetNumber(*this, caches_, key, value);
}

int32_t TMail::DateTime(const char* key, double date) { return Number(key, OleDateToTime(date)); }

TTime TMail::Time(const char* key) { return TimeToFileTime(Number(key)); }

int32_t TMail::Time(const char* key, const TTime& time) { return Number(key, FileTimeToTime(time)); }

int32_t TMail::SetString(const char* key, const char* value) {
  TValueCaches* caches = MadeCaches(caches_);
  // The value goes to the cache as given, with no directory rule as a forum has; -1 also reports
  // that there are no caches.
  return caches != nullptr ? caches->texts.Set(key, value) : -1;
}

int32_t TMail::SetNumber(const char* key, int32_t value) {
  TValueCaches* caches = MadeCaches(caches_);
  return caches != nullptr ? caches->numbers.Set(key, value) : -1;
}

const char* TMail::DefaultString(const char* key) {
  if (platform::EqualsNoCase(key, layout::kFromName)) {
    // Name and address have separate strings, so a caller can hold both results at once. Each
    // lasts until the same thread asks for that default again.
    thread_local std::string name;
    // Calls back into String with a different key, one that has no branch here, so the lookup
    // cannot recurse endlessly.
    name = SenderNameOf(String(layout::kFrom));
    return name.c_str();
  }
  if (platform::EqualsNoCase(key, layout::kFromEmailAddress)) {
    thread_local std::string address;
    address = SenderAddressOf(String(layout::kFrom));
    return address.c_str();
  }
  if (platform::EqualsNoCase(key, layout::kCharset)) return layout::kCharsetDefault;
  if (platform::EqualsNoCase(key, layout::kDocumentType)) return layout::kDocumentTypeDefault;
  return "";
}

int32_t TMail::DefaultNumber(const char* key) {
  // Without these two branches an item's times would default to 0 instead of the storage's own.
  if (platform::EqualsNoCase(key, layout::kCreationTime)) return FileTimeToTime(storage_.CreationTime());
  if (platform::EqualsNoCase(key, layout::kLastModifyTime)) return FileTimeToTime(storage_.ModificationTime());
  return 0;
}
