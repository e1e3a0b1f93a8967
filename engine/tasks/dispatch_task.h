// TDispatchTask, the task made for "MAIL DISPATCH": sends every forum
// message that has not gone to its forum's mailing list yet to each address
// on the list, over SMTP ("SMTP Server", port 25), and marks it sent
// ("Sent to mailing list" = 1 in the message).
//
// Each mail carries the header "BBS: " + "BBS Name", by which the mail
// retrieval task knows and deletes the copies that come back. A subscriber
// whose address stands in the message's To field got the message directly
// and is left out. The task runs only when a file of "Data Directory" or
// the settings file changed after the last scan ("Last Mailing List Scan
// Time", universal time); every run that scanned moves that time on, so a
// message left unsent is tried again at the next change.
//
// A message is marked only when the server accepted the end of its data
// (250), or when it is an HTML message with nothing but blanks to send, or
// when the only subscriber stands in its To field. A refused sender,
// recipient or data, a lost connection, a failed write or an empty body
// leave it unmarked. A refused recipient is dropped for the rest of that
// forum's messages in the run.
//
// Interrupt ends the client's blocked call; from then on no connection is
// made and no further forum or message is visited, so the run ends quickly
// however many messages wait, and the waiting ones stay unmarked.
#pragma once

#include <brontel/mail.h>
#include <brontel/task.h>

#include <string>
#include <vector>

#include "engine/net/smtp.h"

class TForum;

class TDispatchTask : public TTask {
 public:
  TDispatchTask(TSetup* setup, TPersistentState* state);
  // The SMTP client goes with the task; a connection a stopped run left
  // open is dropped without a closing command.
  ~TDispatchTask() override;

  // 1 when there was nothing to do, or when every connection attempt
  // succeeded and the task was not interrupted; else 0. Refused recipients
  // and messages do not change the result.
  int32_t Run() override;
  // Ends the SMTP client's blocked call and clears the running flag.
  void Interrupt() override;

 private:
  using RecipientList = std::vector<std::string>;

  // Whether a file of the data folder or the settings file is newer than
  // the last scan.
  bool HasChanges();
  // Sends the forum's unsent messages to its mailing list.
  void DispatchForum(TForum& forum);
  // Connects and greets; 1 or 0 (then the result flag is cleared and, when
  // still running, the failure reported).
  int32_t Connect();
  // One message to the recipients not in its To field; recipients the
  // server refuses are removed from the list. 1 when the message counts as
  // sent.
  int32_t SendMessage(TMail& message, RecipientList& recipients);
  // Offers the recipients; whether the server took at least one.
  bool AddRecipients(TMail& message, RecipientList& recipients);
  // The body, as plain text: an HTML body rendered, any other sent as it
  // is, then the end of the message. 1 when the server accepted it, or when
  // an HTML body held only blanks and the transaction was given up.
  int32_t SendBody(TMail& message);
  // The body's bytes: 1 when all were written, 0 when a read, a write or
  // the rendering failed or there was nothing (a plain body), -1 when the
  // transaction was reset instead (an HTML body of blanks only).
  int32_t SendHTMLBody(TMail& message);
  int32_t SendPlainBody(TMail& message);
  // Writes length bytes in pieces of at most 256, with progress after each;
  // false when a write failed.
  bool WritePieces(const char* text, int32_t length);
  // Ends the current message without sending it: a reset while the data
  // phase has not begun and the server answers, else the connection is
  // dropped without a closing command (the data phase may be open), so that
  // the server discards the message and the next one starts afresh.
  void GiveUpMessage();
  // Drops the connection without a closing command.
  void DropConnection();
  bool Connected() { return (*smtp_.Status() & TProtocol::kStatusConnected) != 0; }
  void Step(int32_t step) { Checkpoint("..\\shared\\dispatchtask", step); }

  TSMTP smtp_;
};
