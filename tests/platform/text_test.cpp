/*
 * Checks case folding, comparison that ignores case, and conversion between Windows-1252 bytes and
 * Unicode.
 */
#include <gtest/gtest.h>

#include "platform/cp1252.h"
#include "platform/text_case.h"

namespace {

TEST(FoldCase, FoldsEveryCapitalOfTheCharacterSet) {
  // No single offset turns capitals into small letters: 0xC0 moves by 0x20, 0x8A by 0x10 and 0x9F
  // by 0x60. 0xD7 lies among the capitals but is a sign, so it stays.
  struct Case { unsigned char in, out; } cases[] = {
      {'A', 'a'}, {'Z', 'z'}, {'a', 'a'}, {'@', '@'}, {'[', '['},
      {0xC0, 0xE0}, {0xDE, 0xFE}, {0xD7, 0xD7}, {0xDF, 0xDF},
      {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8E, 0x9E}, {0x9F, 0xFF}, {0x80, 0x80},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::FoldCase(c.in), c.out) << int(c.in);
}

TEST(CompareNoCase, OrdersAndEqualsIgnoringCase) {
  EXPECT_TRUE(platform::EqualsNoCase("Data Directory", "DATA directory"));
  EXPECT_TRUE(platform::EqualsNoCase("\xC9t\xE9", "\xE9T\xC9"));
  EXPECT_LT(platform::CompareNoCase("abc", "ABD"), 0);
  EXPECT_GT(platform::CompareNoCase("abcd", "ABC"), 0);
  EXPECT_EQ(platform::CompareNoCaseN("abcX", "ABCy", 3), 0);
  // A limit beyond both strings is harmless, as comparison stops at the terminator.
  EXPECT_EQ(platform::CompareNoCaseN("ab", "AB", 10), 0);
}

TEST(Cp1252, MapsBothWaysAndRoundTripsEveryByte) {
  EXPECT_EQ(platform::Cp1252ToUnicode(0x80), U'\u20AC');
  EXPECT_EQ(platform::Cp1252ToUnicode(0x96), U'\u2013');
  EXPECT_EQ(platform::Cp1252ToUnicode(0xE9), U'\u00E9');
  EXPECT_EQ(platform::UnicodeToCp1252(0x2013), 0x96);
  EXPECT_EQ(platform::UnicodeToCp1252(0x0100), -1);
  // Byte 0x85 stands for another character, so the code point of the same number has no byte.
  EXPECT_EQ(platform::UnicodeToCp1252(0x0085), -1);
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(platform::UnicodeToCp1252(platform::Cp1252ToUnicode(static_cast<unsigned char>(b))), b);
  }
}

}  // namespace
