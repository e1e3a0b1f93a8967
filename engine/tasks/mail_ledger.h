// TMailLedger: the mail retrieval task's record of the messages it has
// stored but whose removal from the mailbox is not yet known to be done.
//
// POP3 removes the messages deleted in a session only when the session ends
// with QUIT; a connection that drops before (or a crash) leaves every one of
// them in the mailbox. So the task records a message's unique id (UIDL)
// here after the message was stored and before it sends DELE, and a later
// session that meets a recorded id skips the import and sends DELE again:
// nothing is stored twice. Entries are dropped once the mailbox no longer
// lists their id (Prune at log-on) and after a QUIT that confirmed their
// deletion (Forget).
//
// The ledger lives in the state store's file (state.ini), one key per id:
// "POP3 Stored UIDL " + eight hex digits of the mailbox (server and account,
// so that another mailbox's ids never match) + the id in hex (ids are
// case-sensitive, INI keys are not) = "1". These keys are read and written
// only here, through the platform's INI functions, never through the state
// store's memory copies. A store without a file keeps no ledger.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TPersistentState;

class TMailLedger {
 public:
  // The ledger of the mailbox account at server in state's file.
  TMailLedger(TPersistentState* state, const char* server, const char* account);

  // Whether id was recorded and not yet dropped.
  bool Has(const std::string& id) const;
  // Records id; false when the state file could not be written.
  bool Record(const std::string& id);
  // Drops every entry of this mailbox whose id is not among ids (the whole
  // listing of the mailbox).
  void Prune(const std::vector<std::string>& ids);
  // Drops the entries of ids.
  void Forget(const std::vector<std::string>& ids);

 private:
  std::string KeyOf(const std::string& id) const;
  // The keys of this mailbox's entries in the file.
  std::vector<std::string> Keys() const;
  void Remove(const std::vector<std::string>& keys);

  std::string path_;
  std::string prefix_;  // "POP3 Stored UIDL " + the mailbox's hex digits
};
