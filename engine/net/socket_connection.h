// TConnection: a socket connected at construction to a destination.
#pragma once

#include <memory>

#include "engine/net/socket.h"

class TConnection {
 public:
  // Makes a socket and connects it to the destination's address and port.
  // When the connect fails the socket is destroyed at once and Socket() is
  // null.
  explicit TConnection(const TDestination& destination);
  virtual ~TConnection();
  TConnection(const TConnection&) = delete;
  TConnection& operator=(const TConnection&) = delete;

  // The connected socket, owned by this object; null when the connect failed.
  TSocket* Socket() const { return socket_.get(); }

 private:
  std::unique_ptr<TSocket> socket_;
  TDestination destination_;
};
