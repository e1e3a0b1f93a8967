// What the delivery task has to do in each folder of the site, worked out
// from the local files and the remote file table before anything is sent.
#pragma once

#include <brontel/remote_fat.h>

#include <memory>
#include <string>
#include <vector>

// One local file: its path on disk and its record (the name lowered unless
// it is not a plain 8.3 name, its size and checksum). The record's name is
// used for the remote file and the table key.
struct TLocalFile {
  std::string path;
  TRemoteFileRecord record;
};

struct TDirectoryPlan {
  std::string local_folder;      // ends in "/"
  std::string remote_directory;  // "" for the log-on directory
  std::string key;               // table key
  TRemoteDirectory* remote = nullptr;  // the table's records of the directory
  bool readable = false;         // the local folder could be listed
  std::vector<TLocalFile> files;
  // Indexes into files, in local order, and the names of recorded files that
  // are no longer there, in the table's order.
  std::vector<size_t> new_files;
  std::vector<size_t> changed_files;
  std::vector<std::string> gone_files;
  std::vector<TDirectoryPlan> subfolders;

  // Something to send or delete here or in a folder below.
  bool HasWork() const;
  // New plus changed files here.
  int32_t UploadCount() const { return static_cast<int32_t>(new_files.size() + changed_files.size()); }
};

// The table key of the top directory: the remote directory when it begins
// with "/" or "\", else "~" + account + separator + remote directory.
std::string TopTableKey(const std::string& remote_directory, const std::string& account);

// Scans the local folder (ending in "/") and every subfolder not beginning
// with ".", compares with the table (creating the directories' records when
// new) and reports "Scanning ..." on the status line. A folder that cannot
// be listed is reported ("Cannot change directory to %s (Local)") and has
// nothing to do, so none of its remote files count as gone. A file or
// folder whose name cannot be a table key or a remote name (see
// IsDeliverableName) is reported and left out.
TDirectoryPlan ScanDirectory(TRemoteFAT& table, const std::string& local_folder, const std::string& remote_directory,
                             const std::string& key);

// A name that can be a key of the table and reaches the server as the name of
// one entry of the current directory: a storable INI key without "\" and
// without blanks around it; for a folder, also without "]" (it becomes part
// of a section name).
bool IsDeliverableName(const std::string& name, bool folder);
