/*
 * Carries the connection life cycle and byte counting shared by the protocol clients. An OpenURL
 * form zeroes the counts, connects and passes the path to the virtual open operation, where a
 * derived client supplies the real dialogue. Get and Put loop over the virtual Read and Write,
 * which move transferred_ on and drop the status bits on a result of 0 or less. Connect renews
 * secrets_ before it resolves the host, and DisplayHistory masks with that list.
 */
#include "engine/net/protocol.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "engine/net/protocol_secrets.h"
#include "engine/store/text/strings.h"
#include "engine/store/files/tfile.h"

TProtocol::THistoryFunction TProtocol::myHistoryFunction = nullptr;

namespace {

// The longest line DisplayHistory passes on.
constexpr std::size_t kHistoryLineLimit = 511;

// Hands an already formatted line to the sink through "%s", so that the line
// is never read as a format.
void ForwardToSink(TProtocol::THistoryFunction sink, const char* format, ...) {
  va_list arguments;
  // The sink takes a va_list, which only a variadic function can build, hence this wrapper around
  // a single string.
  va_start(arguments, format);
  sink(format, arguments);
  va_end(arguments);
}

}  // namespace

TProtocol::TProtocol() { resource_time_.SetNowUTC(); }

// Virtual dispatch no longer reaches a derived Disconnect at this point, so the base version is
// named outright.
TProtocol::~TProtocol() { TProtocol::Disconnect(); }

