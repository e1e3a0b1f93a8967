/*
 * Checks the helpers that copy, append, cut and delete in C strings, and the one that extracts the
 * directory of a path. StrDup allocates and hands ownership to the caller, while the others write
 * into a buffer the caller supplies. Edge cases dominate: null arguments, empty texts, and offsets
 * or counts beyond the end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/store/text/strings.h"

namespace {

TEST(StringCopies, StrDupMakesAnOwnedCopy) {
  EXPECT_EQ(StrDup(nullptr), nullptr);
  const char text[] = "Forum \xE9t\xE9";
  // Holding the copy in unique_ptr<char[]> means it is released with delete[], so StrDup has to
  // allocate with new[].
  std::unique_ptr<char[]> copy(StrDup(text));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy.get(), text);
  EXPECT_STREQ(copy.get(), text);
  std::unique_ptr<char[]> empty(StrDup(""));
  ASSERT_NE(empty, nullptr);
  EXPECT_STREQ(empty.get(), "");
}

TEST(StringCopies, GuardedCopyAndAppendSkipANullDestination) {
  // The steps build on one another in a single buffer. A null source acts as an empty text:
  // appending it changes nothing, copying it empties the buffer.
  char buffer[32] = "old";
  EXPECT_EQ(SafeStrCpy(buffer, "abc"), buffer);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(SafeStrCat(buffer, "def"), buffer);
  EXPECT_STREQ(buffer, "abcdef");
  EXPECT_EQ(SafeStrCpy(nullptr, "abc"), nullptr);
  EXPECT_EQ(SafeStrCat(nullptr, "abc"), nullptr);
  EXPECT_STREQ(SafeStrCat(buffer, nullptr), "abcdef");
  EXPECT_STREQ(SafeStrCpy(buffer, nullptr), "");
}

TEST(StringCopies, CopySubstring) {
  struct Case {
    const char* source;
    // The length comes before the start, as in the calls below: 5, 6 takes five characters from
    // offset 6, "world". A length past the end is clipped, and a negative value gives an empty
    // text.
    int32_t length, start;
    const char* expected;
  };
  const Case cases[] = {
      {"Hello world", 5, 6, "world"}, {"Hello world", 3, 0, "Hel"}, {"Hello world", 0, 4, ""},
      {"Hello", 10, 2, "llo"},        {"Hello", 2, 5, ""},          {"Hello", 2, 9, ""},
      {"Hello", -1, 0, ""},           {"Hello", 2, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.source << " " << c.length << " " << c.start);
    char buffer[32];
    // With the buffer full of '#', a missing terminator shows up as trailing garbage in the
    // comparison.
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(CopySubstring(buffer, c.source, c.length, c.start), buffer);
    EXPECT_STREQ(buffer, c.expected);
  }
  EXPECT_EQ(CopySubstring(nullptr, "abc", 1, 0), nullptr);
}

TEST(StringCopies, DeleteChars) {
  struct Case {
    const char* text;
    int offset, count;
    const char* expected;
  };
  const Case cases[] = {
      {"abcdef", 1, 2, "adef"}, {"abcdef", 0, 6, ""}, {"abcdef", 4, 9, "abcd"},
      {"abcdef", 2, 0, "abcdef"}, {"abcdef", 6, 3, "abcdef"}, {"abcdef", 3, -2, "abcdef"},
  };
  for (const Case& c : cases) {
    char buffer[16];
    std::strcpy(buffer, c.text);
    // The pointer marks the first character to remove. At offset 4 a count of 9 stops at the
    // terminator and leaves "abcd"; a negative count removes nothing.
    DeleteChars(buffer + c.offset, c.count);
    EXPECT_STREQ(buffer, c.expected) << c.text << " at " << c.offset << " count " << c.count;
  }
}

TEST(StringCopies, GetDirectoryPart) {
  struct Case {
    const char* path;
    // The last separator stays in the result. A drive colon also ends a directory, so "C:file.htm"
    // gives "C:".
    const char* expected;
  };
  const Case cases[] = {
      {"C:\\site\\forum\\index.htm", "C:\\site\\forum\\"},
      {"/home/user/site/index.htm", "/home/user/site/"},
      {"C:file.htm", "C:"},
      {"C:\\", "C:\\"},
      {"index.htm", ""},
      {"", ""},
      {"dir/sub\\mixed.txt", "dir/sub\\"},
      {"/", "/"},
  };
  for (const Case& c : cases) {
    char buffer[64];
    GetDirectoryPart(c.path, buffer);
    EXPECT_STREQ(buffer, c.expected) << c.path;
  }
}

}  // namespace
