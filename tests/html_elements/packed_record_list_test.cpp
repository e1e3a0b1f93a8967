/*
 * Checks a list that packs variable-length records back to back in one growing block, each behind
 * a two-byte length that counts itself. The helpers copy text into the room Append hands out and
 * read it back through Get, so a test can compare the whole list with a plain vector of strings.
 * The list remembers a cursor between reads, and several tests place it on purpose before an edit
 * to see that the next read still finds the right record. The rest pins down when the block grows,
 * by how much, and when it shrinks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/html/html_creators.h"
#include "engine/html/packed_record.h"
#include "engine/html/packed_record_list.h"

namespace {

// A list built the way a document builds its own: 4096-byte blocks, payloads.
TPackedRecordList DocumentList() { return TPackedRecordList(1024, 1024, false); }

// Append takes the payload size without the two prefix bytes and hands out room that the caller
// fills. A refused record gives null, and then nothing is copied.
unsigned char* AppendText(TPackedRecordList& list, const std::string& text) {
  unsigned char* payload = list.Append(static_cast<int32_t>(text.size()));
  if (payload != nullptr) std::memcpy(payload, text.data(), text.size());
  return payload;
}

// The size is worked out from the payload pointer alone, so the list must be one that hands out
// payloads, and the index must be below Count().
std::string PayloadAt(TPackedRecordList& list, int32_t index) {
  const unsigned char* payload = list.Get(index);
  return std::string(reinterpret_cast<const char*>(payload), static_cast<size_t>(html_record::PayloadSize(payload)));
}

// Copies every payload out in ascending order, so the result stays valid when the list later grows
// or is edited.
std::vector<std::string> Payloads(TPackedRecordList& list) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < list.Count(); ++i) out.push_back(PayloadAt(list, i));
  return out;
}

// Capacities are whole multiples of 4096: 1 and 1024 round up to 4096, 4096 stays as it is, and
// 4097 becomes 8192. An empty list has no first record, hence the index -1.
TEST(PackedRecordList, SizesRoundUpToWholeBlocks) {
  struct Case { int32_t initial, growth, capacity; } cases[] = {
      {1024, 1024, 4096}, {4096, 4096, 4096}, {4097, 1, 8192}, {1, 1, 4096},
  };
  for (const Case& c : cases) {
    TPackedRecordList list(c.initial, c.growth, false);
    EXPECT_EQ(list.Capacity(), c.capacity) << c.initial;
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.FirstIndex(), -1);
  }
}

TEST(PackedRecordList, AppendsWithoutGrowingUntilSixteenBytesAreLeft) {
  TPackedRecordList list = DocumentList();
  // 4096 - 16 bytes fit: 40 records of 100 bytes and one of 78 (80 with prefix).
  for (int i = 0; i < 40; ++i) ASSERT_NE(list.Append(98), nullptr);
  ASSERT_NE(list.Append(78), nullptr);
  EXPECT_EQ(list.Used(), 4080);
  EXPECT_EQ(list.Capacity(), 4096);
  EXPECT_EQ(list.FirstIndex(), 0);
  ASSERT_NE(list.Append(0), nullptr);  // 2 more bytes would eat into the 16
  // Even an empty payload costs its two-byte prefix: 4080 + 2 is above the limit of 4096 - 16 =
  // 4080, so one more step of 4096 is taken.
  EXPECT_EQ(list.Capacity(), 8192);
}

// The 30 small records hold 0 to 29 bytes, 435 in all, plus 60 bytes of prefixes: 495 used. The
// large one adds 20002, and with the 16 spare bytes 20513 are needed. Five blocks are 20480, so
// the capacity must be six.
TEST(PackedRecordList, GrowsByAsManyStepsAsNeededAndKeepsEveryByte) {
  TPackedRecordList list = DocumentList();
  std::vector<std::string> expected;
  for (int i = 0; i < 30; ++i) {
    expected.push_back(std::string(static_cast<size_t>(i), static_cast<char>('a' + i % 26)));
    AppendText(list, expected.back());
  }
  // The copy is taken from the raw block, prefixes included, and before the growth, since growing
  // may move the block.
  const std::string before(reinterpret_cast<const char*>(list.Block()), static_cast<size_t>(list.Used()));
  // One record of 20000 bytes needs several growth steps at once.
  ASSERT_NE(list.Append(20000), nullptr);
  EXPECT_EQ(list.Capacity(), 4096 * 6);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(list.Block()), before.size()), before);
  expected.push_back(std::string(20000, '\0'));
  // The zeros are written here, so the comparison doesn't count on what fresh payload room
  // contains.
  std::memset(list.Get(30), 0, 20000);
  EXPECT_EQ(Payloads(list), expected);
}

TEST(PackedRecordList, AListFilledRecordByRecordGrowsByHalfItsSizeAtLeast) {
  // Fixed steps would copy a large block over and over (a repeat block of
  // thousands of rows fills the list record by record).
  TPackedRecordList list = DocumentList();
  int32_t capacity = list.Capacity();
  int growths = 0;
  while (list.Capacity() < 4 * 1024 * 1024) {
    ASSERT_NE(list.Append(40), nullptr);
    // Most appends fit in the block; only a change of capacity is worth checking.
    if (list.Capacity() == capacity) continue;
    ++growths;
    EXPECT_EQ(list.Capacity() % 4096, 0);
    EXPECT_GE(list.Capacity(), capacity + std::max(4096, capacity / 2)) << capacity;
    capacity = list.Capacity();
  }
  // With the smallest steps allowed above, the capacity in blocks runs 1, 2, 3, 5, 8, 12, 18, 27
  // and so on, passing 1024 at the 16th growth. Steps of one block would need 1023.
  EXPECT_LE(growths, 20);
}

// InsertAt takes the size first, then the index. From a, c the inserts give a b c, then a b c d
// with index 3 equal to the count, then 0 a b c d. With five records, index 6 is refused and the
// used bytes must not change.
TEST(PackedRecordList, InsertAtCountAppendsAndPastCountFails) {
  TPackedRecordList list = DocumentList();
  AppendText(list, "a");
  AppendText(list, "c");
  std::memcpy(list.InsertAt(1, 1), "b", 1);
  std::memcpy(list.InsertAt(1, 3), "d", 1);
  std::memcpy(list.InsertAt(1, 0), "0", 1);
  const int32_t used = list.Used();
  EXPECT_EQ(list.InsertAt(1, 6), nullptr);
  EXPECT_EQ(list.InsertAt(1, -1), nullptr);
  EXPECT_EQ(list.Used(), used);
  EXPECT_EQ(Payloads(list), (std::vector<std::string>{"0", "a", "b", "c", "d"}));
}

// The stored length includes its own two bytes and may not exceed 32767, so 32765 is the largest
// payload: 32766 + 2 would be 32768. A refused size leaves no record behind.
TEST(PackedRecordList, RefusesRecordsBeyondTheSixteenBitLength) {
  TPackedRecordList list = DocumentList();
  EXPECT_NE(list.Append(32765), nullptr);
  EXPECT_EQ(list.Append(32766), nullptr);
  EXPECT_EQ(list.Append(-1), nullptr);
  EXPECT_EQ(list.Count(), 1);
}

TEST(PackedRecordList, DeleteAndReplaceKeepTheOthersInOrder) {
  TPackedRecordList list = DocumentList();
  for (const char* text : {"one", "two", "three", "four"}) AppendText(list, text);
  list.Get(3);  // the cursor now stands behind the record deleted next
  // Delete takes the pointer that Get returned, not an index.
  list.Delete(list.Get(1));
  EXPECT_EQ(PayloadAt(list, 0), "one");  // the cursor restarts at the block's start
  EXPECT_EQ(PayloadAt(list, 2), "four");
  std::memcpy(list.ReplaceAt(5, 1), "THREE", 5);
  EXPECT_EQ(Payloads(list), (std::vector<std::string>{"one", "THREE", "four"}));
  // Three prefixes and the texts, 18 bytes: the gap left by the deleted record is closed, not just
  // skipped.
  EXPECT_EQ(list.Used(), 3 * 2 + 3 + 5 + 4);
}

// The range includes first and excludes last: 1 to 3 removes "two" and "three", 2 to 2 removes
// nothing, and 0 to 5 empties the list.
TEST(PackedRecordList, DeleteRangeRemovesTheRecordsInOneGo) {
  struct Case { int32_t first, last; std::vector<std::string> left; } cases[] = {
      {1, 3, {"one", "four", "five"}},
      {0, 5, {}},
      {0, 1, {"two", "three", "four", "five"}},
      {4, 5, {"one", "two", "three", "four"}},
      {2, 2, {"one", "two", "three", "four", "five"}},
  };
  for (const Case& c : cases) {
    TPackedRecordList list = DocumentList();
    for (const char* text : {"one", "two", "three", "four", "five"}) AppendText(list, text);
    list.Get(4);  // the cursor stands behind the range
    list.DeleteRange(c.first, c.last);
    EXPECT_EQ(Payloads(list), c.left) << c.first << "-" << c.last;
    int32_t used = 0;
    for (const std::string& text : c.left) used += 2 + static_cast<int32_t>(text.size());
    EXPECT_EQ(list.Used(), used);
  }
}

// With prefix and spare bytes, 10000 needs 10018 and gets 12288, which is exactly the limit 4096 +
// 2 x 4096 and is kept. 14000 needs 14018, gets 16384 and is cut back.
TEST(PackedRecordList, ClearShrinksOnlyABlockGrownPastTwoSteps) {
  struct Case { int32_t payload, capacity_before, capacity_after; } cases[] = {
      {10000, 12288, 12288},  // initial + 2 x growth: kept
      {14000, 16384, 4096},   // beyond it: back to the initial size
  };
  for (const Case& c : cases) {
    TPackedRecordList list = DocumentList();
    ASSERT_NE(list.Append(c.payload), nullptr);
    EXPECT_EQ(list.Capacity(), c.capacity_before);
    list.Clear();
    EXPECT_EQ(list.Capacity(), c.capacity_after);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Used(), 0);
    AppendText(list, "again");
    EXPECT_EQ(PayloadAt(list, 0), "again");
  }
}

// Compact leaves just the 2 + 3 bytes in use, neither a whole block nor any spare room, so the
// next append has to grow from a capacity of 5.
TEST(PackedRecordList, CompactShrinksToTheUsedBytesAndStillGrows) {
  TPackedRecordList list = DocumentList();
  AppendText(list, "abc");
  list.Compact();
  EXPECT_EQ(list.Capacity(), 5);
  AppendText(list, "de");
  EXPECT_EQ(Payloads(list), (std::vector<std::string>{"abc", "de"}));
}

// With the third constructor argument true, Get points at the prefix, so the length reads 3 + 2 =
// 5 and the text starts at record + 2. Append still returns the payload, and Delete accepts the
// pointer Get gives in this mode.
TEST(PackedRecordList, ReturnsRecordsWhenAsked) {
  TPackedRecordList list(1024, 1024, true);
  std::memcpy(list.Append(3), "xyz", 3);
  const unsigned char* record = list.Get(0);
  EXPECT_EQ(html_record::ReadLength(record), 5);
  EXPECT_EQ(std::memcmp(record + 2, "xyz", 3), 0);
  list.Delete(list.Get(0));
  EXPECT_EQ(list.Count(), 0);
}

// Add and Insert return the new record's index, or -1 when the position is past the count.
TEST(PackedRecordList, CreatorsBuildInPlaceAndReportTheIndex) {
  TPackedRecordList list = DocumentList();
  EXPECT_EQ(list.Add(THTMLWordCreator("b", 1)), 0);
  EXPECT_EQ(list.Insert(THTMLWordCreator("a", 1), 0), 0);
  EXPECT_EQ(list.Insert(THTMLWordCreator("x", 1), 5), -1);
  list.Replace(1, THTMLWordCreator("bb", 2));
  EXPECT_EQ(list.Count(), 2);
  // The stored word has one byte in front of its text, which substr(1) skips.
  EXPECT_EQ(PayloadAt(list, 1).substr(1), "bb");
}

// Random appends, inserts, deletes, replaces and reads in random order
// against a plain vector: the cursor must never hand out a stale record.
TEST(PackedRecordList, AgreesWithAVectorUnderRandomEdits) {
  // The fixed seed makes a failing step come up again on the next run.
  std::mt19937 random(1234);
  TPackedRecordList list = DocumentList();
  std::vector<std::string> model;
  for (int step = 0; step < 20000; ++step) {
    const int op = static_cast<int>(random() % 11);
    const std::string text(random() % 40, static_cast<char>('a' + random() % 26));
    // An empty model forces an append, since the branches that pick an existing record take a
    // remainder by its size.
    if (op < 3 || model.empty()) {
      AppendText(list, text);
      model.push_back(text);
    } else if (op < 5) {
      // One more than the size, so that inserting at the end is drawn too.
      const size_t at = random() % (model.size() + 1);
      std::memcpy(list.InsertAt(static_cast<int32_t>(text.size()), static_cast<int32_t>(at)), text.data(), text.size());
      model.insert(model.begin() + static_cast<long>(at), text);
    } else if (op < 6) {
      const size_t at = random() % model.size();
      list.Delete(list.Get(static_cast<int32_t>(at)));
      model.erase(model.begin() + static_cast<long>(at));
    } else if (op < 7) {
      const size_t at = random() % model.size();
      std::memcpy(list.ReplaceAt(static_cast<int32_t>(text.size()), static_cast<int32_t>(at)), text.data(), text.size());
      model[at] = text;
    } else if (op == 10) {
      const size_t first = random() % (model.size() + 1);
      // At most four records go, cut off at the end of the list; first may equal the size, which
      // gives an empty range.
      const size_t last = std::min(model.size(), first + random() % 5);
      list.DeleteRange(static_cast<int32_t>(first), static_cast<int32_t>(last));
      model.erase(model.begin() + static_cast<long>(first), model.begin() + static_cast<long>(last));
    } else {
      // Besides checking a record, a read moves the cursor, so later edits fall before, at and
      // behind it.
      const size_t at = random() % model.size();
      ASSERT_EQ(PayloadAt(list, static_cast<int32_t>(at)), model[at]) << "step " << step;
    }
    ASSERT_EQ(list.Count(), static_cast<int32_t>(model.size()));
  }
  EXPECT_EQ(Payloads(list), model);
}

}  // namespace
