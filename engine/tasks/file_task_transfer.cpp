// The delivery task's work on the server: one folder's uploads and deletes,
// then its subfolders.
#include <brontel/setup.h>

#include "engine/store/files/reporting.h"
#include "engine/store/files/tfile.h"
#include "engine/tasks/file_task.h"
#include "platform/file_handle.h"

namespace {

constexpr char kTemporaryName[] = "TEMP.FTP";
constexpr uint32_t kBlockSize = 512;

}  // namespace

// Walks the plan depth first and keeps the server's current directory in step with it. A table
// record changes only after its server operation succeeded, so a failed file still differs from
// the table at the next comparison. Returns 0 when not connected or when the directory cannot be
// entered; 1 says nothing about single files.
int32_t TFileTask::TransferDirectory(const TDirectoryPlan& plan) {
  Step(232);
  if ((*ftp_.Status() & TProtocol::kStatusConnected) == 0) return 0;
  VisualStatus("Setting transfer mode to binary");
  ftp_.SetType("I");
  const char* remote = plan.remote_directory.c_str();
  VisualStatus("Changing to %s (Remote)", remote);
  Step(306);
  // An existing directory is entered at the first try; only when that fails is it created and
  // entered again.
  if (*remote != '\0' && !ftp_.ChangeDirectory(remote) && !(ftp_.MakeDirectory(remote) && ftp_.ChangeDirectory(remote))) {
    VisualHistory("Cannot change directory to %s (Remote)", remote);
    return 0;
  }
  Step(312);
  // Counts on through both upload loops: 2 new and 3 changed files show as 1 to 5 of 5. Deletions
  // are not counted.
  int32_t done = 1;
  const int32_t total = plan.UploadCount();
  for (size_t i = 0; i < plan.new_files.size() && IsRunning(); ++i) {
    const TLocalFile& file = plan.files[plan.new_files[i]];
    VisualProgress(done++, total);
    if (TransferFile(file, false)) plan.remote->Add(std::make_unique<TRemoteFileRecord>(file.record));
  }
  for (size_t i = 0; i < plan.changed_files.size() && IsRunning(); ++i) {
    const TLocalFile& file = plan.files[plan.changed_files[i]];
    VisualProgress(done++, total);
    if (TransferFile(file, true)) plan.remote->Replace(std::make_unique<TRemoteFileRecord>(file.record));
  }
  for (size_t i = 0; i < plan.gone_files.size() && IsRunning(); ++i) {
    if (RemoveFile(plan.gone_files[i])) plan.remote->Remove(plan.gone_files[i]);
  }
  // The result is ignored, so a subfolder that cannot be entered does not hold up its siblings.
  for (size_t i = 0; i < plan.subfolders.size() && IsRunning(); ++i) TransferDirectory(plan.subfolders[i]);
  if (IsRunning()) {
    const char* command = Setup()->String("FTP Shell Command");
    if (*command != '\0' && !ftp_.ExecuteCommand(command)) {
      VisualHistory("Cannot FTP shell command \"%s\" (Remote)", command);
    }
    // Undoes the change made on entry, because the parent's next subfolder is named relative to
    // the parent. After a stop this is skipped, as the loops above end too.
    if (*remote != '\0') ftp_.ChangeDirectory("..");
  }
  return 1;
}

int32_t TFileTask::TransferFile(const TLocalFile& file, bool replace) {
  const char* name = file.record.Name().c_str();
  VisualStatus("Opening %s", name);
  Step(120);
  TFile local;
  // The local file first: a file that cannot be read must not cut the
  // remote one short.
  if (!local.Open(file.path.c_str(), platform::kAccessRead, platform::Disposition::kOpenExisting,
                  platform::kShareRead, platform::kFlagSequentialScan)) {
    VisualHistory("Cannot open %s (Local)", name);
    return 0;
  }
  if (Setup()->Number("Passive FTP Data Mode") != 0) *ftp_.Status() |= TProtocol::kStatusPassive;
  // An indirect upload goes to the temporary name first, so a broken transfer leaves the file
  // under the final name untouched.
  const bool indirect = Setup()->Number("Indirect FTP transfer") != 0;
  const char* remote_name = indirect ? kTemporaryName : name;
  if (!ftp_.OpenResource(remote_name, TProtocol::kModeWrite)) {
    SetResult(false);
    VisualHistory("Cannot open %s (Remote)", remote_name);
    return 0;
  }
  Step(128);
  VisualStatus("Transfering %s", name);
  const uint32_t sent = SendBlocks(local);
  Step(145);
  const bool confirmed = ftp_.Close() != 0;
  // The size is the one from the scan. If 1000 bytes were recorded and 1200 sent, the file has
  // changed since, and its outdated record must not reach the table.
  if (sent != file.record.Size() || !confirmed) {
    VisualHistory("Cannot transfer %s (Remote) completely", name);
    return 0;
  }
  if (!indirect) {
    VisualHistory("Transferred %s successfully", name);
    return 1;
  }
  // A failed erase is only reported; the rename below decides the result.
  if (replace && !ftp_.DeleteResource(name)) VisualHistory("Cannot erase %s (Remote)", name);
  if (!ftp_.RenameResource(kTemporaryName, name)) {
    VisualHistory("Cannot rename temp.ftp to %s (Remote)", name);
    return 0;
  }
  VisualHistory(replace ? "Updated %s successfully" : "Transferred %s successfully", name);
  return 1;
}

// Returns the bytes the server connection accepted. A stop or a refused send just ends it early,
// and the caller notices by comparing with the file's size. A file of 1100 bytes goes out as 512,
// 512 and 76.
uint32_t TFileTask::SendBlocks(TFile& local) {
  char block[kBlockSize];
  uint32_t sent = 0;
  while (IsRunning()) {
    const uint32_t count = local.Read(block, sizeof block);
    if (count == 0) break;
    // A send may take part of the block; the rest follows.
    for (uint32_t offset = 0; offset < count;) {
      // If 200 of 512 bytes are accepted, the next call sends the remaining 312 from offset 200.
      const int32_t accepted = ftp_.Write(block + offset, static_cast<int32_t>(count - offset));
      if (accepted <= 0) return sent;
      offset += static_cast<uint32_t>(accepted);
      sent += static_cast<uint32_t>(accepted);
    }
  }
  return sent;
}

int32_t TFileTask::RemoveFile(const std::string& name) {
  VisualStatus("Deleting %s", name.c_str());
  Step(212);
  if (ftp_.DeleteResource(name.c_str())) {
    Step(215);
    VisualHistory("Removed %s successfully", name.c_str());
    return 1;
  }
  Step(221);
  VisualHistory("Cannot erase %s (Remote)", name.c_str());
  return 0;
}
