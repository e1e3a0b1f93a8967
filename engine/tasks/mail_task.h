// TMailTask, the task made for "MAIL RETRIEVAL": reads the community's POP3
// mailbox ("POP3 Server", "POP3 Account", "POP3 Password") and turns each
// message into a forum post or reply, a mailing-list subscription change, a
// resource-list link or survey votes, in the content files of "Data
// Directory".
//
// The walk: every message from the first is looked at by its headers (TOP).
// Mail that carries the system's own "BBS" header equal to "BBS Name"
// (copies of the forums' list mail) is deleted unread. Any other message is
// routed by the first of these that names an existing target (see
// ChooseRoute): the routing tag (engine/store/text/routing_tag.h) in To,
// then in Cc, naming a forum; a forum's mailing list holding the To, then
// the Reply-to address; the tag in To, then Cc, naming a resource list; the
// tag in To naming "Survey". Mail that names none stays on the server.
//
// Nothing is lost and nothing is stored twice:
// - a message is deleted (DELE) only once what it brought is stored; when
//   its forum, resource list or survey question cannot be opened (another
//   program holds it), when it cannot be read to its end, or when the run is
//   stopped meanwhile, it stays on the server for the next run, and a
//   target that could not be opened is reported;
// - when the server lists unique ids (UIDL), the id of every stored message
//   goes into the ledger (mail_ledger.h) before its DELE, and a message
//   whose id is in the ledger is not stored again but deleted again: a
//   connection that drops before QUIT, or a crash, makes no copy. A server
//   without UIDL is read without the ledger.
//
// Checkpoints: "Last module executed" "..\shared\mailtask" with the steps
// of the table in mail_task.cpp.
#pragma once

#include <brontel/mail.h>
#include <brontel/task.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/mime_pop3.h"
#include "engine/store/text/routing_tag.h"
#include "engine/store/text/string_pairs.h"
#include "engine/store/text/strings.h"
#include "engine/tasks/mail_ledger.h"

class TForum;

class TMailTask : public TTask {
 public:
  TMailTask(TSetup* setup, TPersistentState* state);
  ~TMailTask() override;

  // 1 when the task logged on, walked the mailbox and was not stopped;
  // 0 after a failed log-on ("Cannot log onto %s") or a stop.
  int32_t Run() override;
  // Ends the POP3 client's blocked call and clears the running flag.
  void Interrupt() override;

  // --- Routing (mail_task_routing.cpp) -------------------------------------

  // The target the routing tag of a header value names, when its system
  // field matches "BBS Name"; points into the task's one target buffer,
  // valid until the next call. Null without such a tag.
  const char* GetTagTarget(const char* text);
  // Whether the tag's target is "Survey" (any case).
  bool IsSurveyTag(const char* text);
  // The existing forum (or resource list) of "Data Directory" that the
  // tag's target names, compared ignoring case: the file's own name, valid
  // as long as the task; else null.
  const char* FindForumByTag(const char* text);
  const char* FindLinkListByTag(const char* text);
  // The forum whose mailing list holds an address that occurs in text as a
  // whole word (ContainsWord); null when none does. The lists are read once
  // per task.
  const char* FindForumByMailingList(const char* text);

  // --- Storing (mail_task_forum.cpp, mail_task_links.cpp, mail_task_votes.cpp)

  // Inserts item into the forum; 1 when the forum opened and took it.
  int32_t SaveForumMessage(const char* forum, TMail& item);
  // Adds (removes) the sender's address ("From Email Address" of item) to
  // (from) the forum's "MAILING LIST". 1 when handled: the forum opened, or
  // the mail has no usable address and nothing is stored; 0 when the forum
  // could not be opened.
  int32_t Subscribe(const char* forum, TMail& item);
  int32_t Unsubscribe(const char* forum, TMail& item);
  // Inserts the link item into the resource list (a link of the same name
  // is replaced); 1 when the list opened and took it.
  int32_t SaveLink(const char* list, TMail& item);
  // Retrieves the current message and reads the posted form of its first
  // part (or of the message itself) into list: 1 when the message was read
  // to its end (the list stays empty when it holds no form); 0, the list
  // empty, when it could not be retrieved, the connection dropped while it
  // was read, or the run was stopped while reading.
  int32_t ReadFormPost(TStringPairList* list);
  // Counts the votes of list (question name -> answer name) for voter; with
  // remember_voters a voter's earlier vote per question is moved instead of
  // a new one added. Questions are matched ignoring case against the
  // existing survey questions; other names count nothing. Every question
  // named is opened before anything is counted: 1 when the votes were
  // counted, 0, counting nothing, when an existing question could not be
  // opened.
  int32_t RecordVotes(const TStringPairList& list, const char* voter, bool remember_voters);

  // Reads the current message into a temporary item (the message import).
  int32_t ImportMessage(TMail* item, bool attachments_allowed);

 private:
  enum class RouteKind { kNone, kForum, kLinkList, kSurvey };
  struct Route {
    RouteKind kind = RouteKind::kNone;
    std::string target;   // the forum or resource list
    int32_t link_id = 0;  // the message replied to, from the tag of the header that routed
  };

  // Logs on; 1 or 0 (reported).
  int32_t Logon(const char* server);
  // The walk over the mailbox after the log-on.
  void WalkMailbox();
  // One message of the walk; true when its deletion was accepted.
  bool HandleMessage();
  Route ChooseRoute();
  // The three routes: true when what the message brought was stored (or is
  // to be dropped), so that the message may be deleted.
  bool TakeForumMessage(const Route& route);
  bool TakeLink(const Route& route);
  bool TakeSurveyForm();
  // Records the current message in the ledger, then sends DELE; true when
  // the server accepted it.
  bool DeleteStored();
  bool DeleteCurrent();

  // Opens the content file name of "Data Directory" into object (an open
  // of an existing file, exclusive); checkpoint before.
  bool OpenContent(TForum& object, const char* name, int32_t step);
  // The names of the content files of one kind, gathered on first use.
  const TStringArray& ForumNames();
  const TStringArray& LinkListNames();
  const TStringArray& QuestionNames();
  void GatherNames(TStringArray& names, bool& gathered, const char* extension);
  void GatherMailingLists();
  // The name among names that the tag of text names, or null.
  const char* FindNamedByTag(const TStringArray& names, const char* text);

  void Step(int32_t step) { Checkpoint("..\\shared\\mailtask", step); }

  TMIMEEnabledPOP3 pop3_;
  std::unique_ptr<TMailLedger> ledger_;  // made at log-on
  std::vector<std::string> unique_ids_;  // of this session, when the server lists them
  std::vector<std::string> deleted_ids_; // whose DELE the server accepted this session
  int32_t routed_ = 0;

  TStringPairList mailing_lists_;  // subscriber address -> forum
  bool mailing_lists_gathered_ = false;
  TStringArray forum_names_{17, 16, true};
  bool forum_names_gathered_ = false;
  TStringArray link_list_names_{17, 16, true};
  bool link_list_names_gathered_ = false;
  TStringArray question_names_{17, 16, true};
  bool question_names_gathered_ = false;
  char target_[routing_tag::kTargetSize] = {};
};
