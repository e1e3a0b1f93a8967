/*
 * Covers hex digit conversion and the passage between byte strings and UTF-16 text. The two
 * directions are not mirror images: bytes are widened through the Windows-1252 table, but
 * narrowing just keeps the low byte of a unit.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/store/text/strings.h"

namespace {

TEST(Hex, DigitsAndValues) {
  const char digits[] = "0123456789ABCDEF";
  for (int32_t v = 0; v < 16; ++v) {
    EXPECT_EQ(HexDigit(v), digits[v]);
    EXPECT_EQ(HexValue(digits[v]), v);
  }
  EXPECT_EQ(HexDigit(11), 'B');
  // Values out of range give '0', so the result alone does not tell them from a real zero.
  EXPECT_EQ(HexDigit(16), '0');
  EXPECT_EQ(HexDigit(-1), '0');
  EXPECT_EQ(HexValue('b'), 11);
  EXPECT_EQ(HexValue('f'), 15);
  EXPECT_EQ(HexValue('g'), 16);
  // Letters past F keep counting, Z being 10 + 25 = 35, so a value of 16 or more marks a letter
  // that is no hex digit. Other characters give 0.
  EXPECT_EQ(HexValue('Z'), 35);
  EXPECT_EQ(HexValue('%'), 0);
  EXPECT_EQ(HexValue('\xE9'), 0);
}

TEST(WideText, AnsiToWideFollowsWindows1252) {
  const char text[] = "A\x80\xE9\x9F\x81\xFF~";
  char16_t wide[16];
  ASSERT_EQ(AnsiToWide(wide, text), 7);
  const char16_t expected[] = {u'A', 0x20AC, 0x00E9, 0x0178, 0x0081, 0x00FF, u'~', 0};
  // Eight units are compared although the length is 7, to include the terminator.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(wide[i], expected[i]) << i;
  EXPECT_EQ(WideLength(wide), 7);
  EXPECT_EQ(WideLength(u""), 0);
  EXPECT_EQ(AnsiToWide(wide, ""), 0);
  EXPECT_EQ(wide[0], 0);
}

TEST(WideText, WideToAnsiKeepsTheLowByte) {
  // 0x20AC narrows to 0xAC and 0x0141 to 0x41, the letter A.
  const char16_t wide[] = {u'F', u'o', 0x20AC, 0x00E9, 0x0141, 0};
  char text[8];
  WideToAnsi(text, wide);
  EXPECT_STREQ(text, "Fo\xAC\xE9\x41");
  std::unique_ptr<char[]> copy(WideToNewAnsi(wide));
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy.get(), "Fo\xAC\xE9\x41");
  EXPECT_EQ(WideToNewAnsi(nullptr), nullptr);
}

TEST(WideText, SevenBitAndLatinNamesRoundTrip) {
  // Every byte whose code point is its own value survives both directions.
  for (int b = 1; b < 256; ++b) {
    // Most bytes of this range widen to another code point: 0x80 becomes 0x20AC, which would come
    // back as 0xAC.
    if (b >= 0x80 && b < 0xA0) continue;
    const char text[2] = {static_cast<char>(b), 0};
    char16_t wide[2];
    AnsiToWide(wide, text);
    char back[2];
    WideToAnsi(back, wide);
    EXPECT_EQ(static_cast<unsigned char>(back[0]), b);
  }
}

TEST(WideText, Appending) {
  char16_t wide[32];
  AnsiToWide(wide, "Forum");
  AppendAnsiToWide(wide, " \x80");
  const char16_t expected[] = u"Forum \u20AC";
  EXPECT_EQ(std::u16string(wide), std::u16string(expected));
  char text[32] = "Item ";
  AppendWideToAnsi(text, u"No.1");
  EXPECT_STREQ(text, "Item No.1");
}

}  // namespace
