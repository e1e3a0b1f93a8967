// The log-on's user name and password never reach the history, the error
// log or the state file, whatever the server says back.
#include <brontel/engine.h>
#include <brontel/reporting.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/net/pop3.h"
#include "tests/engine_entry/engine_test_support.h"
#include "tests/net_socket/scripted_peer.h"
#include "tests/support/mail_servers.h"

namespace {

using qvtest::ScriptedPeer;

std::vector<std::string> history;
TPersistentState* state_store = nullptr;

// As the mail retrieval task does with a failure: the line is shown and
// kept as the task's last error.
void RecordHistory(const char* text) {
  history.emplace_back(text);
  state_store->Error("%s", text);
}

// A server that echoes the log-on in its replies, refusing at the end.
std::unique_ptr<ScriptedPeer> EchoingServer(const std::string& user, const std::string& password) {
  return std::make_unique<ScriptedPeer>(std::vector<ScriptedPeer::Step>{
      ScriptedPeer::Send("+OK ready\r\n"), ScriptedPeer::ReadUntil("\r\n"),
      ScriptedPeer::Send("+OK welcome " + user + "\r\n"), ScriptedPeer::ReadUntil("PASS"),
      ScriptedPeer::ReadUntil("\r\n"),
      ScriptedPeer::Send("-ERR USER " + user + " PASS " + password + " (" + password + user + ") refused\r\n"),
      ScriptedPeer::Hold()});
}

TEST(Pop3Secrets, NeverInHistoryErrorLogOrState) {
  struct Case {
    const char* user;
    const char* password;
    bool dovecot;  // else the echoing server
  } cases[] = {
      {"community", "Pop-3#secret", false},
      {"anna", "anna-and-more", false},    // the user name inside the password
      {"webmaster", "master", false},      // the password inside the user name
      {"u%s%n", "p%d%n%s", false},         // format directives
      {"community", "wrong-Pa55", true},   // Dovecot refuses; it echoes nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.user) + " / " + c.password);
    qvtest::EngineFolder folder;
    state_store = folder.state();
    history.clear();
    ASSERT_EQ(_InitializeBrontel(folder.setup(), folder.state()), 1);
    _SetVisualFunctions("HISTORY", reinterpret_cast<TVisualFunction>(&RecordHistory));

    std::string error;
    std::unique_ptr<qvtest::DovecotPop3> dovecot;
    std::unique_ptr<ScriptedPeer> echoing;
    uint16_t port;
    if (c.dovecot) {
      dovecot = qvtest::DovecotPop3::Start({.user = c.user, .password = "the-right-one"}, &error);
      ASSERT_NE(dovecot, nullptr) << error;
      port = dovecot->port();
    } else {
      echoing = EchoingServer(c.user, c.password);
      port = echoing->port();
    }
    {
      TPOP3 client;
      const TSecurityInfo security(c.user, c.password);
      EXPECT_EQ(client.Connect("127.0.0.1", &security, port), 0);
    }
    _SetVisualFunctions("HISTORY", nullptr);
    _UninitializeBrontel();

    ASSERT_EQ(history.size(), 1u);
    const std::string error_log = qvtest::ReadFile(folder.StateFile().substr(0, folder.StateFile().rfind('/')) +
                                                   "/error.log");
    const std::string state = qvtest::ReadFile(folder.StateFile());
    EXPECT_NE(error_log.find("(POP3)"), std::string::npos) << "the refusal was logged";
    EXPECT_NE(state.find("(POP3)"), std::string::npos) << "and kept as the last error";
    for (const std::string& secret : {std::string(c.user), std::string(c.password)}) {
      EXPECT_EQ(history[0].find(secret), std::string::npos) << history[0];
      EXPECT_EQ(error_log.find(secret), std::string::npos) << error_log;
      EXPECT_EQ(state.find(secret), std::string::npos) << state;
    }
  }
}

}  // namespace
