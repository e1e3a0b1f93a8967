/*
 * Stores copies of keys and values in vectors searched from front to back, which suits short
 * lists. Both caches add an entry only after a search has failed, so a key has one entry whatever
 * its case. Memory for an addition is obtained before the list changes, which is why a failure
 * leaves the cache intact.
 */
#include "engine/store/settings/value_cache.h"

#include <string.h>

#include <new>

#include "platform/text_case.h"

namespace {

constexpr size_t kInitialRoom = 17;
constexpr size_t kGrowth = 16;

// A heap copy of text, or null when memory runs out.
std::unique_ptr<char[]> CopyOf(const char* text) {
  const size_t size = strlen(text) + 1;
  std::unique_ptr<char[]> copy(new (std::nothrow) char[size]);
  if (copy) memcpy(copy.get(), text, size);
  return copy;
}

template <typename Entries>
int32_t FindKey(const Entries& entries, const char* key) {
  for (size_t i = 0; i < entries.size(); ++i) {
    if (platform::EqualsNoCase(entries[i].key.get(), key)) return static_cast<int32_t>(i);
  }
  return -1;
}

// Makes room for one more entry, 16 at a time; false when memory runs out.
template <typename Entries>
bool RoomForOneMore(Entries& entries) {
  // Capacity is requested in steps, typically 17, 33, 49, so most additions allocate no list
  // storage.
  if (entries.size() < entries.capacity()) return true;
  try {
    entries.reserve(entries.capacity() + kGrowth);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

template <typename Entries>
void ReserveInitialRoom(Entries& entries) {
  try {
    entries.reserve(kInitialRoom);
  } catch (const std::bad_alloc&) {
    // The first Set asks again, and fails there when memory is still short.
  }
}

}  // namespace

TTextCache::TTextCache() { ReserveInitialRoom(entries_); }

int32_t TTextCache::Find(const char* key) const { return FindKey(entries_, key); }

int32_t TTextCache::Set(const char* key, const char* value) {
  // Copying before the old text is released keeps that text when memory is short, and lets value
  // point at the very text being replaced.
  std::unique_ptr<char[]> copy = CopyOf(value);
  if (!copy) return -1;
  const int32_t found = Find(key);
  if (found >= 0) {
    entries_[found].value = std::move(copy);
    return found;
  }
  std::unique_ptr<char[]> key_copy = CopyOf(key);
  if (!key_copy || !RoomForOneMore(entries_)) return -1;
  // The room is already reserved, so this cannot reallocate or throw.
  entries_.push_back(Entry{std::move(key_copy), std::move(copy)});
  return Count() - 1;
}

void TTextCache::Clear() { entries_.clear(); }

TNumberCache::TNumberCache() { ReserveInitialRoom(entries_); }

int32_t TNumberCache::Find(const char* key) const { return FindKey(entries_, key); }

int32_t TNumberCache::Set(const char* key, int32_t value) {
  const int32_t found = Find(key);
  if (found >= 0) {
    entries_[found].value = value;
    return found;
  }
  // Only a new key needs memory; replacing a number cannot fail.
  std::unique_ptr<char[]> key_copy = CopyOf(key);
  if (!key_copy || !RoomForOneMore(entries_)) return -1;
  entries_.push_back(Entry{std::move(key_copy), value});
  return Count() - 1;
}

void TNumberCache::Clear() { entries_.clear(); }

TValueCaches* MadeCaches(std::unique_ptr<TValueCaches>& holder) {
  // The cache constructors swallow a failed reservation, so a null pointer is the one sign of
  // failure here.
  if (!holder) holder.reset(new (std::nothrow) TValueCaches);
  return holder.get();
}
