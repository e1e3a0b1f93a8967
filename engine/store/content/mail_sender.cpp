/*
 * Picks a display name and an address out of a sender text by its first quotes and angle brackets.
 */
#include "engine/store/content/mail_sender.h"

#include <string.h>

namespace {

// The positions of the first "<" and the first ">" when the "<" comes before
// the ">"; false otherwise.
bool AngleBrackets(const char* from, const char** open, const char** close) {
  *open = strchr(from, '<');
  *close = strchr(from, '>');
  // Only the first of each counts: "a > b <c>" fails, although a proper pair follows.
  return *open != nullptr && *close != nullptr && *open < *close;
}

}  // namespace

std::string SenderNameOf(const char* from) {
  const char* first_quote = strchr(from, '"');
  if (first_quote != nullptr) {
    const char* second_quote = strchr(first_quote + 1, '"');
    // A lone quote falls through to the bracket rule and stays in the name.
    if (second_quote != nullptr) return std::string(first_quote + 1, second_quote);
  }
  const char* open;
  const char* close;
  if (AngleBrackets(from, &open, &close)) return std::string(from, open);
  return from;
}

std::string SenderAddressOf(const char* from) {
  const char* open;
  const char* close;
  if (AngleBrackets(from, &open, &close)) return std::string(open + 1, close);
  if (strchr(from, '@') != nullptr) return from;
  return std::string();
}
