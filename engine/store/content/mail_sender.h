// The sender texts an item computes from its "FROM" value when it has no
// stored "From Name" or "From Email Address".
#pragma once

#include <string>

// The display name in from:
// - the text between the first two double quotes, when there are two;
// - otherwise, when a "<" comes before the first ">", the text before the
//   first "<", blanks included ("Ann Lee <ann@x.org>" gives "Ann Lee ");
// - otherwise from itself.
std::string SenderNameOf(const char* from);

// The address in from: the text between the first "<" and the first ">"
// when the "<" comes first; otherwise from itself when it holds an "@",
// else the empty text.
std::string SenderAddressOf(const char* from);
