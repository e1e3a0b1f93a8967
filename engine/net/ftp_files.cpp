// Files and folders: opening for a transfer, delete, rename, and the folder
// commands.
#include <cstring>

#include "engine/net/ftp.h"
#include "engine/net/ftp_paths.h"

int32_t TFTP::OpenResource(const char* path, int32_t mode) {
  const TRemotePath split = SplitRemotePath(path);
  if (!ChangeDirectory(split.folder.c_str())) return 0;
  // After the change of folder the name alone names the file (the whole
  // path would be taken relative to the new folder).
  const char* name = split.name.c_str();
  if (mode == kModeRead) {
    if ((status_ & kStatusFileInfo) == 0) GetFileInfo(name);
    if (InitiateDataStream("RETR", name)) {
      status_ |= kStatusResourceOpen | kStatusReading | kStatusTransfer;
      return 1;
    }
  } else if (mode == kModeWrite) {
    if (InitiateDataStream("STOR", name) ||
        (last_reply_code_ == 550 && DeleteResource(name) && InitiateDataStream("STOR", name))) {
      status_ |= kStatusResourceOpen | kStatusTransfer;
      return 1;
    }
  }
  DisconnectDataStream();
  return 0;
}

namespace {

// The conditional opens: open when the listed time is later (earlier) than
// time, or when it cannot be learned.
int32_t OpenIfTimeSays(TFTP& ftp, const char* path, int32_t mode, const TTime& time, bool want_later) {
  *ftp.Status() |= TProtocol::kStatusFileInfo;
  if (!ftp.GetFileInfo(path)) return ftp.OpenResource(path, mode);
  *ftp.Status() |= TProtocol::kStatusReading;
  const int order = CompareFileTime(*ftp.GetTime(), time);
  if (want_later ? order > 0 : order < 0) return ftp.OpenResource(path, mode);
  *ftp.Status() &= ~TProtocol::kStatusTransfer;
  return 0;
}

}  // namespace

int32_t TFTP::OpenResourceIfNewer(const char* path, int32_t mode, const TTime& time) {
  return OpenIfTimeSays(*this, path, mode, time, true);
}

int32_t TFTP::OpenResourceIfOlder(const char* path, int32_t mode, const TTime& time) {
  return OpenIfTimeSays(*this, path, mode, time, false);
}

int32_t TFTP::DeleteResource(const char* name) {
  const std::string wire = WirePath(name);
  const int32_t code = Exchange("DELE", wire.c_str());
  if (code / 100 == 2) return 1;
  // "No such file" and "not allowed" share 550: only a listing tells them
  // apart.
  if (code / 10 == 55 && ListingShowsAbsent(wire.c_str())) return 1;
  last_reply_code_ = code;
  return 0;
}

int32_t TFTP::DirectoryCommand(const char* command, const char* path) {
  if (path == nullptr || *path == '\0') return 1;
  return ExchangeExpecting(command, StripTrailingSeparator(WirePath(path)).c_str(), '2');
}

int32_t TFTP::MakeDirectory(const char* path) { return DirectoryCommand("MKD", path); }

int32_t TFTP::ChangeDirectory(const char* path) {
  if (!DirectoryCommand("CWD", path)) return 0;
  directory_list_.clear();
  list_cursor_ = 0;
  status_ &= ~kStatusListCached;
  return 1;
}

int32_t TFTP::DeleteDirectory(const char* path, bool with_files) {
  if (with_files && ChangeDirectory(path) && GetDirectoryList(false)) {
    std::vector<std::string> names;
    for (const auto& entry : directory_list_) names.emplace_back(entry->file_name);
    for (const std::string& name : names) DeleteResource(name.c_str());
    ChangeDirectory("..");
  }
  return DirectoryCommand("RMD", path);
}
