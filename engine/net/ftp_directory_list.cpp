// Listings: the cached directory list, one file's information, and the find
// functions over the list.
#include <cstring>

#include "engine/net/ftp.h"
#include "engine/net/ftp_paths.h"

namespace {

// Room for one listing line as the server's lines are read.
constexpr int32_t kListingLine = 256;
constexpr std::size_t kLongestLine = 4096;

// True when a "LIST" line is the entry of name: the line ends with a blank
// and the name, or names it as a link ("name -> target").
bool LineNamesEntry(const std::string& line, const char* name) {
  const std::string tail = std::string(" ") + name;
  if (line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0) return true;
  return line.find(tail + " -> ") != std::string::npos;
}

// The last part of a listed path ("dir/name" gives "name").
std::string LastPart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void CopyName(TFindData* record, const std::string& name) {
  const std::size_t length = std::min(name.size(), sizeof record->file_name - 1);
  std::memcpy(record->file_name, name.data(), length);
  record->file_name[length] = '\0';
}

}  // namespace

std::vector<std::string> TFTP::ReadDataLines() {
  std::vector<std::string> lines;
  if (!data_) return lines;
  char piece[kListingLine];
  std::string line;
  int32_t count;
  while ((count = data_->ReadLine(piece, kListingLine, true)) >= 0) {
    // A line longer than any listing line is cut rather than kept whole.
    if (line.size() < kLongestLine) line.append(piece, static_cast<std::size_t>(count));
    if (count > 0 && piece[count - 1] != '\n' && piece[count - 1] != '\r') continue;  // a long line goes on
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (!line.empty()) lines.push_back(line);
    line.clear();
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

bool TFTP::ListingShowsAbsent(const char* name) {
  const TRemotePath split = SplitRemotePath(name);
  if (!InitiateDataStream("NLST", split.folder.empty() ? nullptr : split.folder.c_str())) return false;
  const std::vector<std::string> lines = ReadDataLines();
  DisconnectDataStream();
  int32_t code;
  if (!ReadTransferReply(&code)) return false;
  for (const std::string& line : lines) {
    if (LastPart(line) == split.name) return false;
  }
  return true;
}

int32_t TFTP::GetDirectoryList(bool detail) {
  directory_list_.clear();
  list_cursor_ = 0;
  status_ &= ~kStatusListCached;
  const std::string type_before = type_;
  SetType("A");
  bool listed = InitiateDataStream("NLST", nullptr);
  if (listed) {
    for (const std::string& line : ReadDataLines()) {
      auto entry = std::make_unique<TFindData>();
      CopyName(entry.get(), line);
      directory_list_.push_back(std::move(entry));
    }
    DisconnectDataStream();
    int32_t code;
    listed = ReadTransferReply(&code);
    if (!listed) last_reply_code_ = code;
  }
  if (listed && detail && InitiateDataStream("LIST", nullptr)) {
    for (const std::string& line : ReadDataLines()) {
      for (const auto& entry : directory_list_) {
        if (!LineNamesEntry(line, entry->file_name)) continue;
        ProcessFileInfo(line.c_str(), entry.get());
        entry->attributes = 0x80;  // a normal file
      }
    }
    DisconnectDataStream();
    int32_t code;
    ReadTransferReply(&code);
  }
  // A listing must not leave binary uploads in text mode.
  if (type_before == "I") SetType("I");
  if (!listed) {
    directory_list_.clear();
    return 0;
  }
  status_ |= kStatusListCached;
  return 1;
}

int32_t TFTP::GetFileInfo(const char* name) {
  for (const auto& entry : directory_list_) {
    if (std::strcmp(entry->file_name, name) == 0) {
      resource_time_ = TTime::FromTicks(entry->creation_time);
      size_ = entry->size_low;
      return 1;
    }
  }
  const std::string wire = WirePath(name);
  if (!InitiateDataStream("LIST", wire.c_str())) return 0;
  // The whole listing is read before the reply: a server may send the
  // reply only once its data is gone.
  const std::vector<std::string> lines = ReadDataLines();
  DisconnectDataStream();
  int32_t code;
  const bool listed = ReadTransferReply(&code);
  const std::string last_part = LastPart(wire);
  for (const std::string& line : lines) {
    if (!listed || !LineNamesEntry(line, last_part.c_str())) continue;
    TFindData record;
    ProcessFileInfo(line.c_str(), &record);
    resource_time_ = TTime::FromTicks(record.creation_time);
    size_ = record.size_low;
    return 1;
  }
  last_reply_code_ = code;
  return 0;
}

intptr_t TFTP::FindFirstFileA(const char*, TFindData* data, bool detail) {
  if ((status_ & kStatusListCached) == 0) GetDirectoryList(detail);
  if (directory_list_.empty()) return kInvalidFindHandle;
  *data = *directory_list_.front();
  list_cursor_ = 1;
  return reinterpret_cast<intptr_t>(this);
}

int32_t TFTP::FindNextFileA(intptr_t handle, TFindData* data) {
  if (handle != reinterpret_cast<intptr_t>(this) || list_cursor_ >= static_cast<int32_t>(directory_list_.size())) {
    return 0;
  }
  *data = *directory_list_[static_cast<std::size_t>(list_cursor_++)];
  return 1;
}

int32_t TFTP::FindClose(intptr_t handle) { return handle == reinterpret_cast<intptr_t>(this) ? 1 : 0; }
