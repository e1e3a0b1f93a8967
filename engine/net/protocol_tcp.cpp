/*
 * Defines both destructors out of line, giving the classes' virtual tables one home.
 */
#include "engine/net/protocol_tcp.h"

TTcpProtocol::~TTcpProtocol() = default;

TFileProtocol::~TFileProtocol() = default;
