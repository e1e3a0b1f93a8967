// The history sink, and the secrets kept out of it; the security info.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/net/protocol.h"
#include "engine/net/protocol_secrets.h"
#include "engine/net/security_info.h"
#include "engine/store/text/strings.h"
#include "tests/net_protocol/history_capture.h"
#include "tests/net_protocol/test_protocol.h"
#include "tests/net_socket/scripted_peer.h"

namespace {

using qvtest::ScriptedPeer;
using qvtest::TTestProtocol;

using ProtocolHistory = qvtest::HistoryCapture;

TEST_F(ProtocolHistory, PassesTheLineOnAndNeverReadsServerTextAsAFormat) {
  TTestProtocol client(1);
  client.ReportReply("-ERR no such message %s%n%d");
  EXPECT_EQ(history, std::vector<std::string>{"-ERR no such message %s%n%d (TEST)"});
}

TEST_F(ProtocolHistory, DoesNothingWithoutASink) {
  TProtocol::myHistoryFunction = nullptr;
  TTestProtocol client(1);
  client.ReportReply("-ERR lost");
  EXPECT_TRUE(history.empty());
}

TEST_F(ProtocolHistory, MasksTheUserNameAndThePasswordGivenToConnect) {
  ScriptedPeer peer({ScriptedPeer::Hold()}, 2);
  TTestProtocol client(peer.port());
  const TSecurityInfo security("community", "s3cret!");
  ASSERT_EQ(client.Connect("127.0.0.1", &security, TProtocol::kDefaultPort), 1);
  client.ReportReply("-ERR PASS s3cret! refused for community; s3cret!s3cret!");
  EXPECT_EQ(history.back(), "-ERR PASS ***** refused for *****; ********** (TEST)");

  // A later connection without a password no longer masks the old one.
  ASSERT_EQ(client.Connect("127.0.0.1", nullptr, TProtocol::kDefaultPort), 1);
  client.ReportReply("s3cret!");
  EXPECT_EQ(history.back(), "s3cret! (TEST)");
}

TEST_F(ProtocolHistory, MasksAPasswordThatStraddlesTheLineLimit) {
  ScriptedPeer peer({ScriptedPeer::Hold()});
  TTestProtocol client(peer.port());
  const TSecurityInfo security("community", "s3cret!");
  ASSERT_EQ(client.Connect("127.0.0.1", &security, TProtocol::kDefaultPort), 1);
  const std::string padding(505, 'x');
  client.ReportReply((padding + "s3cret! and more").c_str());
  EXPECT_EQ(history.back(), (padding + "***** and more (TEST)").substr(0, 511)) << "no piece of the password is left";
}

TEST_F(ProtocolHistory, MasksAPasswordWrittenIntoTheHostAndOneFromAUrl) {
  TTestProtocol client(1);
  EXPECT_EQ(client.Connect("bob:hunter2@300.1.2.3", nullptr, 110), 0);  // remembered even though it fails
  client.ReportReply("cannot reach bob:hunter2@300.1.2.3");
  EXPECT_EQ(history.back(), "cannot reach bob:*****@300.1.2.3 (TEST)");

  ScriptedPeer peer({ScriptedPeer::Hold()});
  TURL url(("test://anna:pa55@127.0.0.1:" + std::to_string(peer.port()) + "/x").c_str());
  ASSERT_EQ(client.OpenURL(url, TProtocol::kModeRead), 1);
  client.ReportReply("-ERR user anna password pa55");
  EXPECT_EQ(history.back(), "-ERR user ***** password ***** (TEST)");
}

TEST(ProtocolSecrets, MaskAndServerNameForLog) {
  struct MaskCase { const char* text; const char* secret; const char* masked; } masks[] = {
      {"PASS abc", "abc", "PASS *****"},
      {"abcabc", "abc", "**********"},
      {"nothing here", "abc", "nothing here"},
      {"PASS abc", "", "PASS abc"},
      {"PASS abc", nullptr, "PASS abc"},
      {"a***b", "*", "a***************b"},  // the mask itself is not masked again
  };
  for (const MaskCase& c : masks) {
    std::string text = c.text;
    MaskSecret(&text, c.secret);
    EXPECT_EQ(text, c.masked) << c.text;
  }

  struct ServerCase { const char* server; const char* host; const char* password; } servers[] = {
      {"mail.example.org", "mail.example.org", ""},
      {"bob:pw@mail.example.org", "mail.example.org", "pw"},
      {"bob@mail.example.org", "mail.example.org", ""},
      {"bob:p@ss:w@mail.example.org", "mail.example.org", "p@ss:w"},
      {"", "", ""},
  };
  for (const ServerCase& c : servers) {
    EXPECT_STREQ(ServerNameForLog(c.server), c.host) << c.server;
    EXPECT_EQ(PasswordInServerName(c.server), c.password) << c.server;
  }
  EXPECT_EQ(ServerNameForLog(nullptr), nullptr);
  EXPECT_EQ(PasswordInServerName(nullptr), "");
}

TEST(SecurityInfo, KeepsItsOwnCopies) {
  char user[] = "community";
  char password[] = "abc";
  const TSecurityInfo info(user, password);
  user[0] = password[0] = 'X';
  EXPECT_STREQ(info.UserName(), "community");
  EXPECT_STREQ(info.Password(), "abc");
  const TSecurityInfo empty(nullptr, nullptr);
  EXPECT_EQ(empty.UserName(), nullptr);
  EXPECT_EQ(empty.Password(), nullptr);
}

}  // namespace
