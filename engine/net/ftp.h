// TFTP: the FTP client with which the file delivery task mirrors the local
// site folder to the web server.
//
// One control connection, logged on by Connect; one data connection per
// transfer, passive when kStatusPassive is set, else active. An upload is
// OpenResource(path, kModeWrite), Write of the file's blocks, Close; a
// download OpenResource(path, kModeRead), Read until 0, Close.
//
// Replies: every 4xx and 5xx reply is reported through the history sink as
// "text (FTP:code)", and the failing operation keeps the reply's code as its
// last reply code (LastReplyCode). Multi-line replies end at the line that
// begins with the first line's code and a blank.
//
// What goes on the wire: a command argument that holds a CR or LF is never
// sent (the operation fails and says so in the history); paths go out with
// "/" as their only separator ("\" becomes "/"). The log-on password never
// appears in what the client reports.
//
// Data connections: in passive mode the data connection goes to the control
// connection's peer, on the port the PASV reply names (the address it names
// is not used); in active mode only a connection from that peer is taken.
// Each data connection is tried three times in all, the command included.
//
// Thread rule: one thread uses the client. Interrupt alone comes from
// another thread; during a transfer it also sends "ABOR" on the control
// connection, which the using thread is not using then (it waits on the data
// connection).
#pragma once

#include <brontel/export.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/ftp_listing.h"
#include "engine/net/protocol_tcp.h"

class TFTP : public TFileProtocol {
 public:
  // The password sent for an anonymous log-on (no password given).
  static constexpr char kAnonymousPassword[] = "quorvane@example.com";
  // The handle FindFirstFileA returns when nothing is found.
  static constexpr intptr_t kInvalidFindHandle = -1;

  TFTP();
  // Drops the data connection and the directory list; the control
  // connection closes without "QUIT" (call Disconnect first for one).
  ~TFTP() override;

  // --- The common operations -------------------------------------------------

  // Connects (port kDefaultPort: 21), reads the greeting (2xx) and logs on
  // with the security info (null user: "anonymous"; null password:
  // kAnonymousPassword). Every Connect begins a new connection; a failed one
  // leaves the client disconnected. 1 or 0.
  int32_t Connect(const char* host, const TSecurityInfo* security, uint16_t port) override;
  // Sends "QUIT" (no reply read) when connected, drops both connections.
  int32_t Disconnect() override;
  // Opens path for reading (kModeRead: "RETR") or writing (kModeWrite:
  // "STOR"), after changing to its folder (the text before its last
  // separator; "/" for a path like "/name"). A "STOR" refused with 550 is
  // tried once more after the file was deleted. On success the data
  // connection is open (kStatusResourceOpen, kStatusTransfer, and for
  // reading kStatusReading). 1 or 0.
  int32_t OpenResource(const char* path, int32_t mode) override;
  // Opens only when the remote file's listed time is later (earlier) than
  // time, or when its time cannot be learned; else sets kStatusReading,
  // clears kStatusTransfer and returns 0.
  int32_t OpenResourceIfNewer(const char* path, int32_t mode, const TTime& time) override;
  int32_t OpenResourceIfOlder(const char* path, int32_t mode, const TTime& time) override;
  // Ends the transfer: closes the data connection and reads the transfer's
  // final reply. 1 only when that reply is 2xx (426, 451, 452, 552 and the
  // like fail: the server did not take or give the whole file); 1 when no
  // transfer was open.
  int32_t Close() override;
  // One receive (send) on the data connection; the count, 0 at the end of
  // the data, negative on failure (-1 without a data connection). 0 or less
  // clears kStatusResourceOpen and kStatusDataConnection.
  int32_t Read(char* buffer, int32_t size) override;
  int32_t Write(const char* bytes, int32_t count) override;
  // See the thread rule above. Returns 1.
  int32_t Interrupt() override;
  const char* GetProtocolName() override { return "FTP"; }
  uint16_t GetDefaultPort() override { return 21; }

  // --- Replies and commands --------------------------------------------------

  // Sends command, then a blank and the argument when given, then CR LF, in
  // one send. Returns the count sent, or -1 when the send failed or nothing
  // was sent (no connection, or an argument holding CR or LF).
  int32_t SendCommand(const char* command, const char* argument);
  // Reads one reply: its code into code (4 characters, "" on failure), the
  // text after the code of its first line into text (size bytes, may be
  // null). With report set, a 4xx or 5xx reply goes to the history. 0 when
  // the first line is no reply line (fewer than 4 characters, no three
  // digits, or neither a blank nor "-" after them), else 1.
  int32_t GetStatus(char code[4], char* text, int32_t size, bool report);

