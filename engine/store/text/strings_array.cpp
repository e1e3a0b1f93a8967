// String arrays and their find and sort functions.
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/store/text/strings.h"
#include "platform/text_case.h"

// A growth of zero or less becomes 1, because Add enlarges a full array by growth_ and a step of
// zero would give it no new slot. If this allocation fails, Add makes another attempt.
TStringArray::TStringArray(int32_t initial_room, int32_t growth, bool owns_texts)
    : growth_(growth > 0 ? growth : 1), owns_texts_(owns_texts) {
  if (initial_room > 0) {
    items_ = new (std::nothrow) char*[static_cast<std::size_t>(initial_room)];
    if (items_ != nullptr) room_ = initial_room;
  }
}

// Flush reads items_ to free owned texts, so it must run before the pointer block goes.
TStringArray::~TStringArray() {
  Flush();
  delete[] items_;
}

// In owning mode the array takes the text even when Add fails: it is deleted here, so the caller
// must not use it after false. Owned texts must come from new[].
bool TStringArray::Add(char* text) {
  if (count_ == room_) {
    const int32_t room = room_ + growth_;
    char** items = new (std::nothrow) char*[static_cast<std::size_t>(room)];
    if (items == nullptr) {
      if (owns_texts_) delete[] text;
      return false;
    }
    // The old block is released after the copy, so a failed allocation leaves the existing entries
    // intact.
    if (count_ > 0) std::memcpy(items, items_, sizeof(char*) * static_cast<std::size_t>(count_));
    delete[] items_;
    items_ = items;
    room_ = room;
  }
  items_[count_++] = text;
  return true;
}

// Keeps the pointer block and its room for reuse.
void TStringArray::Flush() {
  if (owns_texts_) {
    for (int32_t i = 0; i < count_; ++i) delete[] items_[i];
  }
  count_ = 0;
}

int32_t FindStringInArray(const TStringArray& array, const char* text, bool case_sensitive) {
  if (text == nullptr) return -1;
  for (int32_t i = 0; i < array.Count(); ++i) {
    const char* item = array.At(i);
    if (item == nullptr) continue;
    if (case_sensitive ? std::strcmp(item, text) == 0 : platform::EqualsNoCase(item, text)) return i;
  }
  return -1;
}

int CompareStringsNoCase(const void* a, const void* b) {
  // qsort passes the addresses of the array slots, hence the extra dereference. Null entries
  // compare as empty text.
  const char* x = *static_cast<char* const*>(a);
  const char* y = *static_cast<char* const*>(b);
  return platform::CompareNoCase(x != nullptr ? x : "", y != nullptr ? y : "");
}

void SortStringArray(TStringArray& array) {
  if (array.Count() > 1) {
    std::qsort(array.Items(), static_cast<std::size_t>(array.Count()), sizeof(char*), CompareStringsNoCase);
  }
}
