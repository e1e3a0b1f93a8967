// Dialling and hanging up through the fake provider.
#include <brontel/dialup.h>

#include <chrono>

#include "tests/net_dialup/dialup_fixture.h"

namespace dialup_test {
namespace {

using Strings = std::vector<std::string>;

class DialTest : public FakeProviderTest {};

// Ten scripted states come out as eight texts, so a state need not bring a text of its own.
// "Connected" appears twice, once partway through and once at the end.
TEST_F(DialTest, ConnectsReportingEachStateWithTextAndHangsUp) {
  Script("entry Office\nstates 0 1 2 3 4 5 16 17 21 0x2000\naccount alice\npassword pw\n");
  ASSERT_EQ(_DialUpRas(StatusCallback, "Office", "alice", "pw"), 1);
  EXPECT_EQ(StatusTexts(), (Strings{"Opening communication port", "Dialing...", "Connected",
                                    "Verifying user name and password", "Resetting modem",
                                    "Waiting for incoming call...", "Logging onto network", "Connected"}));
  EXPECT_EQ(LastDial(), "Office||*|alice|*");
  EXPECT_EQ(_HasRasConnection(), 1);

  ClearStatusTexts();
  EXPECT_EQ(_HangUpRas(), 1);
  EXPECT_EQ(StatusTexts(), Strings{"Hanging up..."});
  EXPECT_EQ(Count("hang-ups"), 1);
  // Checked straight after the hang-up, without polling: _HangUpRas returns once the provider has
  // let the connection go.
  EXPECT_EQ(Count("connections"), 0);
  EXPECT_EQ(_HasRasConnection(), 0);

  // The callback and the connection are forgotten: a second hang-up does nothing.
  EXPECT_EQ(_HangUpRas(), 1);
  EXPECT_EQ(Count("hang-ups"), 1);
  EXPECT_EQ(StatusTexts(), Strings{"Hanging up..."});
}

TEST_F(DialTest, WithoutCallbackDialsSilently) {
  Script("entry Office\n");
  EXPECT_EQ(_DialUpRas(nullptr, "Office", "alice", "pw"), 1);
  EXPECT_EQ(_HasRasConnection(), 1);
  EXPECT_EQ(_HangUpRas(), 1);
  EXPECT_EQ(Count("connections"), 0);
}

// The two calls differ in scope: _HasRasConnection counts a connection made by others, while
// _HangUpRas ends only the one dialled through _DialUpRas.
TEST_F(DialTest, HangUpWithoutDialledConnectionHangsNothingUp) {
  Script("entry Office\nconnection Elsewhere\n");
  EXPECT_EQ(_HasRasConnection(), 1);  // someone else's connection
  EXPECT_EQ(_HangUpRas(), 1);
  EXPECT_EQ(Count("hang-ups"), 0);
  EXPECT_EQ(_HasRasConnection(), 1);
}

// Every failed dial returns 0 and leaves nothing held: the provider has no
// connection left, and a later hang-up has nothing to end.
TEST_F(DialTest, FailedDialsReturnZeroAndHoldNothing) {
  struct Case {
    const char* name;
    const char* script;
    const char* entry;
    const char* password;
    const char* texts_end;  // the last status text, or null for none
  } cases[] = {
      {"immediate error", "entry Office\ndial-error 633\n", "Office", "pw", nullptr},
      {"entry not in the phone book", "entry Office\n", "Home", "pw", nullptr},
      {"disconnected while dialling", "entry Office\nstates 0 2 0x2001\n", "Office", "pw", "Disconnected"},
      {"error in the status", "entry Office\nstates 0 2 3\nfail-with 678\n", "Office", "pw", "Connected"},
      {"wrong password", "entry Office\npassword right\n", "Office", "wrong", "Verifying user name and password"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Script(c.script);
    ClearStatusTexts();
    // How many hang-ups a failed dial itself makes is left open. The test requires that the later
    // _HangUpRas adds none, which shows that no connection was kept.
    const int hang_ups = Count("hang-ups");
    EXPECT_EQ(_DialUpRas(StatusCallback, c.entry, "alice", c.password), 0);
    EXPECT_EQ(Count("connections"), 0);
    const Strings texts = StatusTexts();
    if (c.texts_end == nullptr) {
      EXPECT_TRUE(texts.empty());
    } else {
      ASSERT_FALSE(texts.empty());
      EXPECT_EQ(texts.back(), c.texts_end);
    }
    const int after_dial = Count("hang-ups");
    EXPECT_EQ(_HangUpRas(), 1);
    EXPECT_EQ(Count("hang-ups"), after_dial) << "nothing left to hang up";
    EXPECT_GE(after_dial, hang_ups);
  }
}

TEST_F(DialTest, DialThatNeverEndsIsHungUpOnceTheWaitRunsOut) {
  // The states stop before the dial is decided either way, so only the shortened wait can end it.
  Script("entry Office\nstates 0 2\n");
  DialUpState().waits.dial = std::chrono::milliseconds(300);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(_DialUpRas(StatusCallback, "Office", "alice", "pw"), 0);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
  EXPECT_EQ(Count("hang-ups"), 1);
  EXPECT_EQ(Count("connections"), 0);
  // The wait of 300 ms is logged as 1 second: the figure is rounded up to whole seconds, so a
  // short wait does not read as 0.
  EXPECT_NE(ErrorLog().find("] Cannot dial Office: no answer within 1 seconds\r\n"), std::string::npos)
      << ErrorLog();
  EXPECT_EQ(_HangUpRas(), 1);
  EXPECT_EQ(Count("hang-ups"), 1);
}

TEST_F(DialTest, HangUpThatNeverEndsStopsWaitingAndForgetsTheConnection) {
  Script("entry Office\n");
  ASSERT_EQ(_DialUpRas(nullptr, "Office", "alice", "pw"), 1);
  // The script is swapped after the dial, so the connection is made normally and just its hang-up
  // never completes.
  Script("entry Office\nhang-up never\n");
  DialUpState().waits.hang_up = std::chrono::milliseconds(200);
  EXPECT_EQ(_HangUpRas(), 1);
  EXPECT_EQ(Count("connections"), 1);  // the provider still holds it
  EXPECT_NE(ErrorLog().find("] Cannot hang up the dial-up connection: no answer within 1 seconds\r\n"),
            std::string::npos)
      << ErrorLog();
  // The connection was forgotten when the wait ran out. This call therefore returns at once and
  // the count stays at 1, even though the provider still lists the connection.
  EXPECT_EQ(_HangUpRas(), 1);
  EXPECT_EQ(Count("hang-ups"), 1);
}

TEST_F(DialTest, HangUpWaitsUntilTheConnectionIsGone) {
  Script("entry Office\nhang-up-ms 150\n");
  ASSERT_EQ(_DialUpRas(nullptr, "Office", "alice", "pw"), 1);
  EXPECT_EQ(_HangUpRas(), 1);
  EXPECT_EQ(Count("connections"), 0);
  // More than two status calls show that the 150 ms were spent asking the provider repeatedly. A
  // wait that ends in time leaves the error log empty.
  EXPECT_GT(Count("status calls"), 2);
  EXPECT_EQ(ErrorLog(), "");
}

TEST_F(DialTest, LateDisconnectIsReportedAndHangUpStillEndsTheConnection) {
  Script("entry Office\ndrop-after-ms 50\n");
  ASSERT_EQ(_DialUpRas(StatusCallback, "Office", "alice", "pw"), 1);
  // The drop comes after _DialUpRas has returned, so the callback must remain usable until the
  // hang-up. Both effects arrive on their own schedule and are polled for.
  EXPECT_TRUE(Eventually([] { return _HasRasConnection() == 0; }));
  EXPECT_TRUE(Eventually([] { return !StatusTexts().empty() && StatusTexts().back() == "Disconnected"; }));
  EXPECT_EQ(_HangUpRas(), 1);
  // A dropped connection is still held by the dialling side, so it gets its one hang-up, unlike a
  // connection that was already forgotten.
  EXPECT_EQ(Count("hang-ups"), 1);
  EXPECT_EQ(Count("connections"), 0);
}

TEST_F(DialTest, TextsLongerThanTheirFieldsAreRefusedUndialled) {
  const std::string fits(256, 'e');
  const std::string too_long(257, 'e');
  Script("entry " + fits + "\n");
  struct Case {
    const char* name;
    std::string entry, account, password;
  } cases[] = {
      {"entry", too_long, "alice", "pw"},
      {"account", fits, too_long, "pw"},
      {"password", fits, "alice", too_long},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(_DialUpRas(nullptr, c.entry.c_str(), c.account.c_str(), c.password.c_str()), 0);
    // Zero dials means the text was refused before the provider was called, not cut to 256
    // characters and sent.
    EXPECT_EQ(Count("dials"), 0);
  }
  // Exactly 256 characters in each of the three texts still dials, so the limit is inclusive.
  EXPECT_EQ(_DialUpRas(nullptr, fits.c_str(), fits.c_str(), fits.c_str()), 1);
  EXPECT_EQ(LastDial(), fits + "||*|" + fits + "|*");
}

TEST_F(DialTest, NullTextsDialAsEmpty) {
  Script("entry Office\n");
  EXPECT_EQ(_DialUpRas(nullptr, nullptr, nullptr, nullptr), 0);  // the entry "" is not in the phone book
  // The dial was recorded, so null texts do reach the provider and fail there. The last field is
  // "*" even for an empty password, so this record cannot show which password was sent.
  EXPECT_EQ(LastDial(), "||*||*");
}

}  // namespace
}  // namespace dialup_test
