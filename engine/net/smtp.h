// TSMTP: the client with which the mail dispatch task sends each new forum
// message to the recipients of the forum's mailing list.
//
// One connection carries any number of messages: Connect once, then for
// each message From / Subject / BBS, OpenResource once per recipient, Write
// the body in pieces (the first Write opens the data phase and sends the
// client's own header lines), and Close; Abort instead of Close gives up a
// message whose data phase has not begun. Disconnect says goodbye.
//
// The client reports nothing itself (no history line, no log entry); its
// callers word the failures. Results are 1 for success and 0 for failure
// unless an operation says otherwise.
//
// What goes on the wire is kept safe whatever the texts hold: envelope
// addresses go in angle brackets ("Mail From:<a@example.org>", however the
// caller's text dresses the address) with no blank, tab or angle bracket
// left inside, so none can end the path early; a command whose argument
// holds a CR or a LF is refused and not sent, header texts have their line
// breaks turned into blanks, and the body is sent with its line ends as CR
// LF and its line-leading dots doubled, so no text can end the data early or
// start a command of its own.
//
// Thread rule: one thread uses the client; Interrupt alone may come from
// another.
#pragma once

#include <cstdint>

#include "engine/net/protocol_tcp.h"
#include "engine/net/smtp_transparency.h"

class TSMTP : public TTcpProtocol {
 public:
  TSMTP();
  // Frees the texts; closes the connection without a closing command.
  ~TSMTP() override;

  // The texts of the current message, each kept as a copy (null clears it).
  // The sender is its envelope address ("anonymous" when none is set) and
  // survives Close and Abort; the other three go with the message and give
  // the header lines "Subject: ", "Reply-to: " and "BBS: " (the mark of mail
  // this system sent itself).
  void From(const char* sender);
  void Subject(const char* subject);
  void ReplyTo(const char* reply_to);
  void BBS(const char* name);

  using TProtocol::Connect;
  // Connects to host on port (kDefaultPort: 25), needs the greeting 220 and
  // greets with "Helo" and the connection's own IPv4 address (Login).
  int32_t Connect(const char* host, uint16_t port);
  // "Helo" with the local address of the connection; 1 on 250.
  int32_t Login();
  // "QUIT", its reply read so that the server takes the goodbye before the
  // connection closes; then the connection is dropped and all four texts
  // freed. Returns 0.
  int32_t Disconnect() override;
  // Mode kModeWrite only: adds one recipient to the current message. Sends
  // "Mail From:" first while the server has not accepted the sender (again
  // for each recipient after a refusal), then "Rcpt To:"; 1 when the
  // recipient got 250 or 251.
  int32_t OpenResource(const char* recipient, int32_t mode) override;
  // Ends the message: the end-of-data mark, 1 on 250. When the data phase
  // never began (no Write, or "Data" refused) it sends "RSET" instead, which
  // keeps the dialogue in step, and returns 0: nothing was sent. Either way
  // the message's flags and texts (not the sender) are cleared.
  int32_t Close() override;
  // Sends count body bytes. The first Write of a message sends "Data" and,
  // on 354, the header lines and the empty line after them (none when no
  // header text is set); on any other reply it returns 0 and sends nothing,
  // and the message stays in its envelope phase. Returns count, or 0 or
  // less when the data phase could not be opened or the send failed.
  int32_t Write(const char* bytes, int32_t count) override;
  const char* GetProtocolName() override;
  uint16_t GetDefaultPort() override;

  // Sends the header lines for the texts that are set, in the order
  // subject, reply-to, BBS name. 1 when at least one line was sent.
  virtual int32_t SendHeader();

  // Write of the text (length -1: its own length), then of CR LF; the sum.
  int32_t WriteLine(const char* text, int32_t length);
  // Gives up the current message before its data phase: "RSET", and on 250
  // the flags and texts (not the sender) are cleared and 1 returned. Once
  // the data phase has begun it returns 0 and sends nothing.
  int32_t Abort();

  // One command line (see protocol_command.h); Send's result, -1 when the
  // line was refused or there is no connection.
  int32_t SendCommand(const char* command, const char* argument);
  // Reads one reply, all lines of a multi-line one, and returns its code:
  // the three digits that begin it (a line of only the three digits counts),
  // or 0 for a malformed line or a failed read. When text is given, the text
  // after the first line's first blank is copied there (size - 1 characters
  // at most; empty when the line has no blank).
  int32_t GetResponse(char* text, int32_t size);

 private:
  // Sends a header line "name" + value + CR LF; 1 when it was sent.
  int32_t SendHeaderLine(const char* name, const char* value);
  // Clears the message's flags and texts, the sender aside.
  void EndMessage();

  int32_t sender_accepted_ = 0;
  int32_t data_started_ = 0;
  char* sender_ = nullptr;
  char* subject_ = nullptr;
  char* reply_to_ = nullptr;
  char* bbs_name_ = nullptr;
  TSmtpTransparency transparency_;
};