  int32_t Login(const TSecurityInfo* security);
  // "TYPE" with type ("I" binary, "A" text). 1 on 2xx.
  int32_t SetType(const char* type);
  int32_t LastReplyCode() const { return last_reply_code_; }

  // --- Data connections ------------------------------------------------------

  // "PORT" with the destination's address and port. 1 on 2xx.
  int32_t SetPort(const TDestination& destination);
  // "PASV" (227): fills the destination with the address and port its reply
  // names. 1, or 0 when refused or malformed.
  int32_t GetDataStreamAddress(TDestination* destination);
  // Opens a data connection and sends the command that uses it; 1 once the
  // server gave its preliminary (1xx) reply.
  int32_t InitiateDataStream(const char* command, const char* argument);
  // Closes the data connection; clears kStatusResourceOpen and
  // kStatusDataConnection. The final reply of the transfer, when one is
  // due, stays to be read (Close).
  void DisconnectDataStream();

  // --- Files and folders -----------------------------------------------------

  // "DELE". 1 on 2xx, and on a 55x reply when a listing of the file's
  // folder confirms that the file is not there.
  int32_t DeleteResource(const char* name);
  // "RNFR" (3xx), then "RNTO" (2xx).
  int32_t RenameResource(const char* old_name, const char* new_name);
  // "SITE" with the text. 1 on 2xx.
  int32_t ExecuteCommand(const char* text);
  // "MKD" with the path less one trailing separator; a null or empty path
  // succeeds at once.
  int32_t MakeDirectory(const char* path);
  // "CWD" likewise. Success (also for a null or empty path) empties the
  // directory list.
  int32_t ChangeDirectory(const char* path);
  // "RMD" path; with with_files first deletes the files it lists.
  int32_t DeleteDirectory(const char* path, bool with_files);

  // --- Listings --------------------------------------------------------------

  // Lists the current folder by name ("NLST") into the directory list and,
  // with detail, reads each entry's time and size from "LIST". The transfer
  // type is "A" for the listing and is set back to "I" after it when it
  // was "I". 1, or 0 when a listing failed.
  int32_t GetDirectoryList(bool detail);
  // The remote file's time (GetTime) and size (GetSize): from the
  // directory list when it holds the name, else from "LIST name". 1 or 0.
  int32_t GetFileInfo(const char* name);
  // The find functions over the directory list (built when not cached).
  // The pattern is not used: every entry is found.
  BRONTEL_API intptr_t FindFirstFileA(const char* pattern, TFindData* data, bool detail);
  BRONTEL_API int32_t FindNextFileA(intptr_t handle, TFindData* data);
  BRONTEL_API int32_t FindClose(intptr_t handle);

 private:
  // Sends the command and reads its reply (reported); the numeric code, or
  // 0 when nothing was sent or no reply came.
  int32_t Exchange(const char* command, const char* argument);
  // Exchange; on a code outside the wanted class ('2', '3') sets the last
  // reply code and returns 0, else 1.
  int32_t ExchangeExpecting(const char* command, const char* argument, char wanted_class);
  // True (and reported) when the argument holds a CR or LF.
  bool RefusesArgument(const char* command, const char* argument);
  // One attempt of InitiateDataStream in each mode; the code read or 0.
  int32_t OpenPassiveData(const char* command, const char* argument);
  int32_t OpenActiveData(const char* command, const char* argument);
  // The final reply of the transfer under way, when one is due; the code,
  // or 0 when none came. True also when none is due (*code then 226).
  bool ReadTransferReply(int32_t* code);
  // A data read's or write's result: counted when positive, else the end
  // of the data connection's use. Returns count.
  int32_t CountData(int32_t count);
  // The control connection's peer address (network order).
  bool ControlPeer(uint8_t address[4]) const;
  // The lines of the open data connection until its end.
  std::vector<std::string> ReadDataLines();
  // True when a name listing of name's folder shows name is not there.
  bool ListingShowsAbsent(const char* name);
  // The simple folder commands (MKD, CWD, RMD) with a path.
  int32_t DirectoryCommand(const char* command, const char* path);

  std::unique_ptr<TSocket> data_;
  // Whether data_ is set, for Interrupt on the other thread.
  std::atomic<bool> data_open_{false};
  // A transfer's final reply is still to be read.
  bool reply_due_ = false;
  char* host_ = nullptr;
  std::string type_;  // the last type set, "" before any
  std::vector<std::unique_ptr<TFindData>> directory_list_;
  int32_t list_cursor_ = 0;
};
