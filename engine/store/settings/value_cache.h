// The two caches that the settings and state stores, every content object
// and every item keep in front of their stored values: one of texts, one of
// numbers.
//
// Each is an owning list of entries {copy of the key, copy of the value},
// with room for 17 entries at first, growing by 16. A lookup takes the first
// entry whose key equals the one asked for, ignoring case (platform::
// EqualsNoCase). Keys keep the spelling of the call that added them.
//
// A text returned by TTextCache::Value stays valid until that entry's value
// is replaced or the cache is cleared; entries never move their texts.
// Failures: a copy that cannot be made (memory runs out) gives -1 and leaves
// the cache as it was. One cache is used by one thread at a time (the
// stores, which several threads share, call it under their own lock).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class TTextCache {
 public:
  TTextCache();
  TTextCache(const TTextCache&) = delete;
  TTextCache& operator=(const TTextCache&) = delete;

  // The index of the entry for key, or -1.
  int32_t Find(const char* key) const;
  // The text of the entry at index (from Find or Set); index must be valid.
  const char* Value(int32_t index) const { return entries_[index].value.get(); }
  // Replaces the value of key's entry, or adds an entry; the entry's index,
  // or -1 when memory runs out.
  int32_t Set(const char* key, const char* value);
  // Removes every entry; every text returned before is gone.
  void Clear();
  int32_t Count() const { return static_cast<int32_t>(entries_.size()); }

 private:
  struct Entry {
    std::unique_ptr<char[]> key;
    std::unique_ptr<char[]> value;
  };
  std::vector<Entry> entries_;
};

class TNumberCache {
 public:
  TNumberCache();
  TNumberCache(const TNumberCache&) = delete;
  TNumberCache& operator=(const TNumberCache&) = delete;

  int32_t Find(const char* key) const;
  int32_t Value(int32_t index) const { return entries_[index].value; }
  int32_t Set(const char* key, int32_t value);
  void Clear();
  int32_t Count() const { return static_cast<int32_t>(entries_.size()); }

 private:
  struct Entry {
    std::unique_ptr<char[]> key;
    int32_t value;
  };
  std::vector<Entry> entries_;
};

// Both caches of one owner. The public headers name only the type: an owner
// holds its caches as std::unique_ptr<TValueCaches>, empty until a value
// first enters one (MadeCaches), so making an owner allocates nothing and
// cannot fail, and emptying the holder drops every entry at once.
struct TValueCaches {
  TTextCache texts;
  TNumberCache numbers;
};

// The caches in holder, made when it holds none yet; null when memory runs
// out (holder stays empty).
TValueCaches* MadeCaches(std::unique_ptr<TValueCaches>& holder);
