// A minimal client over TProtocol for the base's tests: like the real
// clients its Disconnect sends a closing command ("QUIT"); it counts its
// Disconnects, records what it was asked to open and reports lines as the
// real clients do.
#pragma once

#include <string>

#include "engine/net/protocol_tcp.h"

namespace qvtest {

class TTestProtocol : public TTcpProtocol {
 public:
  explicit TTestProtocol(uint16_t default_port) : default_port_(default_port) {}

  int32_t Disconnect() override {
    ++disconnects;
    if (ControlSocket() != nullptr) ControlSocket()->Send("QUIT\r\n", 6);
    return TTcpProtocol::Disconnect();
  }
  int32_t OpenResource(const char* name, int32_t mode) override {
    opened = name != nullptr ? name : "<null>";
    opened_mode = mode;
    *Status() |= kStatusResourceOpen;
    return 1;
  }
  const char* GetProtocolName() override { return "TEST"; }
  uint16_t GetDefaultPort() override { return default_port_; }

  void ReportReply(const char* reply) { DisplayHistory("%s (TEST)", reply); }
  using TProtocol::ControlSocket;
  using TProtocol::Interrupted;
  using TProtocol::MakeSocket;

  int disconnects = 0;
  std::string opened;
  int32_t opened_mode = 0;

 private:
  uint16_t default_port_;
};

}  // namespace qvtest
