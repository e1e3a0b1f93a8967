// TPOP3: the client with which the mail retrieval task reads the
// community's mailbox.
//
// Connect logs on (USER, PASS) and learns the message count (STAT) and the
// last message read (LAST). GetFirst / GetNext walk the messages by their
// header blocks (TOP n 0) until one returns 0, keeping the headers the task
// routes by and the Date as the resource time; OpenCurrent retrieves the
// current message (RETR), whose body Read then delivers line by line;
// DeleteCurrent marks it deleted (DELE). Disconnect says goodbye (QUIT) and
// waits for the reply: the server removes deleted messages only then.
//
// Every negative reply the dialogue asks to report becomes a history line
// "%s (POP3)" (see TProtocol::DisplayHistory, which keeps the log-on's user
// name and password out of it). Results are 1 for success and 0 for
// failure unless an operation says otherwise.
//
// Thread rule: one thread uses the client; Interrupt alone may come from
// another.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/net/protocol_tcp.h"

class TPOP3 : public TTcpProtocol {
 public:
  // The longest header name kept (a longer one reads as the empty name), and
  // the room for a header value GetInfo and OpenResource read with.
  static constexpr int32_t kHeaderNameSize = 48;
  static constexpr int32_t kHeaderValueSize = 1023;

  TPOP3();
  // Frees the kept headers; closes the connection without "QUIT".
  ~TPOP3() override;

  // The base connect, the greeting (a negative one is reported), then Login.
  int32_t Connect(const char* host, const TSecurityInfo* security, uint16_t port) override;
  // "QUIT" and its reply (a negative one is reported), then the base
  // Disconnect. 1 when the server confirmed the goodbye, so that the
  // messages deleted in this session are gone; 0 otherwise (also without a
  // connection).
  int32_t Disconnect() override;
  // Mode kModeRead only: "RETR" of the message number given as text, then
  // its header block, each header through ProcessObjectInfo. Read delivers
  // the body after it.
  int32_t OpenResource(const char* number, int32_t mode) override;
  // OpenResource of the current message.
  int32_t OpenCurrent(int32_t mode) override;
  // One body line (or a piece of a longer one) of the open message with its
  // line end, the server's dot-stuffing undone; a line of one blank comes
  // back as CR LF. Returns its length, 0 at the end of the message, -1 when
  // the connection failed.
  int32_t Read(char* buffer, int32_t size) override;
  // Whether the message opened last was cut off: a read failed before its
  // end mark came, so what was read of it is not the whole message.
  bool MessageCutOff() const { return message_cut_off_; }
  // The current message becomes 1 (the next one) and its headers are read
  // (GetInfo); 0 past the last message.
  int32_t GetFirst() override;
  int32_t GetNext() override;
  // The Content-Type header kept, or the empty text.
  const char* GetContentType() override;
  const char* GetProtocolName() override;
  uint16_t GetDefaultPort() override;

  // Offered every header of a block read: keeps From, To, Reply-to, Cc,
  // Subject, Content-Type, Message-Id and BBS (names ignoring case) as
  // copies, and parses Date into the resource time. 1 when it kept the
  // header, else 0.
  virtual int32_t ProcessObjectInfo(const char* name, const char* value);

  // USER and PASS (a null password sends "PASS" alone), which must both be
  // accepted, then STAT for the message count and LAST for the last message
  // read (a refused LAST is reported but does not fail the log-on). A null
  // user name fails at once.
  int32_t Login(const TSecurityInfo* security);
  // "DELE" of the current message.
  int32_t DeleteCurrent();
  // "UIDL" without an argument: the unique id of every message, ids[n - 1]
  // for message n (the empty text for a number the listing left out; the
  // list is as long as its highest number). Lines for numbers beyond the
  // message count of STAT, and ids that are not 1 to 70 visible characters,
  // are ignored, so a listing cannot make the list larger than the mailbox.
  // 1 when the whole listing was read; 0, unreported, when the server
  // refused the command (it need not support it) or the connection failed
  // on the way, and then ids is empty.
  int32_t GetUniqueIds(std::vector<std::string>* ids);
  // The current message becomes the one after the last read; GetInfo.
  int32_t GetFirstNew();
  // GetInfo of the number, then 1 when its Message-Id (empty when absent)
  // equals message_id exactly.
  int32_t VerifyMessageIndex(int32_t number, const char* message_id);
  // Reads the header block of message number (TOP number 0) into the kept
  // headers. A refusal is reported only for a number within the message
  // count, so walking one past the last message stays silent.
  int32_t GetInfo(int32_t number);
  // The next header of the open header block: its name (kHeaderNameSize
  // bytes of room) and its value, continuation lines joined with one blank,
  // cut to value_size - 1 characters. 0 at the empty line that ends the
  // block, at the end of the message (a message may be all headers) and
  // when a read fails.
  int32_t GetObjectInfo(char* name, char* value, int32_t value_size);

