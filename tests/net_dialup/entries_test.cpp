// Listing the phone book through the fake provider.
#include <brontel/dialup.h>

#include "tests/net_dialup/dialup_fixture.h"

namespace dialup_test {
namespace {

class EntriesTest : public FakeProviderTest {
 protected:
  // A script of `count` entries "Entry 1", "Entry 2" ...
  std::vector<std::string> ScriptEntries(int count) {
    std::vector<std::string> names;
    std::string script;
    for (int i = 1; i <= count; ++i) {
      names.push_back("Entry " + std::to_string(i));
      script += "entry " + names.back() + "\n";
    }
    Script(script);
    return names;
  }

  // Every name the search gives, first to last.
  static std::vector<std::string> ReadAll(TRasEntryList* list) {
    std::vector<std::string> names;
    for (const char* name = _FindFirstRasEntry(list); name != nullptr; name = _FindNextRasEntry(list)) {
      names.push_back(name);
    }
    return names;
  }
};

// Room for 16 records comes first; a longer phone book makes the provider
// ask for more, and the list grows once to hold it whole.
TEST_F(EntriesTest, ReadsThePhoneBookWholeGrowingTheListAsNeeded) {
  struct Case {
    int entries;
    int listings;
  } cases[] = {{1, 1}, {16, 1}, {17, 2}, {40, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries);
    ResetFake();
    const std::vector<std::string> names = ScriptEntries(c.entries);
    TRasEntryList* list = _StartRasSearch();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ReadAll(list), names);
    EXPECT_EQ(Count("entry listings"), c.listings);
    EXPECT_EQ(_FindNextRasEntry(list), nullptr);
    EXPECT_EQ(_FindNextRasEntry(list), nullptr);
    _EndRasSearch(list);
  }
}

TEST_F(EntriesTest, FindFirstStartsOverAndNamesKeepBlanksAndFullLength) {
  const std::string longest(256, 'n');
  Script("entry Home office\nentry " + longest + "\n");
  TRasEntryList* list = _StartRasSearch();
  ASSERT_NE(list, nullptr);
  EXPECT_STREQ(_FindFirstRasEntry(list), "Home office");
  EXPECT_EQ(_FindNextRasEntry(list), longest);
  EXPECT_EQ(_FindNextRasEntry(list), nullptr);
  EXPECT_STREQ(_FindFirstRasEntry(list), "Home office");
  _EndRasSearch(list);
}

TEST_F(EntriesTest, EmptyOrUnreadablePhoneBookGivesNoList) {
  for (const char* script : {"", "entry Office\nentries-error 615\n"}) {
    SCOPED_TRACE(script);
    Script(script);
    EXPECT_EQ(_StartRasSearch(), nullptr);
  }
}

// A needed size the list's room cannot grow to (it would wrap around) is a
// failure, not a reason to ask again.
TEST_F(EntriesTest, ProviderAskingForMoreRoomThanCanBeGivenGivesNoList) {
  Script("entry Office\nasks-for 0xFFFFFFF0\n");
  EXPECT_EQ(_StartRasSearch(), nullptr);
  EXPECT_EQ(Count("entry listings"), 1);
}

TEST_F(EntriesTest, NullListGivesNothing) {
  EXPECT_EQ(_FindFirstRasEntry(nullptr), nullptr);
  EXPECT_EQ(_FindNextRasEntry(nullptr), nullptr);
  _EndRasSearch(nullptr);
}

}  // namespace
}  // namespace dialup_test
