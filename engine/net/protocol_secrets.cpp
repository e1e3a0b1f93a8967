/*
 * Masks secrets in log text and splits server settings at the last "@", so a password may itself
 * hold one: "user:p@ss@mail" gives "p@ss" and "mail".
 */
#include "engine/net/protocol_secrets.h"

#include <cstring>

void MaskSecret(std::string* text, const char* secret) {
  if (secret == nullptr || *secret == '\0') return;
  const std::size_t length = std::strlen(secret);
  // The search resumes five characters on, past the mask just written, so a secret made of
  // asterisks cannot loop forever.
  for (std::size_t at = text->find(secret); at != std::string::npos;
       at = text->find(secret, at + sizeof kMaskedSecret - 1)) {
    text->replace(at, length, kMaskedSecret);
  }
}

const char* ServerNameForLog(const char* server) {
  if (server == nullptr) return nullptr;
  const char* at = std::strrchr(server, '@');
  return at == nullptr ? server : at + 1;
}

std::string PasswordInServerName(const char* server) {
  if (server == nullptr) return std::string();
  const char* at = std::strrchr(server, '@');
  if (at == nullptr) return std::string();
  const char* colon = static_cast<const char*>(std::memchr(server, ':', static_cast<std::size_t>(at - server)));
  if (colon == nullptr) return std::string();
  return std::string(colon + 1, at);
}