  // One command line (see protocol_command.h); Send's result, -1 when the
  // line was refused or there is no connection.
  int32_t SendCommand(const char* command, const char* argument);
  // Reads one status line. 1 when positive ("+"), with the text after its
  // first blank copied to text (size - 1 characters at most) when given.
  // A negative line ("-") returns 0 and, when report is set, becomes the
  // history line "%s (POP3)" of its text after the first blank (the whole
  // line without a blank). Anything else, and a failed read, returns 0
  // unreported.
  int32_t GetResponse(char* text, int32_t size, bool report);

  // Frees the kept headers and sets the resource time to now, so that a
  // message without a Date of its own does not take the one before's.
  void ClearInfo();

  // The kept headers of the current message; null when absent.
  const char* From() const { return from_; }
  const char* To() const { return to_; }
  const char* ReplyToHeader() const { return reply_to_; }
  const char* Cc() const { return cc_; }
  const char* SubjectHeader() const { return subject_; }
  const char* ContentTypeHeader() const { return content_type_; }
  const char* MessageId() const { return message_id_; }
  const char* BBSHeader() const { return bbs_; }
  // The current message (1-based), the last message read (from LAST, 0
  // until known) and the message count (from STAT, 0 until known).
  int32_t CurrentMessage() const { return current_message_; }
  int32_t LastRead() const { return last_read_; }
  int32_t MessageCount() const { return message_count_; }

 private:
  // Opens message reading after a positive RETR or TOP: the first line
  // begins a line and the end mark has not been seen.
  void StartMessage();
  // The next line, or piece of a longer line, of the message being read,
  // line end kept and dot-stuffing undone. 0 once the end mark (a line of a
  // single '.') has been read, -1 when the read failed.
  int32_t ReadMessageLine(char* buffer, int32_t size);
  // The next line of the header block without its line end, cut to size - 1
  // characters (the rest of a longer line is dropped); -1 at the end of the
  // message or when a read failed.
  int32_t ReadHeaderLine(char* buffer, int32_t size);
  // Reads the header block of the open message, each header offered to
  // ProcessObjectInfo.
  void ReadHeaderBlock();
  // Reads and drops the rest of the message up to its end mark.
  void SkipToMessageEnd();
  // The number of a reply text ("%d" at its start), or 0.
  static int32_t NumberIn(const char* text);

  char* from_ = nullptr;
  char* to_ = nullptr;
  char* reply_to_ = nullptr;
  char* cc_ = nullptr;
  char* subject_ = nullptr;
  char* content_type_ = nullptr;
  char* message_id_ = nullptr;
  char* bbs_ = nullptr;
  int32_t current_message_ = 0;
  int32_t last_read_ = 0;
  int32_t message_count_ = 0;
  bool at_line_start_ = true;  // the next piece of the message begins a line
  bool message_ended_ = true;  // the end mark of the message read has been seen
  bool message_cut_off_ = false;  // a read of the open message failed before its end mark
};

// The time a Date header value gives, as the POP3 client reads it: words
// that are a time, a date, a month name and, next to the month, the day and
// the year; every part missing comes from now (local time), a missing second
// is 0; a zone is ignored. A two-digit year 00-49 is 20xx, 50-99 19xx.
TTime ParseDateHeader(const char* value);
