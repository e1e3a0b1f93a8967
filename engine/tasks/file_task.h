// TFileTask, the task made for "FILE DELIVERY": mirrors the local site
// folder ("Local Directory") to a directory of an FTP server. Files that are
// new or changed since the last delivery (by size and checksum against the
// remote file table, <brontel/remote_fat.h>) are uploaded, remote files whose
// local file has gone are deleted, and each success is recorded in the table.
//
// The whole site folder is scanned before anything is sent, and the task
// logs on only when some folder at any depth has something to send or
// delete; once logged on, every subfolder is visited. A file is opened
// locally before its upload starts, so a file that cannot be read never cuts
// the live remote file short; a transfer the server did not confirm is not
// recorded, so the next delivery sends it again. The process's current
// folder is never changed: local paths are built from the site folder.
#pragma once

#include <brontel/remote_fat.h>
#include <brontel/task.h>

#include <memory>
#include <string>

#include "engine/net/ftp.h"
#include "engine/store/files/tfile.h"
#include "engine/tasks/file_task_plan.h"

class TFileTask : public TTask {
 public:
  TFileTask(TSetup* setup, TPersistentState* state);
  ~TFileTask() override;

  // 1 when there was nothing to do or everything worked; 0 after a failed
  // log-on, a remote file that could not be opened, an empty "Local
  // Directory" or an interruption. On 1 after a transfer test that passed,
  // "Last Site Transfer Time" becomes the present time.
  int32_t Run() override;
  // Ends the FTP client's blocked call and clears the running flag.
  void Interrupt() override;

 private:
  // Whether the last delivery is older than the last change of a setting or
  // the last page generation.
  bool TransferNeeded();
  // Connects and logs on; 1 or 0 (the result flag then cleared).
  int32_t Logon();
  // Works off one scanned folder and its subfolders on the server; 1 when
  // the remote directory was reached.
  int32_t TransferDirectory(const TDirectoryPlan& plan);
  // Uploads the local file to its name in the current remote directory
  // (through "TEMP.FTP" and a rename when indirect); 1 on success.
  int32_t TransferFile(const TLocalFile& file, bool replace);
  // Deletes the remote file; 1 on success.
  int32_t RemoveFile(const std::string& name);
  // Sends the file's bytes on the open data connection; the count the
  // client accepted.
  uint32_t SendBlocks(TFile& local);
  void Step(int32_t step) { Checkpoint("..\\shared\\filetask", step); }

  TFTP ftp_;
  std::unique_ptr<TRemoteFAT> table_;  // set only while Run works
};
