/*
 * Tests searching in C strings and counted buffers: the nth occurrence of a character or slash,
 * and text searches that ignore case. The plain text search serves as the reference for two
 * skip-table searches, first on a fixed table and then on random buffers. One of these must agree
 * with it exactly; the other may pass over some matches that differ in case, so it is held only to
 * bounds.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "engine/store/text/strings.h"

namespace {

// Occurrences count from 1 and the start is inclusive: starting at 3 finds the slash at 3. An n of
// 0, a negative start or one past the end gives -1, and the terminator is not found as a
// character.
TEST(FindChars, NthOccurrence) {
  struct Case {
    const char* text;
    char c;
    int32_t n, start, expected;
  };
  const Case cases[] = {
      {"a/b/c/d", '/', 1, 0, 1}, {"a/b/c/d", '/', 2, 0, 3}, {"a/b/c/d", '/', 3, 0, 5},
      {"a/b/c/d", '/', 4, 0, -1}, {"a/b/c/d", '/', 1, 2, 3}, {"a/b/c/d", '/', 1, 3, 3},
      {"a/b/c/d", '/', 1, 7, -1}, {"a/b/c/d", '/', 1, 8, -1}, {"a/b/c/d", '/', 1, 99, -1},
      {"a/b/c/d", '/', 0, 0, -1}, {"a/b/c/d", '/', 1, -1, -1}, {"", '/', 1, 0, -1},
      {"abc", '\0', 1, 0, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindNthChar(c.text, c.c, c.n, c.start), c.expected)
        << c.text << " n " << c.n << " start " << c.start;
  }
}

TEST(FindChars, NthOccurrenceFromTheEnd) {
  // Counting runs from the end, but the result is still an offset from the front.
  EXPECT_EQ(FindNthCharReverse("a/b/c/d", '/', 1), 5);
  EXPECT_EQ(FindNthCharReverse("a/b/c/d", '/', 3), 1);
  EXPECT_EQ(FindNthCharReverse("a/b/c/d", '/', 4), -1);
  EXPECT_EQ(FindNthCharReverse("/", '/', 1), 0);
  EXPECT_EQ(FindNthCharReverse("", '/', 1), -1);
  EXPECT_EQ(FindNthCharReverse("a/b", '/', 0), -1);
}

TEST(FindChars, SlashThenBackslash) {
  EXPECT_EQ(FindNthSlash("dir/sub\\file", 1, 0), 3);
  EXPECT_EQ(FindNthSlash("dir\\sub\\file", 2, 0), 7);
  // The two kinds are never added together: a backslash search starts only after the search for
  // the nth "/" has failed.
  EXPECT_EQ(FindNthSlash("dir/sub\\file", 2, 0), -1);  // one "/" only, and not two "\"
  EXPECT_EQ(FindNthSlash("dir/sub\\file", 1, 4), 7);    // no "/" after 4: the "\"
  EXPECT_EQ(FindNthSlash("file", 1, 0), -1);
}

struct TextCase {
  const char* buffer;
  const char* pattern;
  int32_t expected;  // offset, or -1 for null
};

// In "aaab" the pattern "aab" fails at offset 0 after two matching letters, so the search must
// retry from offset 1 and not behind the matched part. An empty pattern matches at 0, even in an
// empty buffer.
const TextCase kTextCases[] = {
    {"Content-Type: text/html", "content-type", 0},
    {"Subject: Re: HELLO there", "hello", 13},
    {"abc", "", 0},
    {"", "", 0},
    {"", "a", -1},
    {"ab", "abc", -1},
    {"aaab", "aab", 1},
    {"xyz", "Z", 2},
    {"\xC9t\xC9", "\xE9T\xE9", 0},  // accented capitals fold too
    {"no match here", "xyz", -1},
    {"tail", "AIL", 1},
};

TEST(FindText, IgnoringCase) {
  for (const TextCase& c : kTextCases) {
    SCOPED_TRACE(testing::Message() << c.buffer << " / " << c.pattern);
    const char* found = FindTextNoCase(c.buffer, c.pattern);
    EXPECT_EQ(found == nullptr ? -1 : found - c.buffer, c.expected);
    const char* skip = FindTextSkipTableNoCase(c.buffer, static_cast<int32_t>(std::strlen(c.buffer)), c.pattern,
                                               static_cast<int32_t>(std::strlen(c.pattern)));
    EXPECT_EQ(skip == nullptr ? -1 : skip - c.buffer, c.expected);
  }
}

TEST(FindText, CountedBuffersMayHoldNuls) {
  const char buffer[] = {'a', '\0', 'B', 'c', '\0', 'd'};
  // The match covers offsets 2 to 5 and runs across a NUL, so it needs the full length of 6; a
  // length of 5 cuts off its last byte.
  const char* found = FindTextNoCaseCounted(buffer, 6, "bC\0d", 4);
  EXPECT_EQ(found, buffer + 2);
  EXPECT_EQ(FindTextNoCaseCounted(buffer, 5, "bC\0d", 4), nullptr);  // the window stops at the length
  EXPECT_EQ(FindTextNoCaseCounted(buffer, 3, "abcd", 4), nullptr);
  EXPECT_EQ(FindTextSkipTableNoCase(buffer, 6, "\0D", 2), buffer + 4);
  // A writable buffer gives back a writable pointer into itself, not into a copy.
  char writable[] = "Hello";
  char* hit = FindTextNoCase(writable, "LL");
  ASSERT_EQ(hit, writable + 2);
  *hit = 'x';
  EXPECT_STREQ(writable, "Hexlo");
}

TEST(FindText, SkipTableSearchesAgreeWithThePlainSearch) {
  // The fixed seed makes a failing round repeatable.
  std::mt19937 random(12345);
  // Few letters, present in both cases, make matches and near misses frequent. The modulus 7
  // leaves out the literal's terminator.
  const char alphabet[] = "abAB\xE9\xC9 ";
  for (int round = 0; round < 3000; ++round) {
    std::string buffer, pattern;
    const int buffer_length = static_cast<int>(random() % 24);
    const int pattern_length = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < buffer_length; ++i) buffer += alphabet[random() % 7];
    for (int i = 0; i < pattern_length; ++i) pattern += alphabet[random() % 7];
    SCOPED_TRACE(testing::Message() << "[" << buffer << "] / [" << pattern << "]");
    const int32_t bl = static_cast<int32_t>(buffer.size());
    const int32_t pl = static_cast<int32_t>(pattern.size());
    const char* plain = FindTextNoCaseCounted(buffer.data(), bl, pattern.data(), pl);
    ASSERT_EQ(FindTextSkipTableNoCase(buffer.data(), bl, pattern.data(), pl), plain);
    // The exact-byte table finds every occurrence in the pattern's own case.
    const std::size_t exact = buffer.find(pattern);
    // This search may miss an occurrence in another case, so its result is bracketed: no later
    // than the first exact match and no earlier than the first match ignoring case.
    const char* skip = FindTextSkipTable(buffer.data(), bl, pattern.data(), pl);
    if (exact != std::string::npos) {
      ASSERT_NE(skip, nullptr);
      ASSERT_LE(skip, buffer.data() + exact);
    }
    if (skip != nullptr) {
      ASSERT_GE(skip, plain);  // every hit is a real occurrence ignoring case
      // The window is just as long as the pattern, so a match can only lie at the hit itself.
      ASSERT_EQ(FindTextNoCaseCounted(skip, pl, pattern.data(), pl), skip);
    }
  }
}

}  // namespace
