// The ledger of stored messages, in state.ini.
#include "engine/tasks/mail_ledger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine_entry/engine_test_support.h"

namespace {

using Ids = std::vector<std::string>;

// The three ledgers share one state store, so only the server and account given to each can keep
// their entries apart.
TEST(MailLedger, RecordsIdsExactlyAndKeepsMailboxesApart) {
  qvtest::EngineFolder folder;
  TMailLedger ledger(folder.state(), "pop.example.org", "community");
  TMailLedger other(folder.state(), "pop.example.org", "someone else");
  // Ids are case-sensitive and may hold "=", ";" and "[", which INI keys
  // cannot.
  const Ids ids = {"abc", "ABC", "a=b;[c]", "00000001.qvtest"};
  for (const std::string& id : ids) EXPECT_TRUE(ledger.Record(id));
  for (const std::string& id : ids) EXPECT_TRUE(ledger.Has(id)) << id;
  // "abc" is recorded and begins "abcd", so a lookup must compare the whole id, not a prefix.
  EXPECT_FALSE(ledger.Has("abcd"));
  EXPECT_FALSE(ledger.Has(""));
  EXPECT_FALSE(ledger.Record(""));
  EXPECT_FALSE(other.Has("abc")) << "another mailbox's ids are not this one's";

  TMailLedger again(folder.state(), "pop.example.org", "community");
  EXPECT_TRUE(again.Has("a=b;[c]")) << "the ledger is in the file, not in memory";
  EXPECT_EQ(folder.StateValue("POP3 Server"), "<missing>") << "other keys are untouched";
}

TEST(MailLedger, PruneKeepsWhatTheMailboxStillListsAndForgetDropsWhatItIsTold) {
  qvtest::EngineFolder folder;
  // A key that is not the ledger's, set first so the end of the test can show that Prune and
  // Forget left it alone.
  folder.state()->String("Last task created", "MAIL RETRIEVAL");
  TMailLedger ledger(folder.state(), "pop.example.org", "community");
  TMailLedger other(folder.state(), "pop.example.org", "someone else");
  for (const char* id : {"one", "two", "three"}) ledger.Record(id);
  other.Record("one");

  // The list names what to keep: "one" is missing from it and goes, "two" and "three" stay.
  ledger.Prune({"two", "three", "four"});
  EXPECT_FALSE(ledger.Has("one"));
  EXPECT_TRUE(ledger.Has("two"));
  EXPECT_TRUE(ledger.Has("three"));
  EXPECT_TRUE(other.Has("one")) << "pruning one mailbox leaves the other's entries";

  // Here the list names what to drop, and an id that was never recorded must not disturb the rest.
  ledger.Forget({"two", "never recorded"});
  EXPECT_FALSE(ledger.Has("two"));
  EXPECT_TRUE(ledger.Has("three"));
  EXPECT_EQ(folder.StateValue("Last task created"), "MAIL RETRIEVAL");
  EXPECT_EQ(std::string(folder.state()->String("Last task created")), "MAIL RETRIEVAL");
}

TEST(MailLedger, AStoreWithoutAFileKeepsNoLedger) {
  TMailLedger ledger(nullptr, "pop.example.org", "community");
  EXPECT_FALSE(ledger.Record("one"));
  EXPECT_FALSE(ledger.Has("one"));
  // Neither call returns anything to check; the test only needs them to come back without touching
  // the null store.
  ledger.Prune({});
  ledger.Forget({"one"});
}

}  // namespace
