// The record operations: layout, cut rules, overwrite in place, removal,
// key matching, partial records, numbers.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/store/content/record_stream.h"
#include "platform/cfb/cfb.h"
#include "tests/support/temp_dir.h"

namespace {

// Gives each test an empty stream in a file of its own, with helpers that read it back raw or as
// records. Both helpers move the stream position, so a test that depends on the position must seek
// again after using them.
class RecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(file_.Open(dir_.File("f.ztd").c_str(), 2, 0x1000, 0x10), 1);
    ASSERT_EQ(stream_.Open(file_.Interface(), "INFO", 2, 0x1000, 0x10), 1);
  }
  std::string Bytes() {
    std::string all(stream_.Size(), '\0');
    stream_.Seek(0, 0);
    stream_.Read(all.data(), static_cast<int>(all.size()));
    return all;
  }
  // Every record as "key=value".
  std::vector<std::string> Records(int size = 128) {
    std::vector<std::string> out;
    stream_.Seek(0, 0);
    char key[600], value[600];
    // The loop ends at the first read that returns 0, which also happens when fewer bytes than a
    // whole record are left.
    while (ReadNextRecord(stream_, key, sizeof key, value, sizeof value, size)) {
      out.push_back(std::string(key) + "=" + value);
    }
    return out;
  }
  // Declared first and so destroyed last, after the stream and the file that live in the
  // directory.
  qvtest::TempDir dir_;
  TStorage file_;
  TStream stream_;
};

TEST_F(RecordTest, ARecordIsKeyZeroValueAndZerosUpToItsSize) {
  ASSERT_EQ(WriteRecord(stream_, "Version", "3", -1, 128, RecordMatch::kWildcard), 1);
  ASSERT_EQ(WriteRecord(stream_, "DESCRIPTION", "A forum", -1, 128, RecordMatch::kWildcard), 1);
  // The literal is split after the zero because "\03" would be read as one octal escape. The sums
  // are 7 + 1 + 1 = 9 bytes plus 119 zeros, and 11 + 1 + 7 = 19 plus 109, each making 128.
  std::string expected = std::string("Version\0" "3", 9) + std::string(119, '\0');
  expected += std::string("DESCRIPTION\0A forum", 19) + std::string(109, '\0');
  EXPECT_TRUE(Bytes() == expected);
}

