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

void ScanFiles(TDirectoryPlan& plan) {
  VisualStatus("Scanning %s (Local)", plan.local_folder.c_str());
  TFileSearcher files((plan.local_folder + "*.*").c_str(), platform::kAttributeNormal, platform::kAttributeDirectory);
  int32_t count = 0;
  for (int found = files.GetFirst(); found; found = files.GetNext()) {
    const platform::FindData& data = files.Data();
    if (!IsDeliverableName(data.file_name, false)) {
      VisualHistory("Cannot deliver %s%s: its name cannot be kept", plan.local_folder.c_str(), data.file_name);
      continue;
    }
    VisualStatus("Scanning %s, %d files", plan.local_folder.c_str(), ++count);
    std::string path = plan.local_folder + data.file_name;
    const uint32_t checksum = FileChecksum(path.c_str());
    plan.files.push_back({std::move(path), TRemoteFileRecord(data.file_name, KeepsCase(data), data.size_low, checksum)});
  }
  files.End();
}

void Compare(TDirectoryPlan& plan) {
  for (size_t i = 0; i < plan.files.size(); ++i) {
    const TRemoteFileRecord& local = plan.files[i].record;
    const int32_t index = plan.remote->Find(local.Name());
    if (index < 0) {
      plan.new_files.push_back(i);
      continue;
    }
    const TRemoteFileRecord& remote = *plan.remote->Records()[index];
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
  return std::any_of(subfolders.begin(), subfolders.end(), [](const TDirectoryPlan& sub) { return sub.HasWork(); });
}

std::string TopTableKey(const std::string& remote_directory, const std::string& account) {
  if (!remote_directory.empty() && (remote_directory[0] == '/' || remote_directory[0] == '\\')) return remote_directory;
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
  if (!IsReadableFolder(local_folder)) {
    VisualHistory("Cannot change directory to %s (Local)", local_folder.c_str());
    return plan;
  }
  plan.readable = true;
  // The subfolders' local and remote names.
  std::vector<std::pair<std::string, std::string>> subfolders;
  TFileSearcher folders((local_folder + "*.*").c_str(), platform::kAttributeDirectory, 0);
  for (int found = folders.GetFirst(); found; found = folders.GetNext()) {
    const platform::FindData& data = folders.Data();
    if (!IsDeliverableName(data.file_name, true)) {
      VisualHistory("Cannot deliver %s%s: its name cannot be kept", local_folder.c_str(), data.file_name);
      continue;
    }
    subfolders.emplace_back(data.file_name, TRemoteDirectory(data.file_name, KeepsCase(data)).Name());
  }
  folders.End();
  ScanFiles(plan);
  Compare(plan);
  for (const auto& [local_name, remote_name] : subfolders) {
    plan.subfolders.push_back(ScanDirectory(table, local_folder + local_name + "/", remote_name,
                                            key + remote_name + PathSeparatorFor(key.c_str())));
  }
  return plan;
}
