/*
 * Splits a mail subject into a link's name, address and size in one scan from its end, and decides
 * which addresses a link may keep.
 */
#include "engine/tasks/link_subject.h"

#include <cstdlib>

#include "engine/html/tags/value_checks.h"
#include "platform/text_case.h"

namespace {

// Whether subject holds " word " with its second blank at position blank.
bool WordBeforeBlank(const std::string& subject, std::size_t blank, const char* word) {
  return blank >= 3 && subject[blank - 3] == ' ' && platform::CompareNoCaseN(subject.c_str() + blank - 2, word, 2) == 0;
}

std::string Cut(const std::string& text) { return text.substr(0, kLinkTextRoom); }

// The kilobytes of a size text: a final "K" dropped, then its leading digits.
int32_t SizeOf(std::string text) {
  if (!text.empty() && text.back() == 'K') text.pop_back();
  int32_t size = 0;
  for (char c : text) {
    // Stops before a digit that could overflow, keeping the digits read so far.
    if (c < '0' || c > '9' || size > (INT32_MAX - 9) / 10) break;
    size = size * 10 + (c - '0');
  }
  return size;
}

}  // namespace

TLinkSubject SplitLinkSubject(const std::string& subject) {
  TLinkSubject link;
  std::size_t end = subject.size();
  // For "name at address is 12K" the blank at 18 gives size 12 and end 15, then the blank at 7
  // gives "name" and "address".
  for (std::size_t blank = subject.size(); blank-- > 3;) {
    // In "x at is 5" the blank after "at" is also the one that begins " is ", so it equals end;
    // without the skip, end - blank - 1 would wrap around.
    if (subject[blank] != ' ' || blank >= end) continue;
    if (WordBeforeBlank(subject, blank, "at")) {
      link.name = Cut(subject.substr(0, blank - 3));
      link.address = Cut(subject.substr(blank + 1, end - blank - 1));
      return link;
    }
    if (WordBeforeBlank(subject, blank, "is")) {
      link.size = SizeOf(subject.substr(blank + 1, end - blank - 1));
      end = blank - 3;
    }
  }
  link.name = link.address = Cut(subject);
  link.size = 0;
  return link;
}

bool IsKeptLinkAddress(const std::string& address) {
  return address.empty() || !SafeLinkAddress(address.c_str()).empty();
}
