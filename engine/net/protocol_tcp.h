// The two intermediate classes of the client tree: TTcpProtocol (the base of
// TSMTP, TPOP3 and TFileProtocol) and TFileProtocol (the base of TFTP).
// Neither adds a field or behaviour; they keep the tree as the clients
// expect it.
#pragma once

#include "engine/net/protocol.h"

class TTcpProtocol : public TProtocol {
 public:
  ~TTcpProtocol() override;
};

class TFileProtocol : public TTcpProtocol {
 public:
  ~TFileProtocol() override;
};