// Keeps copies, since the caller's security info may end right after Connect, and rebuilds the
// list for each connection. With user "anna7" and password "anna", sorting puts "anna7" first;
// masking "anna" first would leave "*****7" in the line.
void TProtocol::RememberSecrets(const char* host, const TSecurityInfo* security) {
  secrets_.clear();
  if (security != nullptr) {
    for (const char* secret : {security->Password(), security->UserName()}) {
      if (secret != nullptr && *secret != '\0') secrets_.emplace_back(secret);
    }
  }
  std::string in_host = PasswordInServerName(host);
  if (!in_host.empty()) secrets_.push_back(std::move(in_host));
  // The longer first, so that a secret inside another is not masked alone
  // and leaves the rest of the longer one readable.
  std::sort(secrets_.begin(), secrets_.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
}

// The socket gets the address of interrupted_, not its value, so it must not outlive this client.
std::unique_ptr<TSocket> TProtocol::MakeSocket() const {
  std::unique_ptr<TSocket> socket(new (std::nothrow) TSocket());
  if (socket) socket->SetInterruptFlag(&interrupted_);
  return socket;
}

int32_t TProtocol::Connect(const char* host, const TSecurityInfo* security, uint16_t port) {
  if (port == kDefaultPort) port = GetDefaultPort();
  // Tests the socket rather than kStatusConnected: a failed Read or an earlier failed Connect
  // leaves the socket in place with the bit clear.
  if (socket_) Disconnect();
  RememberSecrets(host, security);
  // Cleared before the name is resolved, so an Interrupt that arrives during the steps below still
  // counts.
  interrupted_.store(false);
  socket_ = MakeSocket();
  if (!socket_ || (socket_->Flags() & TSocket::kHandleOpen) == 0) return 0;
  if (!socket_->ResolveHost(host)) return 0;
  // Only the first address found is tried.
  if (!socket_->Connect(socket_->HostEntry().addresses.front().data(), port)) return 0;
  status_ |= kStatusConnected;
  return 1;
}

int32_t TProtocol::Disconnect() {
  socket_.reset();
  status_ &= ~(kStatusResourceOpen | kStatusConnected);
  return 1;
}

int32_t TProtocol::OpenResource(const char*, int32_t) { return 0; }

// The base ignores the time and opens regardless, through the client's own OpenResource.
int32_t TProtocol::OpenResourceIfNewer(const char* name, int32_t mode, const TTime&) {
  return OpenResource(name, mode);
}

int32_t TProtocol::OpenResourceIfOlder(const char* name, int32_t mode, const TTime&) {
  return OpenResource(name, mode);
}

namespace {

// The connect step the three OpenURL forms share.
int32_t ConnectToUrl(TProtocol& protocol, const TURL& url) {
  const TSecurityInfo security(url.User(), url.Password());
  const uint16_t port = url.Port() != 0 ? static_cast<uint16_t>(url.Port()) : protocol.GetDefaultPort();
  return protocol.Connect(url.Host(), &security, port);
}

}  // namespace

int32_t TProtocol::OpenURL(const TURL& url, int32_t mode) {
  // Zeroed before the connect, so that a size set while the resource is opened is not wiped.
  size_ = transferred_ = 0;
  return ConnectToUrl(*this, url) ? OpenResource(url.Path(), mode) : 0;
}

int32_t TProtocol::OpenURLIfNewer(const TURL& url, int32_t mode, const TTime& time) {
  size_ = transferred_ = 0;
  return ConnectToUrl(*this, url) ? OpenResourceIfNewer(url.Path(), mode, time) : 0;
}

int32_t TProtocol::OpenURLIfOlder(const TURL& url, int32_t mode, const TTime& time) {
  size_ = transferred_ = 0;
  return ConnectToUrl(*this, url) ? OpenResourceIfOlder(url.Path(), mode, time) : 0;
}

int32_t TProtocol::Close() { return 1; }

int32_t TProtocol::OpenCurrent(int32_t) { return 0; }

namespace {

constexpr uint32_t kCopyBlock = 128;

}  // namespace

int32_t TProtocol::Get(const char* local_file) {
  TFile file(local_file, platform::kAccessWrite, platform::Disposition::kCreateAlways, platform::kShareNone, 0);
  if (!file.IsOpen()) return 0;
  char block[kCopyBlock];
  int32_t count;
  // The test on count comes first, so the cast to unsigned never sees a negative result.
  while ((count = Read(block, kCopyBlock)) > 0 && file.Write(block, static_cast<uint32_t>(count)) > 0) {
  }
  return 1;
}

int32_t TProtocol::Put(const char* local_file) {
  TFile file(local_file, platform::kAccessRead, platform::Disposition::kOpenExisting, platform::kShareRead,
             platform::kFlagSequentialScan);
  if (!file.IsOpen()) return 0;
  char block[kCopyBlock];
  uint32_t count;
  while ((count = file.Read(block, kCopyBlock)) > 0 && Write(block, static_cast<int32_t>(count)) > 0) {
  }
  return 1;
}

int32_t TProtocol::Read(char* buffer, int32_t size) {
  const int32_t count = socket_ ? socket_->Receive(buffer, size) : -1;
  if (count > 0) {
    transferred_ += static_cast<uint32_t>(count);
  } else {
    status_ &= ~(kStatusResourceOpen | kStatusConnected);
  }
  return count;
}

int32_t TProtocol::Write(const char* bytes, int32_t count) {
  const int32_t sent = socket_ ? socket_->Send(bytes, count) : -1;
  if (sent > 0) {
    transferred_ += static_cast<uint32_t>(sent);
  } else {
    status_ &= ~(kStatusResourceOpen | kStatusConnected);
  }
  return sent;
}

int32_t TProtocol::Interrupt() {
  // The flag first: a call that extends the deadline after it was moved
  // still finds the flag set.
  interrupted_.store(true);
  // Needs no socket object: socket_ is left unread because the client's own thread may be
  // replacing it at this moment.
  return TSocket::Interrupt();
}

int32_t TProtocol::GetFirst() { return 0; }

int32_t TProtocol::GetNext() { return 0; }

uint32_t TProtocol::GetSize() { return size_; }

void TProtocol::SetSize(uint32_t size) { size_ = size; }

uint32_t TProtocol::GetPosition() { return transferred_; }

// Size 300 with 128 transferred gives 172. Both are unsigned, so the result has meaning only while
// size_ is at least transferred_.
uint32_t TProtocol::GetRemaining() { return size_ - transferred_; }

TTime* TProtocol::GetTime() { return &resource_time_; }

const char* TProtocol::GetContentType() { return GetProtocolName(); }

void TProtocol::DisplayHistory(const char* format, ...) {
  const THistoryFunction sink = myHistoryFunction;
  if (sink == nullptr) return;
  // Masked at full length, then cut: a cut first could leave the start of a
  // secret that straddles the limit unmasked.
  va_list arguments;
  va_start(arguments, format);
  va_list measuring;
  va_copy(measuring, arguments);
  // Measuring uses up its argument list, so it works on a copy and leaves the original for the
  // formatting pass.
  const int length = std::vsnprintf(nullptr, 0, format, measuring);
  va_end(measuring);
  // A formatting error gives a negative length, which becomes an empty line.
  std::string line(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  std::vsnprintf(line.data(), line.size() + 1, format, arguments);
  va_end(arguments);
  for (const std::string& secret : secrets_) MaskSecret(&line, secret.c_str());
  if (line.size() > kHistoryLineLimit) line.resize(kHistoryLineLimit);
  ForwardToSink(sink, "%s", line.c_str());
}
