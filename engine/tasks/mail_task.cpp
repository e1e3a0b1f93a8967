// The log-on and the walk over the mailbox.
//
// Checkpoints ("Last line executed") of the whole task:
//   1131 logging on                  1137 walking, after a good log-on
//   1162 importing forum mail        1202 importing a link
//   1245 the bookkeeping of a message 1273 (after) a failed log-on
//   759, 762 opening a forum, inserting a message
//   776, 779 / 797, 800 opening a forum, writing / removing a subscription
//   817, 820 opening a resource list, inserting a link
//   665 retrieving a form            835 opening a survey question
//   872 counting a vote
// and those of the message import.
#include "engine/tasks/mail_task.h"

#include <brontel/setup.h>

#include <algorithm>

#include "engine/net/security_info.h"
#include "engine/store/files/reporting.h"
#include "engine/task_registry.h"
#include "platform/text_case.h"

namespace {

constexpr uint16_t kDefaultPort = 0xFFFF;  // the protocol's own

const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

TMailTask::TMailTask(TSetup* setup, TPersistentState* state) : TTask(setup, state) {}

TMailTask::~TMailTask() = default;

void TMailTask::Interrupt() { InterruptWithClient(&pop3_); }

int32_t TMailTask::Logon(const char* server) {
  Step(1131);
  VisualStatus("Connecting to %s", server);
  int32_t connected = 0;
  if (IsRunning()) {
    const TSecurityInfo security(Setup()->String("POP3 Account"), Setup()->String("POP3 Password"));
    connected = pop3_.Connect(server, &security, kDefaultPort);
  }
  if (connected) return 1;
  if (IsRunning()) {
    VisualHistory("Cannot log onto %s", server);
    State()->Error("Cannot log onto %s", server);
    Step(1273);
  }
  return 0;
}

int32_t TMailTask::Run() {
  const char* server = Setup()->String("POP3 Server");
  if (Logon(server)) {
    Step(1137);
    SetResult(true);
    VisualHistory("Logged onto %s successfully", server);
    WalkMailbox();
    // QUIT makes the deletions of the session final; once confirmed, their
    // ledger entries have done their work.
    if (pop3_.Disconnect() && ledger_ != nullptr) ledger_->Forget(deleted_ids_);
    if (IsRunning() && routed_ == 0) {
      VisualHistory("Found no new message");
      State()->Result("Found no new message");
    }
  }
  return IsRunning() && Result() ? 1 : 0;
}

void TMailTask::WalkMailbox() {
  routed_ = 0;
  deleted_ids_.clear();
  ledger_ = std::make_unique<TMailLedger>(State(), Setup()->String("POP3 Server"), Setup()->String("POP3 Account"));
  if (!pop3_.GetUniqueIds(&unique_ids_)) unique_ids_.clear();
  // Only a listing of every message of the mailbox tells which ledger
  // entries are gone for good.
  const bool complete = static_cast<int32_t>(unique_ids_.size()) == pop3_.MessageCount() &&
                        std::none_of(unique_ids_.begin(), unique_ids_.end(), [](const std::string& id) { return id.empty(); });
  if (complete) ledger_->Prune(unique_ids_);
  if (pop3_.MessageCount() <= 0) return;
  for (int32_t found = pop3_.GetFirst(); found && IsRunning(); found = pop3_.GetNext()) {
    const bool deleted = HandleMessage();
    Step(1245);
    if (!deleted) State()->String("POP3 Last Message ID", OrEmpty(pop3_.MessageId()));
  }
}

bool TMailTask::HandleMessage() {
  VisualStatus("Scanning mailbox for new messages");
  VisualProgress(pop3_.CurrentMessage(), pop3_.MessageCount());
  if (platform::EqualsNoCase(OrEmpty(pop3_.BBSHeader()), Setup()->String("BBS Name"))) return DeleteCurrent();
  const size_t index = static_cast<size_t>(pop3_.CurrentMessage() - 1);
  if (index < unique_ids_.size() && ledger_->Has(unique_ids_[index])) return DeleteCurrent();
  const Route route = ChooseRoute();
  bool take = false;
  switch (route.kind) {
    case RouteKind::kForum:
      take = TakeForumMessage(route);
      break;
    case RouteKind::kLinkList:
      take = TakeLink(route);
      break;
    case RouteKind::kSurvey:
      take = TakeSurveyForm();
      break;
    case RouteKind::kNone:
      break;
  }
  return take && DeleteStored();
}

bool TMailTask::DeleteStored() {
  const size_t index = static_cast<size_t>(pop3_.CurrentMessage() - 1);
  // A ledger that cannot be written does not keep the message: it is stored
  // already, and left on the server it would be stored again next time.
  if (index < unique_ids_.size()) ledger_->Record(unique_ids_[index]);
  return DeleteCurrent();
}

bool TMailTask::DeleteCurrent() {
  if (!pop3_.DeleteCurrent()) return false;
  const size_t index = static_cast<size_t>(pop3_.CurrentMessage() - 1);
  if (index < unique_ids_.size()) deleted_ids_.push_back(unique_ids_[index]);
  return true;
}

TTask* MakeMailTask(TSetup* setup, TPersistentState* state) { return new TMailTask(setup, state); }
