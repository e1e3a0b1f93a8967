// Scans of long record streams (read many records at a time), the append
// without a scan, the last record, and key matching byte by byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/store/content/record_stream.h"
#include "platform/text_case.h"
#include "tests/support/temp_dir.h"

namespace {

class RecordScanTest : public ::testing::Test {
 protected:
  void SetUp() override { Open(); }
  void Open() {
    ASSERT_EQ(file_.Open(dir_.File("f.ztd").c_str(), 2, 0x1000, 0x10), 1);
    ASSERT_EQ(stream_.Open(file_.Interface(), "LIST", 2, 0x1000, 0x10), 1);
  }
  // Records "k0" -> "v0" ... of the size, appended one after another.
  void Fill(int count, int record_size) {
    for (int i = 0; i < count; ++i) {
      ASSERT_EQ(AppendRecord(stream_, Key(i).c_str(), Value(i).c_str(), -1, record_size), 1);
    }
  }
  static std::string Key(int i) { return "k" + std::to_string(i); }
  static std::string Value(int i) { return "v" + std::to_string(i); }
  // Every key, read one record at a time from the start.
  std::vector<std::string> Keys(int record_size) {
    std::vector<std::string> out;
    stream_.Seek(0, 0);
    char key[600];
    while (ReadNextRecord(stream_, key, sizeof key, nullptr, 0, record_size)) out.push_back(key);
    return out;
  }
  qvtest::TempDir dir_;
  TStorage file_;
  TStream stream_;
};

TEST_F(RecordScanTest, ScansFindTheFirstMatchWhereverItLiesInALongStream) {
  // Record sizes that divide the scan's reads evenly and one that does not;
  // targets at the start, around the first chunk boundaries, at the end.
  const int kCount = 300;
  for (const int size : {32, 100, 128, 256, 512}) {
    SCOPED_TRACE("record size " + std::to_string(size));
    ASSERT_EQ(stream_.SetSize(0), 1);
    Fill(kCount, size);
    const uint32_t r = static_cast<uint32_t>(size);
    for (const int target : {0, 1, 31, 32, 33, 63, 64, 127, 128, 129, 163, 164, 255, 256, 299}) {
      SCOPED_TRACE("record " + std::to_string(target));
      char value[600];
      ASSERT_EQ(FindRecord(stream_, Key(target).c_str(), value, sizeof value, size, RecordMatch::kWholeKey), 1);
      EXPECT_EQ(value, Value(target));
      // The position is past the record found, as after reading up to it.
      EXPECT_EQ(stream_.Position(), (target + 1) * r);
      EXPECT_EQ((stream_.Flags() & TStream::kAtEnd) != 0, target == kCount - 1);
      // A write of the same key (another case) stays in place.
      ASSERT_EQ(WriteRecord(stream_, ("K" + std::to_string(target)).c_str(), "new", -1, size,
                            RecordMatch::kWholeKey), 1);
      EXPECT_EQ(stream_.Size(), kCount * r);
      EXPECT_EQ(stream_.Position(), (target + 1) * r);
      EXPECT_EQ(Keys(size)[target], "K" + std::to_string(target));
    }
    char value[600] = "x";
    EXPECT_EQ(FindRecord(stream_, "absent", value, sizeof value, size, RecordMatch::kWholeKey), 0);
    EXPECT_STREQ(value, "");
    EXPECT_EQ(stream_.Position(), kCount * r);
    // Removal finds its record the same way and closes the gap.
    ASSERT_EQ(RemoveRecord(stream_, Key(200).c_str(), size, RecordMatch::kWholeKey), 1);
    const std::vector<std::string> keys = Keys(size);
    ASSERT_EQ(keys.size(), kCount - 1u);
    EXPECT_EQ(keys[199], Key(199));
    EXPECT_EQ(keys[200], Key(201));
  }
}

TEST_F(RecordScanTest, AWildcardScanFindsTheFirstRecordWithThePrefix) {
  Fill(400, 128);
  ASSERT_EQ(AppendRecord(stream_, "350:7", "late", -1, 128), 1);
  char value[128];
  ASSERT_EQ(FindRecord(stream_, "350:*", value, sizeof value, 128, RecordMatch::kWildcard), 1);
  EXPECT_STREQ(value, "late");
  ASSERT_EQ(FindRecord(stream_, "k39*", value, sizeof value, 128, RecordMatch::kWildcard), 1);
  EXPECT_STREQ(value, "v39");
  ASSERT_EQ(ChangeRecord(stream_, "k399*", "K399:1", "changed", -1, 128, RecordMatch::kWildcard), 1);
  EXPECT_EQ(Keys(128)[399], "K399:1");
}

TEST_F(RecordScanTest, APartialRecordAfterManyChunksIsNeverMatchedAndAppendsFollowIt) {
  Fill(200, 128);
  stream_.Seek(0, 2);
  ASSERT_EQ(stream_.Write("k5\0partial", 10), 10);
  char value[128];
  ASSERT_EQ(FindRecord(stream_, "k199", value, sizeof value, 128, RecordMatch::kWholeKey), 1);
  EXPECT_EQ(FindRecord(stream_, "absent", value, sizeof value, 128, RecordMatch::kWholeKey), 0);
  EXPECT_EQ(stream_.Position(), 200u * 128 + 10);
  // Both writers put a new record after the partial one.
  ASSERT_EQ(WriteRecord(stream_, "written", "1", -1, 128, RecordMatch::kWholeKey), 1);
  ASSERT_EQ(AppendRecord(stream_, "appended", "2", -1, 128), 1);
  EXPECT_EQ(stream_.Size(), 202u * 128 + 10);
  EXPECT_EQ(stream_.Position(), stream_.Size());
}

TEST_F(RecordScanTest, AScanStopsAtTheFirstRecordThatCannotBeRead) {
  // 300 records of 128 bytes written in one go, so they lie in ordinary
  // sectors one after another; then the stream's chain is cut after 20480
  // bytes (inside the second read of a scan), so records from 160 on cannot
  // be read.
  std::string records;
  for (int i = 0; i < 300; ++i) {
    std::string record = Key(i) + '\0' + Value(i);
    record.resize(128, '\0');
    records += record;
  }
  ASSERT_EQ(stream_.Write(records.data(), static_cast<int>(records.size())), 300 * 128);
  stream_.Close();
  file_.Close();
  std::string bytes = qvtest::ReadFile(dir_.File("f.ztd"));
  const std::size_t first = bytes.find(std::string("k0\0v0", 5));
  ASSERT_NE(first, std::string::npos);
  ASSERT_EQ(first % 512, 0u);
  const uint32_t start_sector = static_cast<uint32_t>(first / 512 - 1);
  const uint32_t cut_sector = start_sector + 20480 / 512 - 1;
  // The file is small: its one FAT sector is sector 0, right after the header.
  const std::size_t fat_entry = 512 + 4 * std::size_t{cut_sector};
  auto fat = [&bytes](std::size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
  };
  ASSERT_EQ(fat(512), 0xFFFFFFFDu);  // sector 0 is a FAT sector
  ASSERT_EQ(fat(fat_entry), cut_sector + 1);
  bytes.replace(fat_entry, 4, std::string("\xFE\xFF\xFF\xFF", 4));
  qvtest::WriteFile(dir_.File("f.ztd"), bytes);
  ASSERT_EQ(file_.Open(dir_.File("f.ztd").c_str(), 2, 0, 0x10), 1);
  ASSERT_EQ(stream_.Open(file_.Interface(), "LIST", 2, 0, 0x10), 1);

  char value[128];
  for (const int readable : {10, 150, 159}) {
    ASSERT_EQ(FindRecord(stream_, Key(readable).c_str(), value, sizeof value, 128, RecordMatch::kWholeKey), 1);
    EXPECT_EQ(value, Value(readable));
  }
  EXPECT_EQ(FindRecord(stream_, Key(200).c_str(), value, sizeof value, 128, RecordMatch::kWholeKey), 0);
  // Where a walk record by record stops: at the start of the record that failed.
  EXPECT_EQ(stream_.Position(), 160u * 128);
  EXPECT_EQ(WriteRecord(stream_, Key(200).c_str(), "x", -1, 128, RecordMatch::kWholeKey), 0);
  EXPECT_EQ(RemoveRecord(stream_, Key(200).c_str(), 128, RecordMatch::kWholeKey), 0);
}

TEST_F(RecordScanTest, AppendWritesAtTheEndWithoutLookingAndTheLastRecordIsRead) {
  char key[600], value[600];
  EXPECT_EQ(ReadLastRecord(stream_, key, sizeof key, value, sizeof value, 128), 0);
  EXPECT_STREQ(key, "");
  Fill(3, 128);
  // An existing key is appended again, not overwritten: the caller knows best.
  ASSERT_EQ(AppendRecord(stream_, "k1", "again", -1, 128), 1);
  EXPECT_EQ(Keys(128), (std::vector<std::string>{"k0", "k1", "k2", "k1"}));
  ASSERT_EQ(ReadLastRecord(stream_, key, sizeof key, value, sizeof value, 128), 1);
  EXPECT_STREQ(key, "k1");
  EXPECT_STREQ(value, "again");
  EXPECT_EQ(stream_.Position(), 4u * 128);
  // The record is built as a write builds it: value cut to R - key - 2.
  ASSERT_EQ(AppendRecord(stream_, "SUBJECT", std::string(200, 'v').c_str(), -1, 128), 1);
  ReadLastRecord(stream_, key, sizeof key, value, sizeof value, 128);
  EXPECT_EQ(std::string(value), std::string(119, 'v'));
  // A partial record at the end is not the last record.
  stream_.Seek(0, 2);
  stream_.Write("part", 4);
  ASSERT_EQ(ReadLastRecord(stream_, key, sizeof key, nullptr, 0, 128), 1);
  EXPECT_STREQ(key, "SUBJECT");
  EXPECT_EQ(AppendRecord(stream_, "k", "v", -1, 1), 0);
  stream_.Close();
  EXPECT_EQ(AppendRecord(stream_, "k", "v", -1, 128), 0);
  EXPECT_EQ(ReadLastRecord(stream_, key, sizeof key, nullptr, 0, 128), 0);
}

TEST(RecordKeyMatchTest, EveryPairOfBytesMatchesExactlyWhenTheyAreEqualIgnoringCase) {
  // The scans fold bytes through a table; it must agree with the system's
  // one comparison for every byte, in whole keys and in wildcard prefixes.
  for (int a = 1; a < 256; ++a) {
    for (int b = 1; b < 256; ++b) {
      const char record_key[] = {'x', static_cast<char>(a), 'y', '\0'};
      const char key[] = {'X', static_cast<char>(b), 'Y', '\0'};
      const char prefix[] = {'X', static_cast<char>(b), '*', '\0'};
      const bool equal = platform::EqualsNoCase(record_key, key);
      ASSERT_EQ(RecordKeyMatches(record_key, key, RecordMatch::kWholeKey), equal) << a << " " << b;
      ASSERT_EQ(RecordKeyMatches(record_key, prefix, RecordMatch::kWildcard), equal) << a << " " << b;
    }
  }
}

}  // namespace
