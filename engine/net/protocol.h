// TProtocol: the base of the engine's Internet clients (SMTP, POP3, FTP).
//
// It owns the control connection, keeps the status bits the agent tasks
// test, counts the bytes of the current transfer and routes every failure
// reply a client reports to the one process-wide history sink.
//
// Thread rule: one thread uses a client. Interrupt alone may be called from
// another thread; it sets the client's interrupt flag and moves the socket
// layer's deadline, and touches nothing else.
//
// Interrupts stick: from Interrupt until the next Connect, every call of the
// client's sockets fails at once (one that waits ends within one wait slice),
// so a stop that comes between two network calls is not lost. Sockets beyond
// the control connection (data connections, a listening socket) come from
// MakeSocket so that they carry the flag too. Connect starts afresh: a task
// tests its running flag (which it clears before it interrupts the client)
// right before it connects.
//
// Secrets: the user name and the password given to Connect, and a password
// written into the host as "user:password@host", are masked in every line
// DisplayHistory passes on.
#pragma once

#include <brontel/export.h>
#include <brontel/ttime.h>

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/security_info.h"
#include "engine/net/socket.h"

class TURL;

class TProtocol {
 public:
  // Status bits (Status()).
  enum : uint32_t {
    kStatusResourceOpen = 0x01,
    kStatusReading = 0x02,
    kStatusTransfer = 0x04,
    kStatusConnected = 0x08,
    kStatusDataConnection = 0x10,  // FTP data connection open
    kStatusFileInfo = 0x20,        // FTP file information fetched
    kStatusListCached = 0x40,      // FTP directory list cached
    kStatusPassive = 0x80,         // FTP passive data mode
  };
  // Modes of the open operations.
  enum : int32_t { kModeRead = 1, kModeWrite = 2 };
  // A port of all bits set (-1) asks Connect for GetDefaultPort().
  static constexpr uint16_t kDefaultPort = 0xFFFF;

  // The history sink: a format and its argument list, as vprintf takes them.
  using THistoryFunction = void (*)(const char* format, va_list arguments);
  // Null until the engine's initialize installs its relay; uninitialize
  // clears it. Set only while no task runs.
  BRONTEL_API static THistoryFunction myHistoryFunction;

  // No socket, status 0, counts 0, resource time now (universal, as every
  // time the engine keeps: <brontel/ttime.h>).
  TProtocol();
  TProtocol(const TProtocol&) = delete;
  TProtocol& operator=(const TProtocol&) = delete;

  // The virtual operations, in the order of the clients' common slot table.
  // Callers reach them by slot position: Connect is slot 0 and
  // GetDefaultPort slot 24, and the destructor comes last. It is declared
  // last on purpose: it takes two slots of its own in this ABI (the complete
  // and the deleting destructor), and declared first it would move every
  // other operation two slots on. A client's own virtual operations (SMTP's
  // SendHeader, POP3's ProcessObjectInfo) follow the destructor's slots.

  // Slot 0: connects to host (a name or a dotted address) on port
  // (kDefaultPort for the client's own). A client already connected is
  // disconnected first through its own Disconnect. Clears the interrupt
  // flag: a new connection starts unstopped. 1 and kStatusConnected on
  // success, else 0; nothing is reported. The base makes no use of the
  // security info beyond remembering the password to mask; clients log on
  // with it.
  virtual int32_t Connect(const char* host, const TSecurityInfo* security, uint16_t port);
  // Destroys the socket; clears kStatusResourceOpen and kStatusConnected.
  virtual int32_t Disconnect();
  virtual int32_t OpenResource(const char* name, int32_t mode);
  virtual int32_t OpenResourceIfNewer(const char* name, int32_t mode, const TTime& time);
  virtual int32_t OpenResourceIfOlder(const char* name, int32_t mode, const TTime& time);
  // Size and transferred to 0, Connect to the URL's host and port (its own
  // port when nonzero) with its user and password, then OpenResource (or
  // the IfNewer / IfOlder form) of its path.
  virtual int32_t OpenURL(const TURL& url, int32_t mode);
  virtual int32_t OpenURLIfNewer(const TURL& url, int32_t mode, const TTime& time);
  virtual int32_t OpenURLIfOlder(const TURL& url, int32_t mode, const TTime& time);
  virtual int32_t Close();
  virtual int32_t OpenCurrent(int32_t mode);
  // Copies the open resource into a local file (created, or emptied when it
  // exists), 128 bytes a read, until a read or a write fails or ends. 1 when
  // the file could be opened, else 0.
  virtual int32_t Get(const char* local_file);
  // Sends an existing local file through Write, 128 bytes at a time. 1 when
  // the file could be opened, else 0.
  virtual int32_t Put(const char* local_file);
  // One receive (send) on the control connection. A positive count is added
  // to the transferred count; 0 or less clears kStatusResourceOpen and
  // kStatusConnected and is returned as it is (-1 without a socket).
  virtual int32_t Read(char* buffer, int32_t size);
  virtual int32_t Write(const char* bytes, int32_t count);
  // Sets the interrupt flag (see above), then moves the deadline to the
  // present (TSocket::Interrupt), which ends the call blocked at this moment.
  // Called from another thread than the client's; touches no socket and no
  // other field. Returns 1. An override does its own work first and then
  // calls this one: once the flag is set, the client's sockets send nothing.
  virtual int32_t Interrupt();
  virtual int32_t GetFirst();
  virtual int32_t GetNext();
  virtual uint32_t GetSize();
  virtual void SetSize(uint32_t size);
  virtual uint32_t GetPosition();
  // Size minus transferred.
  virtual uint32_t GetRemaining();
  // The resource time field, owned by this object; universal time, so that a
  // message's time becomes its item's element time as it is.
  virtual TTime* GetTime();
  // The protocol name unless a client knows better.
  virtual const char* GetContentType();
  virtual const char* GetProtocolName() = 0;
  virtual uint16_t GetDefaultPort() = 0;
  // Last: closes the connection with the base Disconnect: no closing command
  // is sent. Callers that want one call Disconnect first.
  virtual ~TProtocol();

  // The status bit set, to test and change in place.
  uint32_t* Status() { return &status_; }

  // Formats the line (printf style), masks the connection's secrets in it,
  // cuts it to 511 characters and hands it to the history sink; does
  // nothing when no sink is installed. Server text goes in as an argument,
  // never as the format.
  void DisplayHistory(const char* format, ...) __attribute__((format(printf, 2, 3)));

 protected:
  // The control connection; null when there is none.
  TSocket* ControlSocket() const { return socket_.get(); }
  // A new socket (check its kHandleOpen) that carries this client's
  // interrupt flag; null when memory ran out.
  std::unique_ptr<TSocket> MakeSocket() const;
  // True from Interrupt until the next Connect. Any thread.
  bool Interrupted() const { return interrupted_.load(); }

  uint32_t status_ = 0;
  uint32_t size_ = 0;
  uint32_t transferred_ = 0;
  int32_t last_reply_code_ = 0;
  TTime resource_time_;

 private:
  // Both the password given to Connect and one inside the host text.
  void RememberSecrets(const char* host, const TSecurityInfo* security);

  std::unique_ptr<TSocket> socket_;
  std::vector<std::string> secrets_;
  TInterruptFlag interrupted_{false};
};
