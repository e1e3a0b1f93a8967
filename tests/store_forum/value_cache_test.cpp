/*
 * Checks two caches that number their entries from 0 in the order keys are first set: Set returns
 * an entry's number, Find gives it back or -1, and Value takes it. Keys match without regard to
 * case, and setting a known key replaces its value under the same number.
 */
#include "engine/store/settings/value_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TextCacheTest, LooksUpIgnoringCaseAndReplacesInPlace) {
  TTextCache cache;
  EXPECT_EQ(cache.Find("SUBJECT"), -1);
  EXPECT_EQ(cache.Set("Subject", "first"), 0);
  EXPECT_EQ(cache.Set("From", "ann"), 1);
  EXPECT_EQ(cache.Find("SUBJECT"), 0);
  EXPECT_EQ(cache.Find("subject"), 0);
  EXPECT_EQ(cache.Set("SUBJECT", "second"), 0);
  EXPECT_STREQ(cache.Value(0), "second");
  EXPECT_EQ(cache.Count(), 2);
  cache.Clear();
  EXPECT_EQ(cache.Find("Subject"), -1);
  EXPECT_EQ(cache.Count(), 0);
}

TEST(TextCacheTest, TextsStayWhereTheyAreWhileTheCacheGrows) {
  TTextCache cache;
  const char* first = cache.Value(cache.Set("key 0", "value 0"));
  for (int i = 1; i < 100; ++i) {
    const std::string key = "key " + std::to_string(i);
    ASSERT_EQ(cache.Set(key.c_str(), "v"), i);
  }
  // Compares addresses, not text: a pointer obtained from Value must survive 99 further
  // insertions.
  EXPECT_EQ(first, cache.Value(cache.Find("KEY 0")));
  EXPECT_STREQ(first, "value 0");
}

TEST(NumberCacheTest, KeepsNumbersByKeyIgnoringCase) {
  TNumberCache cache;
  EXPECT_EQ(cache.Set("Message Count", 3), 0);
  EXPECT_EQ(cache.Set("message count", -7), 0);
  EXPECT_EQ(cache.Value(cache.Find("MESSAGE COUNT")), -7);
  EXPECT_EQ(cache.Find("Max Message Count"), -1);
}

}  // namespace
