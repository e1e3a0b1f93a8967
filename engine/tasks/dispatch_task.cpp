/*
 * Decides whether a mailing run is due, walks the forums and their messages, and manages the SMTP
 * connection; the sending of a single message is left to SendMessage. Run compares the last scan
 * time with the data files and settings, then hands each forum it can open to DispatchForum, which
 * marks the messages that count as sent. The connection is opened by the first message that needs
 * it and kept across forums. A failed connection clears the shared result flag, and a stop ends
 * the walks early.
 */
#include "engine/tasks/dispatch_task.h"

#include <brontel/forum.h>
#include <brontel/setup.h>

#include "engine/store/content/content_file_searcher.h"
#include "engine/store/content/content_list_item_searcher.h"
#include "engine/store/content/mail_searcher.h"
#include "engine/store/content/record_layout.h"
#include "engine/store/files/file_searcher.h"
#include "engine/store/files/reporting.h"
#include "engine/store/text/string_pairs.h"
#include "engine/task_registry.h"
#include "platform/file_attributes.h"

namespace layout = record_layout;

namespace {

constexpr char kScanTime[] = "Last Mailing List Scan Time";

// The latest last-write time of the files (not folders) in folder; 0 when
// it holds none.
TTime NewestFileTime(const std::string& folder) {
  // Starts at time zero, so a folder without files loses the comparison with the settings time.
  TTime newest;
  TFileSearcher files((folder + "*.*").c_str(), platform::kAttributeNormal, platform::kAttributeDirectory);
  for (int found = files.GetFirst(); found; found = files.GetNext()) {
    const TTime written = TTime::FromTicks(files.Data().last_write_time);
    if (CompareFileTime(written, newest) > 0) newest = written;
  }
  files.End();
  return newest;
}

}  // namespace

TDispatchTask::TDispatchTask(TSetup* setup, TPersistentState* state) : TTask(setup, state) {}

TDispatchTask::~TDispatchTask() = default;

void TDispatchTask::Interrupt() { InterruptWithClient(&smtp_); }

bool TDispatchTask::HasChanges() {
  const TTime files = NewestFileTime(Setup()->String("Data Directory"));
  const TTime settings = Setup()->LastModifyTime();
  const TTime& newest = CompareFileTime(files, settings) > 0 ? files : settings;
  // Strictly older: equal times count as no change.
  return CompareFileTime(State()->Time(kScanTime), newest) < 0;
}

int32_t TDispatchTask::Run() {
  Step(228);
  if (!HasChanges()) {
    Step(285);
    return 1;
  }
  SetResult(true);
  const char* folder = Setup()->String("Data Directory");
  TForumSearcher forums(folder);
  // After a stop the walks end: what is left stays unsent, and each visit
  // would cost checkpoint writes.
  for (int found = forums.GetFirst(); found && IsRunning(); found = forums.GetNext()) {
    TForum forum;
    // A forum that cannot be opened for exclusive use is skipped without changing the result.
    if (!forum.Open(forums.Data().file_name, folder, TForum::kReadWrite, 0, TForum::kShareExclusive)) continue;
    Step(240);
    DispatchForum(forum);
    Step(275);
    forum.CloseList();
    forum.Close();
  }
  forums.End();
  // A stopped run skips the orderly goodbye; the connection then goes with the client.
  if (Connected() && IsRunning()) smtp_.Disconnect();
  TTime now;
  // Taken after the forums are closed, so files written while marking messages do not look newer
  // than this scan.
  now.SetNowUTC();
  State()->Time(kScanTime, now);
  return IsRunning() && Result() ? 1 : 0;
}

void TDispatchTask::DispatchForum(TForum& forum) {
  RecipientList recipients;
  TListItemSearcher list(&forum, layout::kMailingList, layout::kMailingListRecordSize);
  // The addresses are copied into strings, since the list is closed before the messages are
  // walked.
  for (int found = list.GetFirst(); found; found = list.GetNext()) recipients.emplace_back(list.Key());
  forum.CloseList();
  // The messages stay unmarked, so they can still go out once the list has an address.
  if (recipients.empty()) return;
  Step(253);
  TMailSearcher messages(&forum);
  // SendMessage removes refused addresses from the list, so it can run empty midway; no later
  // message could then be delivered.
  for (int found = messages.GetFirst(); found && !recipients.empty() && IsRunning(); found = messages.GetNext()) {
    TMail message;
    if (!forum.OpenMessage(messages.Index(), &message)) continue;
    if (message.Number(layout::kSentToMailingList) == 0) {
      Step(263);
      // The only subscriber stands in To: the message reached it directly.
      const bool delivered = recipients.size() == 1 && ContainsWord(message.String(layout::kTo), recipients[0].c_str());
      // A message already delivered is marked without calling SendMessage, and so without opening
      // a connection for it.
      if (delivered || SendMessage(message, recipients)) message.Number(layout::kSentToMailingList, 1);
    }
    message.Close();
  }
}

int32_t TDispatchTask::Connect() {
  const char* server = Setup()->String("SMTP Server");
  VisualStatus("Connecting to %s", server);
  Step(35);
  if (smtp_.Connect(server, TProtocol::kDefaultPort)) {
    Step(38);
    VisualHistory("Logged onto %s successfully", server);
    return 1;
  }
  Step(44);
  // A connection without a greeting is no connection: the next message
  // tries afresh.
  DropConnection();
  // Later successes do not raise the flag again, so one failed attempt makes the whole run return
  // 0.
  SetResult(false);
  // After a stop the failure is the stop's own doing and is not reported as an error.
  if (IsRunning()) {
    VisualHistory("Cannot log onto %s", server);
    State()->Error("Cannot log onto %s", server);
  }
  return 0;
}

// Naming the base class runs its Disconnect instead of an override in the SMTP client.
void TDispatchTask::DropConnection() { smtp_.TProtocol::Disconnect(); }

TTask* MakeDispatchTask(TSetup* setup, TPersistentState* state) { return new TDispatchTask(setup, state); }
