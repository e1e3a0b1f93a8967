/*
 * Exercises the growing array of C strings, the find and sort helpers that work on it, and a
 * shared use count. The third constructor argument decides ownership: with true the array frees
 * its texts, so they come from StrDup, and with false it only refers to buffers of the caller. The
 * use count outlives a single call, so its test must start from zero and leave zero behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/store/text/strings.h"

namespace {

TEST(StringArray, GrowsAndOwnsItsTexts) {
  TStringArray array(2, 3, true);
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(array.Add(StrDup(("name" + std::to_string(i)).c_str())));
  }
  EXPECT_EQ(array.Count(), 20);
  EXPECT_STREQ(array.At(0), "name0");
  EXPECT_STREQ(array.At(19), "name19");
  EXPECT_EQ(array.At(20), nullptr);
  EXPECT_EQ(array.At(-1), nullptr);
  array.Flush();  // frees the texts (checked by the leak sanitizer)
  EXPECT_EQ(array.Count(), 0);
  // A flushed array stays usable, and numbering starts again at 0.
  EXPECT_TRUE(array.Add(StrDup("again")));
  EXPECT_STREQ(array.At(0), "again");
}

TEST(StringArray, ReferringArrayLeavesTextsAlone) {
  char a[] = "a", b[] = "b";
  {
    // The texts are stack arrays, so an owning array would release memory that was never
    // allocated. A starting size of 0 must still accept texts.
    TStringArray array(0, 1, false);
    array.Add(a);
    array.Add(b);
    EXPECT_EQ(array.Count(), 2);
  }
  EXPECT_STREQ(a, "a");
  EXPECT_STREQ(b, "b");
}

TEST(StringArray, FindWithAndWithoutCase) {
  TStringArray array(4, 4, false);
  char first[] = "style.css", second[] = "index.htm", third[] = "INDEX.HTM";
  array.Add(first);
  array.Add(second);
  array.Add(third);
  // The lowest matching index wins: ignoring case, that is "index.htm" at 1, while the exact
  // comparison passes over it to 2.
  EXPECT_EQ(FindStringInArray(array, "INDEX.HTM", false), 1);
  EXPECT_EQ(FindStringInArray(array, "INDEX.HTM", true), 2);
  EXPECT_EQ(FindStringInArray(array, "Index.htm", true), -1);
  EXPECT_EQ(FindStringInArray(array, "missing", false), -1);
  TStringArray empty(1, 1, false);
  EXPECT_EQ(FindStringInArray(empty, "x", false), -1);
}

TEST(StringArray, SortIgnoresCase) {
  TStringArray array(1, 1, true);
  // The literal is split after \xC9 because the "c" of "cho" would otherwise be read as another
  // hex digit. The accented name sorts behind "echo", not among the plain letters.
  for (const char* name : {"delta", "Bravo", "alpha", "Charlie", "\xC9" "cho", "echo", "ALPHA2"}) {
    array.Add(StrDup(name));
  }
  SortStringArray(array);
  std::vector<std::string> sorted;
  for (int32_t i = 0; i < array.Count(); ++i) sorted.push_back(array.At(i));
  const std::vector<std::string> expected = {"alpha", "ALPHA2", "Bravo", "Charlie", "delta", "echo", "\xC9" "cho"};
  EXPECT_EQ(sorted, expected);
  // The comparison takes pointers to the elements, as a sort callback does, and a null text orders
  // before any other.
  char* x = nullptr;
  const char* y = "a";
  EXPECT_LT(CompareStringsNoCase(&x, &y), 0);
}

TEST(UseCount, RaisesLowersAndStopsAtZero) {
  EXPECT_TRUE(UpdateUseCount(false));  // already 0
  EXPECT_FALSE(UpdateUseCount(true));
  EXPECT_FALSE(UpdateUseCount(true));
  EXPECT_FALSE(UpdateUseCount(false));
  EXPECT_TRUE(UpdateUseCount(false));
  EXPECT_TRUE(UpdateUseCount(false));
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // A thread makes its 1000 raises before its 1000 lowers, so the count cannot hit the floor at
    // zero midway, where a lower would be swallowed.
    threads.emplace_back([] {
      for (int i = 0; i < 1000; ++i) UpdateUseCount(true);
      for (int i = 0; i < 1000; ++i) UpdateUseCount(false);
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_TRUE(UpdateUseCount(false));
  EXPECT_FALSE(UpdateUseCount(true));
  EXPECT_TRUE(UpdateUseCount(false));
}

TEST(UseCount, LibraryEntryShapedFunctionsReturnOne) {
  EXPECT_EQ(TextLibraryAttach(nullptr, 1, nullptr), 1);
  EXPECT_EQ(TextLibraryDetach(nullptr, 0, nullptr), 1);
}

}  // namespace
