// What each route does with its message before the message may go: a forum
// post, reply or subscription change; a link; survey votes.
#include <brontel/forum.h>
#include <brontel/setup.h>

#include "engine/store/files/reporting.h"
#include "engine/tasks/link_subject.h"
#include "engine/tasks/mail_task.h"
#include "engine/tasks/message_import.h"
#include "platform/text_case.h"

namespace {

// Each route here turns the mailbox's current message into stored content and returns whether its
// deletion may follow. The forum and link routes first import the message into a temporary item
// and then hand that item to a storing method, while the survey route reads name and value pairs
// straight from the POP3 client. The count in routed_ goes up before anything can fail, so it
// includes messages that stay on the server.
const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

int32_t TMailTask::ImportMessage(TMail* item, bool attachments_allowed) {
  TMessageImport import({Setup(), &pop3_, [this] { return IsRunning(); }, [this](int32_t step) { Step(step); }});
  return import.ImportMessage(item, attachments_allowed);
}

bool TMailTask::TakeForumMessage(const Route& route) {
  ++routed_;
  Step(1162);
  TMail item;
  if (!item.OpenTemporary(TForum::kDeleteOnRelease)) return false;
  if (!ImportMessage(&item, Setup()->Integer("Allow attachment - forum") != 0)) return false;
  const char* forum = route.target.c_str();
  const char* subject = item.String("Subject");
  bool stored;
  // The whole subject is compared: "SUBSCRIBE" is a request, while "Subscribe me" is stored as a
  // post.
  if (platform::EqualsNoCase(subject, "Subscribe")) {
    stored = Subscribe(forum, item) != 0;
  } else if (platform::EqualsNoCase(subject, "Unsubscribe")) {
    stored = Unsubscribe(forum, item) != 0;
  } else {
    // Set after the import, so the id from the routing tag replaces whatever the import put under
    // this key.
    if (route.link_id > 0) item.Number("LINK ID", route.link_id);
    stored = SaveForumMessage(forum, item) != 0;
    if (stored) VisualHistory("Retrieved \"%s\" successfully", OrEmpty(pop3_.SubjectHeader()));
  }
  if (!stored) VisualHistory("Cannot save message to [%s]", forum);
  return stored;
}

bool TMailTask::TakeLink(const Route& route) {
  ++routed_;
  Step(1202);
  TMail item;
  if (!item.OpenTemporary(TForum::kDeleteOnRelease)) return false;
  if (!ImportMessage(&item, false)) return false;
  // A posted form may already have filled "Address"; only without one is the subject split into
  // name, address and size.
  if (item.String("Address")[0] == '\0') {
    const TLinkSubject link = SplitLinkSubject(item.String("Subject"));
    item.String("Subject", link.name.c_str());
    item.String("Address", link.address.c_str());
    if (link.size != 0) item.Number("Size", link.size);
  }
  // Tested after both sources of the address, so a form's and a subject's pass the same check.
  if (!IsKeptLinkAddress(item.String("Address"))) {
    // Refused for good: the mail goes, the link is not stored.
    VisualHistory("Refused the link \"%s\": its address is not of a kind the site links to", item.String("Address"));
    return true;
  }
  if (!SaveLink(route.target.c_str(), item)) {
    VisualHistory("Cannot save message to [%s]", route.target.c_str());
    return false;
  }
  VisualHistory("Retrieved \"%s\" successfully", OrEmpty(pop3_.SubjectHeader()));
  return true;
}

bool TMailTask::TakeSurveyForm() {
  ++routed_;
  TStringPairList votes;
  if (!ReadFormPost(&votes)) return false;
  const char* voter = OrEmpty(pop3_.From());
  // A 0 comes before any vote is counted, so reading the same mail again next run counts nothing
  // twice.
  if (!RecordVotes(votes, voter, Setup()->Integer("Save Voter Address") != 0)) return false;
  VisualHistory("Retrieved form from %s successfully", voter);
  return true;
}
