/*
 * Decides whether the site must be delivered, plans the transfer and logs on to the FTP server.
 * Run leaves early when no server is set or nothing changed since the last delivery; otherwise it
 * opens the remote file table, scans the local folder against it, and connects only if the plan
 * has work. The table must stay open until the transfer ends. Failures clear the shared result
 * flag, which decides the return value and whether the delivery time moves on.
 */
#include "engine/tasks/file_task.h"

#include <brontel/setup.h>

#include "engine/net/security_info.h"
#include "engine/store/files/reporting.h"
#include "engine/task_registry.h"

namespace {

constexpr uint16_t kDefaultPort = 0xFFFF;  // the protocol's own

}  // namespace

TFileTask::TFileTask(TSetup* setup, TPersistentState* state) : TTask(setup, state) {}

TFileTask::~TFileTask() = default;

void TFileTask::Interrupt() { InterruptWithClient(&ftp_); }

bool TFileTask::TransferNeeded() {
  const TTime transferred = State()->Time("Last Site Transfer Time");
  const TTime modified = Setup()->LastModifyTime();
  const TTime updated = State()->Time("Last Site Update Time");
  // The later of the two changes counts; a delivery at exactly that time is still current.
  const TTime& latest = CompareFileTime(modified, updated) > 0 ? modified : updated;
  return CompareFileTime(transferred, latest) < 0;
}

int32_t TFileTask::Logon() {
  const char* server = Setup()->String("FTP Server");
  VisualStatus("Connecting to %s", server);
  Step(92);
  int32_t connected = 0;
  // A stop during the scan must not lead to a new connection; it falls through to the failure
  // path, which then reports nothing.
  if (IsRunning()) {
    const TSecurityInfo security(Setup()->String("FTP Account"), Setup()->String("FTP Password"));
    connected = ftp_.Connect(server, &security, kDefaultPort);
  }
  if (connected) {
    Step(97);
    VisualHistory("Logged onto %s successfully", server);
    return 1;
  }
  Step(103);
  SetResult(false);
  if (IsRunning()) {
    VisualHistory("Cannot log onto %s", server);
    State()->Error("Cannot log onto %s", server);
  }
  return 0;
}

int32_t TFileTask::Run() {
  if (Setup()->String("FTP Server")[0] == '\0') {
    Step(84);
    return 1;
  }
  Step(46);
  if (!TransferNeeded()) {
    Step(84);
    return 1;
  }
  SetResult(true);
  std::string local_folder = Setup()->String("Local Directory");
  if (local_folder.empty()) {
    VisualHistory("Cannot deliver the site: no local directory is set");
    SetResult(false);
    return 0;
  }
  // Later paths are built by appending names to this folder.
  if (local_folder.back() != '/') local_folder += '/';
  Step(54);
  // Each server has its own table: for a server named "site" the file is "site.fat". No separator
  // is added, so "Program Directory" must end with one.
  const std::string table_path =
      std::string(Setup()->String("Program Directory")) + Setup()->String("FTP Server") + ".fat";
  table_ = std::make_unique<TRemoteFAT>(table_path.c_str());
  const std::string remote = Setup()->String("Remote Directory");
  const TDirectoryPlan plan = ScanDirectory(*table_, local_folder, remote, TopTableKey(remote, Setup()->String("FTP Account")));
  if (plan.HasWork() && IsRunning() && Logon()) TransferDirectory(plan);
  // Reached after a failed or interrupted transfer too, so an open connection is closed in each
  // case.
  if ((*ftp_.Status() & TProtocol::kStatusConnected) != 0) ftp_.Disconnect();
  table_.reset();
  const bool succeeded = IsRunning() && Result();
  // After a failure the old time stays, so the next run finds the transfer still due.
  if (succeeded) {
    TTime now;
    now.SetNowUTC();
    State()->Time("Last Site Transfer Time", now);
  }
  return succeeded ? 1 : 0;
}

TTask* MakeFileTask(TSetup* setup, TPersistentState* state) { return new TFileTask(setup, state); }
