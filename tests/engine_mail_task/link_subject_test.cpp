// Link submissions: the subject read as "name at address is size", and the
// addresses a link keeps.
#include "engine/tasks/link_subject.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SubjectCase {
  const char* subject;
  const char* name;
  const char* address;
  int32_t size;
};

TEST(LinkSubject, SplitsNameAddressAndSize) {
  const SubjectCase cases[] = {
      {"My page at some.host is 12K", "My page", "some.host", 12},
      {"My page at some.host", "My page", "some.host", 0},
      {"Look at this at some.host", "Look at this", "some.host", 0},
      {"MY PAGE AT SOME.HOST IS 3K", "MY PAGE", "SOME.HOST", 3},
      {"some.host", "some.host", "some.host", 0},
      {"Page at some.host is 12 KB", "Page", "some.host", 12},
      {"Page at some.host is 4 is 7K", "Page", "some.host", 4},  // the leftmost " is " gives the size
      {"at some.host", "at some.host", "at some.host", 0},       // no blank before "at"
      {"Page at x is 99999999999K", "Page", "x", 999999999},     // a size too large for 32 bits stops in time
      {"", "", "", 0},
  };
  for (const SubjectCase& c : cases) {
    const TLinkSubject link = SplitLinkSubject(c.subject);
    EXPECT_EQ(link.name, c.name) << c.subject;
    EXPECT_EQ(link.address, c.address) << c.subject;
    EXPECT_EQ(link.size, c.size) << c.subject;
  }
}

TEST(LinkSubject, LongNamesAndAddressesAreCut) {
  const std::string name(300, 'n');
  const std::string address(300, 'a');
  const TLinkSubject link = SplitLinkSubject(name + " at " + address);
  EXPECT_EQ(link.name, name.substr(0, kLinkTextRoom));
  EXPECT_EQ(link.address, address.substr(0, kLinkTextRoom));
}

TEST(LinkSubject, KeepsOnlyTheAddressesThePagesLinkTo) {
  for (const char* kept : {"http://some.host/", "HTTPS://some.host/", "ftp://x/y", "mailto:a@b.org", "news:comp.x",
                           "some.host", "page.htm", "/abs/path", "//some.host/x", "a/b:c", ""}) {
    EXPECT_TRUE(IsKeptLinkAddress(kept)) << kept;
  }
  for (const char* refused : {"javascript:alert(1)", "JavaScript:x", " javascript:x", "\x01javascript:x",
                              "java\tscript:x", "java\nscript:x", "vbscript:x", "data:text/html,x", "file:///etc/passwd",
                              "gopher://x",
                              // not a scheme, and so no link the pages would show
                              "12:30", "a b:c"}) {
    EXPECT_FALSE(IsKeptLinkAddress(refused)) << refused;
  }
}

}  // namespace
