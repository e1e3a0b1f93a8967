/*
 * Walks a folder search and hands out only the entries that Check accepts. The constructor fetches
 * the first entry unfiltered, since a virtual call there would not reach a derived Check; GetFirst
 * applies the filter later.
 */
#include "engine/store/files/file_searcher.h"

#include "platform/file_attributes.h"

TFileSearcher::TFileSearcher(const char* pattern, uint32_t required, uint32_t excluded)
    : required_(required), excluded_(excluded) {
  found_ = search_.First(pattern, &find_data_) ? 1 : 0;
}

int TFileSearcher::Check() {
  const uint32_t attributes = find_data_.attributes;
  const bool requires_something = required_ != 0 && required_ != platform::kAttributeNormal;
  // One shared bit is enough: required 0x30 accepts an entry with 0x10 alone.
  if (requires_something && (attributes & required_) == 0) return 0;
  if ((attributes & excluded_) != 0) return 0;
  if ((attributes & platform::kAttributeDirectory) != 0 && find_data_.file_name[0] == '.') return 0;
  return 1;
}

int TFileSearcher::GetFirst() {
  if (found_ && !Check()) return GetNext();
  return found_;
}

int TFileSearcher::GetNext() {
  for (;;) {
    if (!search_.Next(&find_data_)) {
      found_ = 0;
      return 0;
    }
    if (Check()) {
      found_ = 1;
      return 1;
    }
  }
}

void TFileSearcher::End() {
  search_.Close();
  found_ = 0;
}
