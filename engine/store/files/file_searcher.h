// TFileSearcher: the entries of one folder that match a name pattern and an
// attribute filter. The content-file searchers derive from it and override
// Check; the tasks use it directly to walk folders.
//
// Typical use:
//   TFileSearcher files(folder + "*.*", platform::kAttributeNormal, platform::kAttributeDirectory);
//   for (int found = files.GetFirst(); found; found = files.GetNext()) use(files.Data().file_name);
//   files.End();
// One object is used by one thread at a time.
#pragma once

#include <cstdint>

#include "platform/find_files.h"

class TFileSearcher {
 public:
  // Starts the search for pattern ("folder/name pattern", see
  // platform::FileSearch) and reads its first entry into Data(). required:
  // an entry must have one of these attribute bits; 0 and
  // platform::kAttributeNormal mean any. excluded: an entry with any of
  // these bits is skipped. Found() is 0 from the start when nothing matches.
  TFileSearcher(const char* pattern, uint32_t required, uint32_t excluded);
  TFileSearcher(const TFileSearcher&) = delete;
  TFileSearcher& operator=(const TFileSearcher&) = delete;

  // The first virtual operation: whether the current entry is to be returned. The base rule:
  // reject when the required mask means something and the entry has none of
  // its bits, when it has an excluded bit, or when it is a folder whose name
  // begins with "." ("." and ".." among them). Derived searchers may also
  // edit Data() (cut an extension from the name).
  virtual int Check();
  // Ends the search if End was not called.
  virtual ~TFileSearcher() = default;

  // The first accepted entry: when the first entry found is rejected, goes
  // on with GetNext. Returns Found().
  int GetFirst();
  // The next accepted entry; 0 when there is none.
  int GetNext();
  // Ends the search; GetFirst and GetNext then find nothing.
  void End();

  // Nonzero while Data() holds a valid entry.
  int Found() const { return found_; }
  const platform::FindData& Data() const { return find_data_; }

 protected:
  platform::FindData& MutableData() { return find_data_; }

 private:
  platform::FindData find_data_;
  platform::FileSearch search_;
  int found_ = 0;
  uint32_t required_;
  uint32_t excluded_;
};
