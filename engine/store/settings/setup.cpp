/*
 * Serves named settings from memory, backed by one section of an ini file. A read tries the cache,
 * then the file, then the built-in default, and a value found in the file enters the cache on the
 * way. A write checks the key, updates the cache and then the file. Dates and times travel as
 * numbers over the same path. The mutex is recursive because these methods call one another while
 * holding it.
 */
#include <brontel/setup.h>

#include <string.h>

#include "engine/store/settings/setup_file.h"
#include "engine/store/settings/setup_numbers.h"
#include "engine/store/settings/value_cache.h"
#include "engine/store/settings/word_rules.h"
#include "platform/ini_file.h"

namespace {

constexpr uint32_t kStringReadSize = 256;   // values read from the file: 255 characters
constexpr uint32_t kNumberReadSize = 33;    // numbers read from the file: 32 characters
constexpr size_t kMaxStoredString = 255;

bool IsPasswordKey(const char* key) { return HasWordPrefix(key, "password") != 0; }

// Whether String set may store value under key: the file must be able to
// hold both and give the value back as it was set.
bool CanStore(const char* key, const char* value) {
  if (!platform::IsStorableIniKey(key)) return false;
  if (strlen(value) > kMaxStoredString || !platform::IsStorableIniValue(value)) return false;
  // A password goes to the file scrambled, so it is the scrambled bytes that must survive there;
  // shifting can turn an ordinary byte into one that text cannot hold, such as NUL.
  return !IsPasswordKey(key) || platform::IniValueReadsBack(ScrambledBytes(value));
}

}  // namespace

TSetup::TSetup(const char* file_name) {
  path_[0] = '\0';
  char folder[260];
  GetProgramDirectory(folder);
  const size_t folder_length = strlen(folder);
  const size_t name_length = file_name != nullptr ? strlen(file_name) : 0;
  // The strict comparison leaves room for the terminator. When the folder or the name is empty, or
  // both together are too long, path_ stays empty.
  if (folder_length > 0 && name_length > 0 && folder_length + name_length < sizeof path_) {
    memcpy(path_, folder, folder_length);
    memcpy(path_ + folder_length, file_name, name_length + 1);
  }
}

TSetup::~TSetup() = default;

bool TSetup::WriteFileValue(const char* key, const char* text) {
  return HasFile() && platform::WriteIniString(kSetupSection, key, text, path_);
}

const char* TSetup::String(const char* key) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const int32_t cached = caches_ ? caches_->texts.Find(key) : -1;
  if (cached >= 0) return caches_->texts.Value(cached);
  char text[kStringReadSize] = "";
  if (HasFile()) platform::ReadIniString(kSetupSection, key, "", text, sizeof text, path_);
  if (text[0] != '\0') {
    if (IsPasswordKey(key)) UnscrambleValue(text, text);
    // Caching gives the caller a pointer that outlives the local buffer and spares the next read
    // the file. If the value cannot be kept, the default is returned instead.
    const int32_t index = SetString(key, text);
    if (index >= 0) return caches_->texts.Value(index);
  }
  return DefaultString(key);
}

int32_t TSetup::Integer(const char* key) { return Number(key); }

int32_t TSetup::Number(const char* key) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const int32_t cached = caches_ ? caches_->numbers.Find(key) : -1;
  if (cached >= 0) return caches_->numbers.Value(cached);
  char text[kNumberReadSize] = "";
  if (HasFile()) platform::ReadIniString(kSetupSection, key, "", text, sizeof text, path_);
  if (text[0] != '\0') {
    const int32_t index = SetNumber(key, ParseStoredNumber(text));
    // A stored "0" is cached like other numbers; only a missing or empty entry leads to the
    // default, which is not cached.
    if (index >= 0) return caches_->numbers.Value(index);
  }
  return DefaultNumber(key);
}

int32_t TSetup::String(const char* key, const char* value) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!CanStore(key, value)) return 0;
  // The cache changes first, so a 0 from a failed file write still leaves the new value in memory.
  // The file gets the value as passed; a separator added by the directory rule lives in the cache
  // and is added again when the value is read back.
  if (SetString(key, value) < 0) return 0;
  if (!IsPasswordKey(key)) return WriteFileValue(key, value) ? 1 : 0;
  char scrambled[kStringReadSize];
  ScrambleValue(value, scrambled);
  return WriteFileValue(key, scrambled) ? 1 : 0;
}

int32_t TSetup::Integer(const char* key, int32_t number) { return Number(key, static_cast<uint32_t>(number)); }

int32_t TSetup::Number(const char* key, uint32_t number) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!platform::IsStorableIniKey(key)) return 0;
  const int32_t value = static_cast<int32_t>(number);
  // -1 means the cache could not take the number and the file was not touched; 0 means a refused
  // key or a failed write.
  if (SetNumber(key, value) < 0) return -1;
  char text[kStoredNumberSize];
  FormatStoredNumber(value, text);
  return WriteFileValue(key, text) ? 1 : 0;
}

double TSetup::DateTime(const char* key) { return TimeToOleDate(Number(key)); }

int32_t TSetup::DateTime(const char* key, double date) {
  return Number(key, static_cast<uint32_t>(OleDateToTime(date)));
}

TTime TSetup::Time(const char* key) { return TimeToFileTime(Number(key)); }

int32_t TSetup::Time(const char* key, const TTime& time) {
  return Number(key, static_cast<uint32_t>(FileTimeToTime(time)));
}

int32_t TSetup::SetString(const char* key, const char* value) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  TValueCaches* caches = MadeCaches(caches_);
  if (caches == nullptr) return -1;
  char directory[kDirectoryValueSize];
  // The result may point into the local buffer, which is fine because the cache makes its own
  // copy. Null means a directory value too long to take its separator.
  const char* kept = ApplyDirectoryRule(key, value, directory);
  return kept != nullptr ? caches->texts.Set(key, kept) : -1;
}

int32_t TSetup::SetNumber(const char* key, int32_t number) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  TValueCaches* caches = MadeCaches(caches_);
  return caches != nullptr ? caches->numbers.Set(key, number) : -1;
}

TTime TSetup::LastModifyTime() { return HasFile() ? FileModifyTime(path_) : TTime(); }
