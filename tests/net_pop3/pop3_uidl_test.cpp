// TPOP3's unique-id listing against Dovecot, whole and cut short by the
// fault proxy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/net/pop3.h"
#include "tests/net_protocol/history_capture.h"
#include "tests/support/fault_proxy.h"
#include "tests/support/mail_servers.h"

namespace {

using Ids = std::vector<std::string>;

class Pop3UniqueIds : public qvtest::HistoryCapture {
 protected:
  void SetUp() override {
    std::string error;
    server_ = qvtest::DovecotPop3::Start({}, &error);
    ASSERT_NE(server_, nullptr) << error;
  }
  int32_t LogOn(TPOP3& client, uint16_t port) {
    const TSecurityInfo security(server_->user(), server_->password());
    return client.Connect("127.0.0.1", &security, port);
  }

  std::unique_ptr<qvtest::DovecotPop3> server_;
};

TEST_F(Pop3UniqueIds, ListsEveryMessageByNumberAndStaysInStepWithTheWalk) {
  Ids delivered;
  for (int i = 0; i < 3; ++i) delivered.push_back(server_->Deliver(qvtest::PythonMessage("plain")));
  TPOP3 client;
  ASSERT_EQ(LogOn(client, server_->port()), 1);
  Ids ids;
  ASSERT_EQ(client.GetUniqueIds(&ids), 1);
  EXPECT_EQ(ids, delivered) << "the fixture's Dovecot uses the file name as the id";
  ASSERT_EQ(client.GetFirst(), 1) << "the listing leaves the dialogue in step";
  ASSERT_EQ(client.DeleteCurrent(), 1);
  ASSERT_EQ(client.GetUniqueIds(&ids), 1);
  EXPECT_EQ(ids, (Ids{"", delivered[1], delivered[2]})) << "a deleted message is left out";
  EXPECT_EQ(client.Disconnect(), 1);
}

TEST_F(Pop3UniqueIds, AnEmptyMailboxListsNothing) {
  TPOP3 client;
  ASSERT_EQ(LogOn(client, server_->port()), 1);
  capture.Clear();
  Ids ids{"left over"};
  EXPECT_EQ(client.GetUniqueIds(&ids), 1);
  EXPECT_TRUE(ids.empty());
  EXPECT_TRUE(history.empty());
}

TEST_F(Pop3UniqueIds, AListingCutShortIsAFailureWithNoIds) {
  for (int i = 0; i < 2; ++i) server_->Deliver(qvtest::PythonMessage("plain"));
  std::string error;
  // USER, PASS, STAT, LAST, then UIDL: the fifth command is cut.
  auto proxy = qvtest::FaultProxy::Start({.target_port = server_->port(), .cut_after = 5}, &error);
  ASSERT_NE(proxy, nullptr) << error;
  TPOP3 client;
  ASSERT_EQ(LogOn(client, proxy->port()), 1);
  Ids ids{"left over"};
  EXPECT_EQ(client.GetUniqueIds(&ids), 0);
  EXPECT_TRUE(ids.empty());
  EXPECT_TRUE(proxy->HasCut());
  EXPECT_EQ(proxy->Commands(), (Ids{"USER community", "PASS Pop-3#secret", "STAT", "LAST", "UIDL"}));

  TPOP3 second;
  ASSERT_EQ(LogOn(second, proxy->port()), 1) << "after the cut the proxy relays whole";
  EXPECT_EQ(second.GetUniqueIds(&ids), 1);
  EXPECT_EQ(ids.size(), 2u);
}

}  // namespace
