// The links that visitors mail to a resource list: the subject of a mail
// that did not come from the site's submission form, read as
// "name at address is 12K", and the addresses a link may keep.
#pragma once

#include <cstdint>
#include <string>

struct TLinkSubject {
  std::string name;     // at most kLinkTextRoom characters
  std::string address;  // likewise
  int32_t size = 0;     // kilobytes; 0 when the subject gives none
};

inline constexpr std::size_t kLinkTextRoom = 127;

// Reads the subject from its end: the last " at " (any case) separates the
// name from the address; a " is " after it starts the size, a number of
// kilobytes with an optional final "K" (the leftmost " is " wins when there
// are several). Without " at ", name and address are both the subject and
// the size is 0. Longer names and addresses are cut to kLinkTextRoom.
TLinkSubject SplitLinkSubject(const std::string& subject);

// Whether a link may keep address: exactly the addresses the pages link to
// (SafeLinkAddress, engine/html/tags/value_checks.h): one without a scheme,
// or one whose scheme is http, https, ftp, mailto or news, read as a
// browser reads it (so " javascript:" and "java<tab>script:" are no way
// around the rule). An empty address is kept.
bool IsKeptLinkAddress(const std::string& address);