TEST_F(RecordTest, ValuesAndKeysAreCutSoBothTerminatorsFit) {
  // With record size R, a value gets at most R - key length - 2 bytes, so a key of 126 in 128
  // leaves 0. A key of 127 leaves room for its own terminator alone, and the value still reads
  // back empty. A length of -1 takes the whole text.
  struct Case {
    const char* what;
    std::string key;
    std::string value;
    int length;
    std::string stored_key, stored_value;
  } cases[] = {
      {"200 characters under SUBJECT keep 119", "SUBJECT", std::string(200, 'v'), -1, "SUBJECT", std::string(119, 'v')},
      {"a given length", "K", "abcdef", 3, "K", "abc"},
      {"a length past the text stops at its end", "K", "ab", 50, "K", "ab"},
      {"a key of R - 2 leaves no room for a value", std::string(126, 'k'), "lost", -1, std::string(126, 'k'), ""},
      {"a key of R - 1 fills the record", std::string(127, 'k'), "lost", -1, std::string(127, 'k'), ""},
      {"a longer key is cut to R - 1", std::string(300, 'k'), "lost", -1, std::string(127, 'k'), ""},
      {"an empty value", "EMPTY", "", -1, "EMPTY", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Emptying the stream for each case makes the size of 128 below proof that exactly one record
    // was written.
    ASSERT_EQ(stream_.SetSize(0), 1);
    stream_.Seek(0, 0);
    ASSERT_EQ(WriteRecord(stream_, c.key.c_str(), c.value.c_str(), c.length, 128, RecordMatch::kWholeKey), 1);
    EXPECT_EQ(stream_.Size(), 128u);
    EXPECT_EQ(Records(), std::vector<std::string>{c.stored_key + "=" + c.stored_value});
  }
}

TEST_F(RecordTest, WritingAnExistingKeyOverwritesItInPlace) {
  for (const char* key : {"a", "b", "c"}) WriteRecord(stream_, key, "old", -1, 128, RecordMatch::kWholeKey);
  ASSERT_EQ(WriteRecord(stream_, "B", "new", -1, 128, RecordMatch::kWholeKey), 1);
  EXPECT_EQ(stream_.Size(), 3u * 128);
  EXPECT_EQ(Records(), (std::vector<std::string>{"a=old", "B=new", "c=old"}));  // the key as spelled last
  char value[128];
  ASSERT_EQ(FindRecord(stream_, "b", value, sizeof value, 128, RecordMatch::kWholeKey), 1);
  EXPECT_STREQ(value, "new");
  // The buffer still holds "new" from the search before, so the empty text shows that a failed
  // search clears it.
  EXPECT_EQ(FindRecord(stream_, "d", value, sizeof value, 128, RecordMatch::kWholeKey), 0);
  EXPECT_STREQ(value, "");
}

TEST_F(RecordTest, RemovalClosesTheGapAndShortensTheStream) {
  for (const char* key : {"a", "b", "c", "d"}) WriteRecord(stream_, key, key, -1, 32, RecordMatch::kWholeKey);
  EXPECT_EQ(RemoveRecord(stream_, "B", 32, RecordMatch::kWholeKey), 1);
  EXPECT_EQ(Records(32), (std::vector<std::string>{"a=a", "c=c", "d=d"}));
  EXPECT_EQ(stream_.Size(), 3u * 32);
  EXPECT_EQ(RemoveRecord(stream_, "absent", 32, RecordMatch::kWholeKey), 0);
  EXPECT_EQ(stream_.Size(), 3u * 32);
  // The removal above took a record from the middle; these take the last, the first and finally
  // the sole record, which leaves a stream of size 0.
  RemoveRecord(stream_, "d", 32, RecordMatch::kWholeKey);
  RemoveRecord(stream_, "a", 32, RecordMatch::kWholeKey);
  EXPECT_EQ(Records(32), std::vector<std::string>{"c=c"});
  RemoveRecord(stream_, "c", 32, RecordMatch::kWholeKey);
  EXPECT_EQ(stream_.Size(), 0u);
}

TEST_F(RecordTest, ObjectStreamsMatchWildcardsAndItemStreamsDoNot) {
  for (const char* key : {"3:0", "4:3", "5:0"}) WriteRecord(stream_, key, key, -1, 128, RecordMatch::kWildcard);
  char value[128];
  ASSERT_EQ(FindRecord(stream_, "4:*", value, sizeof value, 128, RecordMatch::kWildcard), 1);
  EXPECT_STREQ(value, "4:3");
  // With kWholeKey the star is an ordinary character, so "4:*" does not find "4:3".
  EXPECT_EQ(FindRecord(stream_, "4:*", value, sizeof value, 128, RecordMatch::kWholeKey), 0);
  // The object column is the result expected with kWildcard, the item column with kWholeKey. The
  // colon in "12:*" is what keeps item 123 out: the third byte of "123:0" is '3', not ':'. The
  // accented pair shows that case is ignored beyond ASCII as well.
  struct Case {
    const char* record_key;
    const char* key;
    bool object, item;
  } cases[] = {
      {"12:0", "12:*", true, false}, {"12:7", "12:*", true, false}, {"123:0", "12:*", false, false},
      {"anything", "*", true, false}, {"", "*", true, false},       {"Subject", "SUBJECT", true, true},
      {"\xC9t\xE9", "\xE9T\xC9", true, true},                        {"12:*", "12:*", true, true},
      {"12", "12:*", false, false},  {"ab", "abc", false, false},   {"SUBJECT", "SUBJECT*", true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RecordKeyMatches(c.record_key, c.key, RecordMatch::kWildcard), c.object) << c.record_key << " " << c.key;
    EXPECT_EQ(RecordKeyMatches(c.record_key, c.key, RecordMatch::kWholeKey), c.item) << c.record_key << " " << c.key;
  }
}

TEST_F(RecordTest, ChangeRewritesTheRecordThePatternFinds) {
  for (const char* key : {"3:0", "4:3", "5:0"}) WriteRecord(stream_, key, "s", -1, 128, RecordMatch::kWildcard);
  // The key searched for and the key written are separate: "4:*" finds "4:3", and its slot is
  // rewritten under "4:9". When nothing matches, as with "6:*" below, the record is appended.
  ASSERT_EQ(ChangeRecord(stream_, "4:*", "4:9", "changed", -1, 128, RecordMatch::kWildcard), 1);
  EXPECT_EQ(Records(), (std::vector<std::string>{"3:0=s", "4:9=changed", "5:0=s"}));
  ASSERT_EQ(ChangeRecord(stream_, "6:*", "6:1", "new", -1, 128, RecordMatch::kWildcard), 1);
  EXPECT_EQ(Records().back(), "6:1=new");
}

TEST_F(RecordTest, APartialLastRecordIsNeverReadAndNewRecordsFollowIt) {
  WriteRecord(stream_, "whole", "1", -1, 128, RecordMatch::kWholeKey);
  stream_.Seek(0, 2);
  stream_.Write("partial", 7);
  EXPECT_EQ(Records(), std::vector<std::string>{"whole=1"});
  ASSERT_EQ(WriteRecord(stream_, "next", "2", -1, 128, RecordMatch::kWholeKey), 1);
  // The new record starts at byte 135, right after the partial bytes, not at a multiple of 128.
  // The second slot then covers bytes 128 to 255: "partial" runs straight into "next", and the
  // last 7 bytes are too few for another slot.
  EXPECT_EQ(stream_.Size(), 128u + 7 + 128);
  // Reading from the start, the slots after the first now hold the partial
  // bytes followed by the appended record; the first record is intact.
  EXPECT_EQ(Records(), (std::vector<std::string>{"whole=1", "partialnext=2"}));
}

TEST_F(RecordTest, ReadNextCutsToTheBuffersAndEmptiesThemAtTheEnd) {
  WriteRecord(stream_, "LONGKEY", "LONGVALUE", -1, 64, RecordMatch::kWholeKey);
  stream_.Seek(0, 0);
  char key[5], value[4];
  // Buffer sizes include the terminator, so 5 bytes hold "LONG" and 4 hold "LON".
  ASSERT_EQ(ReadNextRecord(stream_, key, sizeof key, value, sizeof value, 64), 1);
  EXPECT_STREQ(key, "LONG");
  EXPECT_STREQ(value, "LON");
  // A null value buffer of size 0 reads the key alone.
  ASSERT_EQ(ReadNextRecord(stream_, key, sizeof key, nullptr, 0, 64), 0);
  EXPECT_STREQ(key, "");
  EXPECT_EQ(ReadNextRecord(stream_, key, sizeof key, value, sizeof value, 513), 0);
  // A record of one byte cannot hold both terminators, so the write is refused.
  EXPECT_EQ(WriteRecord(stream_, "k", "v", -1, 1, RecordMatch::kWholeKey), 0);
}

TEST(RecordNumberTest, NumbersAreSignedDecimalTextReadAsTheirLeadingNumber) {
  // Parsing skips leading spaces, takes an optional sign and stops at the first character that is
  // not a digit, so "0x10" gives 0. A number too large for 32 bits becomes INT32_MAX.
  struct Case {
    const char* text;
    int32_t number;
  } cases[] = {{"12", 12},   {"-5", -5},   {"  7 days", 7}, {"abc", 0},
               {"", 0},      {"+3", 3},    {"99999999999", INT32_MAX}, {"-2147483648", INT32_MIN},
               {"3.9", 3},   {"0x10", 0}};
  for (const Case& c : cases) EXPECT_EQ(ParseRecordNumber(c.text), c.number) << c.text;
  // The longest text, "-2147483648", has 11 characters, and the terminator makes 12.
  char text[12];
  for (const int32_t n : {0, -1, 42, INT32_MIN, INT32_MAX}) {
    FormatRecordNumber(n, text);
    EXPECT_EQ(ParseRecordNumber(text), n);
    EXPECT_EQ(std::string(text), std::to_string(n));
  }
}

}  // namespace
