// The names of the generated pages of objects and messages: an object's
// value "HTML filename prefix" followed by ".htm", or for a message by the
// message's number and ".htm" ("qv_msg.htm", "qv_msg12.htm").
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class TForum;

std::string ObjectPageName(TForum& object);
std::string MessagePageName(TForum& object, uint32_t number);
// The page of the content object of that kind and name in the data folder,
// opened (exclusively) and closed for the purpose; none when it does not
// open.
std::optional<std::string> NeighbourPageName(const char* name, int32_t kind);
