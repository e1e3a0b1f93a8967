// The value algorithm that content objects (TForum) and items (TMail) share:
// a cache of each type in front of the record stream "INFO", then the
// owner's default, which is never cached.
//
// Owner is TForum or TMail: these use its ReadInfo, WriteInfo, SetString,
// SetNumber (virtual, so an object's directory rule applies to values read
// from the file as well), DefaultString and DefaultNumber.
#pragma once

#include <brontel/ttime.h>

#include <cstdint>
#include <memory>

#include "engine/store/content/record_layout.h"
#include "engine/store/content/record_stream.h"
#include "engine/store/settings/value_cache.h"

namespace content_values {

// The buffer in which a value is read from "INFO".
inline constexpr int32_t kValueBufferSize = record_layout::kInfoRecordSize;

// caches is the owner's holder: empty until the owner's SetString or
// SetNumber first puts a value in.
template <typename Owner>
const char* GetString(Owner& owner, const std::unique_ptr<TValueCaches>& caches, const char* key) {
  int32_t entry = caches ? caches->texts.Find(key) : -1;
  if (entry >= 0) return caches->texts.Value(entry);
  char value[kValueBufferSize];
  if (owner.ReadInfo(key, value, sizeof value)) {
    entry = owner.SetString(key, value);
    if (entry >= 0) return caches->texts.Value(entry);
  }
  return owner.DefaultString(key);
}

template <typename Owner>
int32_t GetNumber(Owner& owner, const std::unique_ptr<TValueCaches>& caches, const char* key) {
  int32_t entry = caches ? caches->numbers.Find(key) : -1;
  if (entry >= 0) return caches->numbers.Value(entry);
  char value[kValueBufferSize];
  if (owner.ReadInfo(key, value, sizeof value)) {
    const int32_t number = ParseRecordNumber(value);
    entry = owner.SetNumber(key, number);
    return entry >= 0 ? caches->numbers.Value(entry) : number;
  }
  return owner.DefaultNumber(key);
}

// Cache first, then "INFO": the write's result, or -1 when the cache refused.
template <typename Owner>
int32_t SetString(Owner& owner, const std::unique_ptr<TValueCaches>& caches, const char* key, const char* value) {
  const int32_t entry = owner.SetString(key, value);
  if (entry < 0) return -1;
  return owner.WriteInfo(key, caches->texts.Value(entry), -1);
}

template <typename Owner>
int32_t SetNumber(Owner& owner, const std::unique_ptr<TValueCaches>& caches, const char* key, int32_t value) {
  const int32_t entry = owner.SetNumber(key, value);
  if (entry < 0) return -1;
  char text[12];
  FormatRecordNumber(caches->numbers.Value(entry), text);
  return owner.WriteInfo(key, text, -1);
}

}  // namespace content_values
