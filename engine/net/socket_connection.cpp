/*
 * Connects once, in the constructor; a null socket_ is the only sign of failure, while
 * destination_ is kept either way.
 */
#include "engine/net/socket_connection.h"

TConnection::TConnection(const TDestination& destination)
    : socket_(std::make_unique<TSocket>()), destination_(destination) {
  if (!socket_->Connect(destination_.address, destination_.port.HostOrder())) socket_.reset();
}

TConnection::~TConnection() = default;
