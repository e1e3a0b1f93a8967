/*
 * Compares a local folder tree with the remote file table and builds a matching tree of plans
 * saying what to upload and what to delete. ScanDirectory lists a folder once, turns its files
 * into records with checksums, sorts the differences into new, changed and gone, and only then
 * recurses into the subfolders. Nothing is sent here and no file record in the table is altered.
 * Plans keep pointers into the table, through which the transfer later records its successes, so
 * the table must outlive them.
 */
#include "engine/tasks/file_task_plan.h"

#include <algorithm>

#include "engine/store/files/file_checksum.h"
#include "engine/store/files/file_searcher.h"
#include "engine/store/files/reporting.h"
#include "engine/store/settings/word_rules.h"
#include "platform/file_attributes.h"
#include "platform/find_files.h"
#include "platform/ini_file.h"

namespace {

// A name keeps its case unless it is a plain 8.3 name (no short alternative).
bool KeepsCase(const platform::FindData& data) { return data.alternate_name[0] != '\0'; }

// A folder that can be listed: its listing holds at least ".".
bool IsReadableFolder(const std::string& folder) {
  platform::FileSearch search;
  platform::FindData data;
  const bool listed = search.First((folder + "*.*").c_str(), &data);
  search.Close();
  return listed;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// One entry of a folder's listing, as the scan needs it.
struct TListedEntry {
  std::string name;
  bool keeps_case;
  uint32_t size;
};

// The folder's subfolders (those not beginning with ".") and files, in
// listing order, from one listing.
void ListFolder(const std::string& folder, std::vector<TListedEntry>* subfolders, std::vector<TListedEntry>* files) {
  TFileSearcher entries((folder + "*.*").c_str(), 0, 0);
  for (int found = entries.GetFirst(); found; found = entries.GetNext()) {
    const platform::FindData& data = entries.Data();
    const bool is_folder = (data.attributes & platform::kAttributeDirectory) != 0;
    (is_folder ? subfolders : files)->push_back({data.file_name, KeepsCase(data), data.size_low});
  }
  entries.End();
}

void ScanFiles(TDirectoryPlan& plan, const std::vector<TListedEntry>& files) {
  VisualStatus("Scanning %s (Local)", plan.local_folder.c_str());
  int32_t count = 0;
  for (const TListedEntry& file : files) {
    if (!IsDeliverableName(file.name, false)) {
      VisualHistory("Cannot deliver %s%s: its name cannot be kept", plan.local_folder.c_str(), file.name.c_str());
      continue;
    }
    VisualStatus("Scanning %s, %d files", plan.local_folder.c_str(), ++count);
    std::string path = plan.local_folder + file.name;
    const uint32_t checksum = FileChecksum(path.c_str());
    // The path keeps the spelling on disk while the record applies the case rule: a plain
    // README.TXT is opened as README.TXT but recorded as readme.txt.
    plan.files.push_back({std::move(path), TRemoteFileRecord(file.name.c_str(), file.keeps_case, file.size, checksum)});
  }
}

// Needs plan.files complete, since both loops check against it. The lists hold indexes, which stay
// valid when the plan is moved into its parent's subfolders.
void Compare(TDirectoryPlan& plan) {
  for (size_t i = 0; i < plan.files.size(); ++i) {
    const TRemoteFileRecord& local = plan.files[i].record;
    const int32_t index = plan.remote->Find(local.Name());
    if (index < 0) {
      plan.new_files.push_back(i);
      continue;
    }
    const TRemoteFileRecord& remote = *plan.remote->Records()[index];
    // An edit that keeps the length, say 120 bytes before and after, shows only in the checksum;
    // file times play no part.
    if (remote.Size() != local.Size() || remote.Checksum() != local.Checksum()) plan.changed_files.push_back(i);
  }
  for (const auto& remote : plan.remote->Records()) {
    const bool present = std::any_of(plan.files.begin(), plan.files.end(),
                                     [&](const TLocalFile& file) { return file.record.Name() == remote->Name(); });
    if (!present) plan.gone_files.push_back(remote->Name());
  }
}

}  // namespace

bool TDirectoryPlan::HasWork() const {
  if (UploadCount() > 0 || !gone_files.empty()) return true;
  // A new folder without files in it or below it is not work by itself.
  return std::any_of(subfolders.begin(), subfolders.end(), [](const TDirectoryPlan& sub) { return sub.HasWork(); });
}

std::string TopTableKey(const std::string& remote_directory, const std::string& account) {
  if (!remote_directory.empty() && (remote_directory[0] == '/' || remote_directory[0] == '\\')) return remote_directory;
  // The leading "~" keeps these keys apart from rooted ones, which begin with a separator.
  return "~" + account + PathSeparatorFor(remote_directory.c_str()) + remote_directory;
}

bool IsDeliverableName(const std::string& name, bool folder) {
  if (!platform::IsStorableIniKey(name) || name.find('\\') != std::string::npos) return false;
  if (IsBlank(name.front()) || IsBlank(name.back())) return false;
  return !folder || name.find(']') == std::string::npos;
}

TDirectoryPlan ScanDirectory(TRemoteFAT& table, const std::string& local_folder, const std::string& remote_directory,
                             const std::string& key) {
  TDirectoryPlan plan;
  plan.local_folder = local_folder;
  plan.remote_directory = remote_directory;
  plan.key = key;
  plan.remote = table.RemoteDirectoryRecord(key.c_str());
  // ListFolder reports no failure, so an unreadable folder would pass for an empty one and Compare
  // would list its recorded files as gone.
  if (!IsReadableFolder(local_folder)) {
    VisualHistory("Cannot change directory to %s (Local)", local_folder.c_str());
    return plan;
  }
  plan.readable = true;
  std::vector<TListedEntry> folders;
  std::vector<TListedEntry> files;
  ListFolder(local_folder, &folders, &files);
  // The subfolders' local and remote names.
  std::vector<std::pair<std::string, std::string>> subfolders;
  for (const TListedEntry& folder : folders) {
    if (!IsDeliverableName(folder.name, true)) {
      VisualHistory("Cannot deliver %s%s: its name cannot be kept", local_folder.c_str(), folder.name.c_str());
      continue;
    }
    // A temporary record applies the remote case rule. Both spellings are kept: the disk path
    // needs the first, the key the second.
    subfolders.emplace_back(folder.name, TRemoteDirectory(folder.name.c_str(), folder.keeps_case).Name());
  }
  ScanFiles(plan, files);
  Compare(plan);
  for (const auto& [local_name, remote_name] : subfolders) {
    // The remote directory is a single name because TransferDirectory enters it from its parent.
    // With "/" as separator, key "~web/" and folder "img" give "~web/img/", ready for the next
    // name to be appended.
    plan.subfolders.push_back(ScanDirectory(table, local_folder + local_name + "/", remote_name,
                                            key + remote_name + PathSeparatorFor(key.c_str())));
  }
  return plan;
}
