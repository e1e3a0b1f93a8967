// Looking up an active connection by entry name or readable IP projection.
#include "engine/net/dialup_find.h"

#include <brontel/dialup.h>

#include "tests/net_dialup/dialup_fixture.h"

namespace dialup_test {
namespace {

class FindTest : public FakeProviderTest {};

// The fake numbers the script's connections from 1000 in script order.
TEST_F(FindTest, FindsByNameIgnoringCaseOrElseByIpProjection) {
  Script("connection Office\nconnection Other ip\nconnection Third\n");
  EXPECT_EQ(FindActiveConnection("OFFICE"), 1000u);
  EXPECT_EQ(FindActiveConnection("third"), 1000u + 1) << "Other comes first and has its IP projection";
  // Without Other, Third moves up to index 1, so 1001 is now its own handle; no projection is
  // readable, so an unknown name gives 0.
  Script("connection Office\nconnection Third\n");
  EXPECT_EQ(FindActiveConnection("Third"), 1001u);
  EXPECT_EQ(FindActiveConnection("Nowhere"), 0u);
}

TEST_F(FindTest, FindsADialledConnectionOnceItIsUp) {
  Script("entry Office\n");
  ASSERT_EQ(_DialUpRas(nullptr, "Office", "alice", "pw"), 1);
  // No entry has this name, so the match comes from the IP projection, which the fake gives for a
  // dialled handle only when connected without error.
  EXPECT_EQ(FindActiveConnection("Nowhere"), DialUpState().connection);
}

TEST_F(FindTest, ListsMoreConnectionsThanTheFirstRoomHolds) {
  std::string script;
  for (int i = 0; i < 20; ++i) script += "connection Line" + std::to_string(i) + "\n";
  Script(script);
  // The last of twenty, 1000 + 19, so a listing cut short would miss it.
  EXPECT_EQ(FindActiveConnection("line19"), 1019u);
}

TEST_F(FindTest, ProviderAskingForMoreRoomThanCanBeGivenFindsNothing) {
  Script("connection Office\nasks-for 0xFFFFFFFF\n");
  EXPECT_EQ(FindActiveConnection("Office"), 0u);
  // A single claim shows that the search gave up instead of asking again.
  EXPECT_EQ(Count("oversize claims"), 1);
}

class FindWithoutProjectionTest : public FakeProviderTest {
 protected:
  FindWithoutProjectionTest() : FakeProviderTest(FAKE_DIALUP_PROVIDER_WITHOUT_DIAL) {}
};

TEST_F(FindWithoutProjectionTest, OnlyTheNameCounts) {
  // Office comes first and is marked ip, but this provider lacks RasGetProjectionInfoA; with the
  // whole fake both lookups would give 1000.
  Script("connection Office ip\nconnection Other\n");
  EXPECT_EQ(FindActiveConnection("other"), 1001u);
  EXPECT_EQ(FindActiveConnection("Nowhere"), 0u);
}

}  // namespace
}  // namespace dialup_test
