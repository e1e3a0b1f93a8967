// Keeping log-on secrets out of what the engine logs: the history, the error
// log and the state file.
#pragma once

#include <string>

// What a masked secret reads as.
inline constexpr char kMaskedSecret[] = "*****";

// Replaces every occurrence of secret in text by kMaskedSecret. A null or
// empty secret leaves the text as it is.
void MaskSecret(std::string* text, const char* secret);

// The part of a server setting after its user part: "user:password@host"
// gives "host" (the text after the last "@"); a text without "@" is returned
// as it is. Null gives null. The result points into server.
const char* ServerNameForLog(const char* server);

// The password of a server setting written as "user:password@host" (the text
// between the first ":" and the last "@"), or the empty text.
std::string PasswordInServerName(const char* server);
