// TFTPSearcher: the find functions of an FTP client wrapped as a searcher
// object, in the manner of the local file searchers.
#pragma once

#include <brontel/export.h>

#include <cstdint>

#include "engine/net/ftp.h"

class BRONTEL_API TFTPSearcher {
 public:
  // A searcher that searches nothing (GetFirst and GetNext give 0).
  TFTPSearcher() = default;
  // Starts the search over client's current folder at once (Initialize).
  // The client must outlive the searcher.
  TFTPSearcher(TFTP* client, const char* pattern, bool detail);
  ~TFTPSearcher();
  TFTPSearcher(const TFTPSearcher&) = delete;
  TFTPSearcher& operator=(const TFTPSearcher&) = delete;

  // Finds the first entry (the list is fetched when the client holds none).
  void Initialize(const char* pattern, bool detail);
  // Whether the first find found an entry; the entry is in Data().
  int32_t GetFirst() const { return found_; }
  // The next entry into Data(); 0 when there is none.
  int32_t GetNext();
  const TFindData& Data() const { return find_data_; }
  // Whether the client's list was cached after the first find.
  int32_t ListCached() const { return list_cached_; }

 private:
  TFindData find_data_;
  TFTP* client_ = nullptr;
  intptr_t handle_ = TFTP::kInvalidFindHandle;
  int32_t found_ = 0;
  int32_t list_cached_ = 0;
};
