// Name/value pairs and the whole-word test by which a mail header's
// address is recognised.
#include <gtest/gtest.h>

#include <string>

#include "engine/store/text/string_pairs.h"

namespace {

// A hit counts only if the neighbours of the word are not letters or underscores, so digits, dots,
// angle brackets and the byte \xe9 leave it free. In "xanna, anna" the glued first occurrence
// settles the answer, although a free one follows.
TEST(ContainsWord, AnAddressCountsOnlyWhenNotGluedToLetters) {
  struct Case {
    const char* text;
    bool found;
  } cases[] = {
      {"ANNA", true},        {"xanna", false},          {"j.anna", true}, {"1anna", true},
      {"<anna>", true},      {"xanna, anna", false},    {"anna_x", false}, {"Anna <anna@x.org>", true},
      {"", false},           {"hanna@x.org", false},    {"anna\xe9", true},
  };
  for (const Case& c : cases) EXPECT_EQ(ContainsWord(c.text, "anna"), c.found) << c.text;
  EXPECT_TRUE(ContainsWord("List <list@forum.example>, other@x", "list@forum.example"));
  EXPECT_FALSE(ContainsWord("", "")) << "an empty word matches nothing";
  EXPECT_FALSE(ContainsWord(" anything", ""));
}

TEST(IsWordChar, LettersAndUnderscoreOnly) {
  // Running through the whole byte range also covers values from 0x80 up, which turn negative
  // where char is signed and must still give false.
  for (int c = 0; c < 256; ++c) {
    const bool expected = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    EXPECT_EQ(IsWordChar(static_cast<char>(c)), expected) << c;
  }
}

TEST(StringPairs, FirstPairWhoseNameIsAWholeWordOfTheText) {
  TStringPairList list;
  EXPECT_EQ(FindPairValueByWord(list, "anything"), nullptr);
  EXPECT_EQ(AddStringPair(&list, "news@forum.org", "News"), 1);
  AddStringPair(&list, "", "Swallows everything");
  AddStringPair(&list, "talk@forum.org", "Talk");
  AddStringPair(&list, "NEWS@forum.org", "Duplicate");
  EXPECT_STREQ(FindPairValueByWord(list, "To: Talk <talk@forum.org>, news@forum.org"), "News");
  EXPECT_STREQ(FindPairValueByWord(list, "talk@forum.org"), "Talk");
  EXPECT_EQ(FindPairValueByWord(list, "other@forum.org"), nullptr) << "the empty name matches nothing";

  EXPECT_STREQ(FindPairValue(list, "Talk@Forum.org"), "Talk");
  // The lookup by value ignores case and returns the list's own pair. Index 3 shows that neither
  // the empty name nor the repeated name was dropped on adding.
  EXPECT_EQ(FindPairByValue(list, "duplicate"), list[3].get());
  // Name and value must sit in the same pair. The first pair with this name holds "News", so the
  // search has to go on to the fourth.
  EXPECT_TRUE(HasPair(list, "news@forum.org", "duplicate"));
  EXPECT_FALSE(HasPair(list, "news@forum.org", "Talk"));
  EXPECT_TRUE(HasPairByWord(list, "talk@forum.org", "talk"));
}

TEST(StringPairs, LongTextsAreCutToTheirFirst255Characters) {
  TStringPairList list;
  const std::string long_value(1023, 'v');
  AddStringPair(&list, long_value.c_str(), long_value.c_str());
  EXPECT_EQ(std::string(list[0]->name), long_value.substr(0, 255));
  EXPECT_EQ(std::string(list[0]->value), long_value.substr(0, 255));
}

TEST(ContainsNonBlank, AnythingButBlanksTabsAndLineEnds) {
  EXPECT_FALSE(ContainsNonBlank(" \t\r\n \n", 6));
  EXPECT_FALSE(ContainsNonBlank("x", 0));
  EXPECT_TRUE(ContainsNonBlank(" \t.\n", 4));
  EXPECT_FALSE(ContainsNonBlank("  x", 2)) << "only the first length bytes count";
  EXPECT_TRUE(ContainsNonBlank(" \0 ", 3)) << "a NUL is not white space";
}

}  // namespace
