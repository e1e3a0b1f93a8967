/*
 * Runs the first find during construction and keeps its outcome, so GetFirst only reports it; each
 * GetNext then overwrites the same record, and the destructor closes the handle.
 */
#include "engine/net/ftp_searcher.h"

TFTPSearcher::TFTPSearcher(TFTP* client, const char* pattern, bool detail) : client_(client) {
  Initialize(pattern, detail);
}

TFTPSearcher::~TFTPSearcher() {
  if (client_ != nullptr) client_->FindClose(handle_);
}

void TFTPSearcher::Initialize(const char* pattern, bool detail) {
  if (client_ == nullptr) return;
  handle_ = client_->FindFirstFileA(pattern, &find_data_, detail);
  found_ = handle_ != TFTP::kInvalidFindHandle ? 1 : 0;
  // Read after the find, which may itself fetch the list.
  list_cached_ = (*client_->Status() & TProtocol::kStatusListCached) != 0 ? 1 : 0;
}

int32_t TFTPSearcher::GetNext() {
  found_ = client_ != nullptr ? client_->FindNextFileA(handle_, &find_data_) : 0;
  return found_;
}
