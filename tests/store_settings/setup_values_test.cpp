/*
 * Covers the typed values of the settings store: numbers, dates and times, which the file holds as
 * signed decimal text, and the defaults computed for keys without a value. It also covers the
 * state store, which adds formatted Error and Result entries, and the exported open and close
 * functions. Values read from the file are kept in memory but defaults are not, so several tests
 * change the file behind an open store to tell the two apart.
 */
#include <brontel/setup.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <climits>
#include <string>

#include "platform/file_time.h"
#include "tests/store_settings/store_fixture.h"
#include "tests/store_text/zone_guard.h"

namespace {

using SetupValues = StoreTest;

// Conversion takes an optional sign and then digits up to the first other character, so "42abc"
// gives 42 and "- 3" gives 0. Values outside the 32-bit range stop at its nearest end instead of
// wrapping.
TEST_F(SetupValues, NumbersReadAsTheCConversionDoes) {
  struct Case { const char* stored; int32_t read; } cases[] = {
      {"2", 2},
      {"-5", -5},
      {"+7", 7},
      {"42abc", 42},
      {"abc", 0},
      {"- 3", 0},
      {"2147483647", INT32_MAX},
      {"2147483648", INT32_MAX},
      {"99999999999999", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"-99999999999999", INT32_MIN},
      {"0000000000000000000000000000001234", 12},  // cut to 32 characters first
  };
  for (const Case& c : cases) {
    WriteSettings(std::string("N=") + c.stored + "\r\n");
    TSetup setup("setup.ini");
    EXPECT_EQ(setup.Number("N"), c.read) << c.stored;
    EXPECT_EQ(setup.Integer("N"), c.read) << c.stored;
  }
}

// An absent or empty entry reads as 0 without entering the memory copy, so the same open store
// sees the values written later.
TEST_F(SetupValues, MissingOrEmptyNumberIsZeroAndNotKept) {
  WriteSettings("Empty=\r\n");
  TSetup setup("setup.ini");
  EXPECT_EQ(setup.Number("Empty"), 0);
  EXPECT_EQ(setup.Number("Missing"), 0);
  WriteSettings("Empty=3\r\nMissing=4\r\n");
  EXPECT_EQ(setup.Number("Empty"), 3);
  EXPECT_EQ(setup.Number("Missing"), 4);
}

// In contrast to an empty entry, text that is present but has no digits is remembered as 0, and
// the later 6 is not seen.
TEST_F(SetupValues, TextWithoutDigitsIsKeptAsZero) {
  WriteSettings("N=none\r\n");
  TSetup setup("setup.ini");
  EXPECT_EQ(setup.Number("N"), 0);
  WriteSettings("N=6\r\n");
  EXPECT_EQ(setup.Number("N"), 0);
}

TEST_F(SetupValues, NumberSettersWriteSignedDecimal) {
  {
    TSetup setup("setup.ini");
    // The unsigned argument is stored by its bits as a signed number: 4294967295 becomes -1 and
    // 0x80000000 becomes -2147483648.
    EXPECT_EQ(setup.Number("Big", 4294967295u), 1);
    EXPECT_EQ(setup.Integer("Flag", 2), 1);
    EXPECT_EQ(setup.Number("Min", 0x80000000u), 1);
    EXPECT_EQ(setup.Integer("Flag"), 2);
    EXPECT_EQ(setup.Number("Big"), -1);
    EXPECT_EQ(setup.Number("Bad=Key", 1u), 0);
  }
  EXPECT_EQ(Settings(), "[Quorvane]\r\nBig=-1\r\nFlag=2\r\nMin=-2147483648\r\n");
  TSetup fresh("setup.ini");
  EXPECT_EQ(fresh.Number("Min"), INT32_MIN);
}

// These doubles count days, and day 25569 is 1 January 1970. So 25569.5 is stored as 0.5 * 86400 =
// 43200 seconds, and -86400 reads as one day earlier, 25568. A missing key counts as 0 seconds and
// therefore gives 25569, not 0.
TEST_F(SetupValues, DateTimesAreSecondsSince1970) {
  {
    TSetup setup("setup.ini");
    EXPECT_EQ(setup.DateTime("Last Agent Run Time", 25569.5), 1);
    EXPECT_DOUBLE_EQ(setup.DateTime("Last Agent Run Time"), 25569.5);
  }
  EXPECT_EQ(Settings(), "[Quorvane]\r\nLast Agent Run Time=43200\r\n");
  WriteSettings("Zero=0\r\nBefore=-86400\r\n");
  TSetup setup("setup.ini");
  EXPECT_DOUBLE_EQ(setup.DateTime("Zero"), 25569.0);
  EXPECT_DOUBLE_EQ(setup.DateTime("Before"), 25568.0);
  EXPECT_DOUBLE_EQ(setup.DateTime("Missing"), 25569.0);
}

// Fractions of a second are lost on the first write: 45000.123456789 lies about 10666.67 seconds
// into its day, and the file holds whole seconds. The second round starts from a whole second and
// must return the same value, so repeated saving does not drift.
TEST_F(SetupValues, DateTimeSetAndReadBackKeepsTheSecond) {
  const double days[] = {25569.0, 45000.123456789, 46371.37716435185, 20000.75};
  TSetup setup("setup.ini");
  for (double d : days) {
    ASSERT_EQ(setup.DateTime("When", d), 1);
    const double back = setup.DateTime("When");
    EXPECT_NEAR(back, d, 1.0 / 86400) << d;
    ASSERT_EQ(setup.DateTime("When", back), 1);
    EXPECT_DOUBLE_EQ(setup.DateTime("When"), back) << d;
  }
}

TEST_F(SetupValues, TimesAreSecondsSince1970) {
  WriteSettings("Zero=0\r\n");
  TSetup setup("setup.ini");
  // Ticks are 100-nanosecond steps counted from 1601, and this number is the start of 1970 on that
  // scale.
  EXPECT_EQ(setup.Time("Zero").Ticks(), 116444736000000000ull);
  const TTime when(2026, 12, 15, 9, 3, 7);
  ASSERT_EQ(setup.Time("Last Site Update Time", when), 1);
  EXPECT_EQ(setup.Time("Last Site Update Time").Ticks(), when.Ticks());
  TSetup fresh("setup.ini");
  EXPECT_EQ(fresh.Number("Last Site Update Time"), FileTimeToTime(when));
  EXPECT_EQ(fresh.Time("Last Site Update Time").Ticks(), when.Ticks());
}

// An empty entry takes the default just as a missing one does, which the empty "SMTP Server" line
// shows. Defaults are worked out again on each read, so a new "POP3 Server" changes both the
// address and the SMTP server at once.
TEST_F(SetupValues, DefaultsFollowTheKeysTheyAreMadeOf) {
  WriteSettings("POP3 Account=owner\r\nPOP3 Server=pop.example.org\r\nSMTP Server=\r\n");
  TSetup setup("setup.ini");
  EXPECT_STREQ(setup.String("E-Mail Address"), "owner@pop.example.org");
  EXPECT_STREQ(setup.String("SMTP Server"), "pop.example.org");
  ASSERT_EQ(setup.String("POP3 Server", "mail.example.com"), 1);
  EXPECT_STREQ(setup.String("e-mail address"), "owner@mail.example.com");
  EXPECT_STREQ(setup.String("SMTP Server"), "mail.example.com");
  EXPECT_STREQ(setup.String("BBS Name"), "Quorvane");
  EXPECT_STREQ(setup.String("BBS Short Name"), "Quorvane");
  ASSERT_EQ(setup.String("BBS Name", "Our Forum"), 1);
  EXPECT_STREQ(setup.String("BBS Short Name"), "Our Forum");
  EXPECT_EQ(std::string(setup.String("Program directory")), dir_.path() + "/");
  EXPECT_STREQ(setup.String("Anything else"), "");
  EXPECT_EQ(setup.DefaultNumber("Anything"), 0);
}

TEST_F(SetupValues, DefaultsAreNotKept) {
  TSetup setup("setup.ini");
  EXPECT_STREQ(setup.String("SMTP Server"), "");
  WriteSettings("SMTP Server=smtp.example.org\r\n");
  EXPECT_STREQ(setup.String("SMTP Server"), "smtp.example.org");
}

TEST_F(SetupValues, DefaultAddressIsCutTo255Characters) {
  const std::string account(200, 'a'), server(200, 's');
  TSetup setup("setup.ini");
  ASSERT_EQ(setup.String("POP3 Account", account.c_str()), 1);
  ASSERT_EQ(setup.String("POP3 Server", server.c_str()), 1);
  // The full address would have 200 + 1 + 200 = 401 characters; the cut keeps the account, the "@"
  // and 54 characters of the server.
  EXPECT_EQ(std::string(setup.String("E-Mail Address")), (account + "@" + server).substr(0, 255));
}

// A default text handed out stays as it was while other threads compute the
// same default with other values.
TEST_F(SetupValues, DefaultTextsStayValidUntilTheStoreCloses) {
  TSetup setup("setup.ini");
  ASSERT_EQ(setup.String("POP3 Account", "owner"), 1);
  ASSERT_EQ(setup.String("POP3 Server", "one.example"), 1);
  const char* first = setup.String("E-Mail Address");
  ASSERT_EQ(setup.String("POP3 Server", "two.example"), 1);
  const char* second = setup.String("E-Mail Address");
  EXPECT_STREQ(first, "owner@one.example");
  EXPECT_STREQ(second, "owner@two.example");
  ASSERT_EQ(setup.String("POP3 Server", "one.example"), 1);
  // The same text computed again comes back at the same address, so the store reuses a default it
  // has already handed out.
  EXPECT_EQ(setup.String("E-Mail Address"), first);
}

TEST_F(SetupValues, StateStoreWritesErrorAndResultAtOnce) {
  TPersistentState state("state.ini");
  EXPECT_EQ(state.Error("Cannot log onto %s", "pop.example.org"), 1);
  EXPECT_EQ(Settings("state.ini"), "[Quorvane]\r\nError=Cannot log onto pop.example.org\r\n");
  EXPECT_EQ(state.Error("Cannot connect to %s (%d)", "ftp.example.org", 421), 1);
  EXPECT_EQ(state.Result("Sent %d messages", 3), 1);
  EXPECT_EQ(Settings("state.ini"),
            "[Quorvane]\r\nError=Cannot connect to ftp.example.org (421)\r\nResult=Sent 3 messages\r\n");
  // The CR and the LF each turn into a blank, so the entry stays on one line and ends with two
  // blanks.
  EXPECT_EQ(state.Result("reply: %s", "550 denied\r\n"), 1);
  EXPECT_EQ(Settings("state.ini"),
            "[Quorvane]\r\nError=Cannot connect to ftp.example.org (421)\r\nResult=reply: 550 denied  \r\n");
  const std::string long_text(600, 'e');
  EXPECT_EQ(state.Error("%s", long_text.c_str()), 1);
  TSetup reader("state.ini");
  EXPECT_EQ(std::string(reader.String("Error")).size(), 255u);  // the getter's own limit
  // The formatted text is cut to 511 characters in the file, while reading it back yields 255; the
  // next check shows that no 512th character was written.
  EXPECT_NE(Settings("state.ini").find("Error=" + std::string(511, 'e') + "\r\n"), std::string::npos);
  EXPECT_EQ(Settings("state.ini").find(std::string(512, 'e')), std::string::npos);
}

TEST_F(SetupValues, StateStoreHasTheSettingsOperations) {
  TPersistentState state("state.ini");
  ASSERT_EQ(state.String("Last task created", "HTML"), 1);
  ASSERT_EQ(state.Number("Last line executed", 54u), 1);
  EXPECT_STREQ(state.String("Last task created"), "HTML");
  EXPECT_EQ(Settings("state.ini"), "[Quorvane]\r\nLast task created=HTML\r\nLast line executed=54\r\n");
}

TEST_F(SetupValues, LastModifyTimeIsTheFilesLocalWriteTime) {
  TSetup setup("setup.ini");
  EXPECT_EQ(setup.LastModifyTime().Ticks(), 0u);
  TTime before;
  before.SetNowUTC();
  ASSERT_EQ(setup.String("A", "1"), 1);
  TTime after;
  after.SetNowUTC();
  const uint64_t modified = setup.LastModifyTime().Ticks();
  // One second in ticks, allowed on both sides because the file system's time stamp may be coarser
  // than the clock.
  const uint64_t second = 10000000;
  EXPECT_GE(modified + second, before.Ticks());
  EXPECT_LE(modified, after.Ticks() + second);
  // Setting an unchanged value still writes the file, so its time must move forward.
  ASSERT_EQ(setup.String("A", "1"), 1);
  EXPECT_GT(setup.LastModifyTime().Ticks(), modified);
}

TEST_F(SetupValues, LastModifyTimeIsTheFilesUniversalTimeInEveryZone) {
  ZoneGuard zone("UTC0");
  TSetup setup("setup.ini");
  ASSERT_EQ(setup.String("A", "1"), 1);
  struct stat written;
  ASSERT_EQ(stat(File("setup.ini").c_str(), &written), 0);
  const uint64_t universal = platform::FileTimeFromTimespec(written.st_mtim);
  EXPECT_EQ(setup.LastModifyTime().Ticks(), universal);
  // The zone changes while the program runs: the time stays the same.
  setenv("TZ", "JST-9", 1);
  // The C library takes up a changed TZ through tzset, so the second reading really happens in the
  // new zone.
  tzset();
  EXPECT_EQ(setup.LastModifyTime().Ticks(), universal);
}

TEST_F(SetupValues, OpenAndCloseExports) {
  TSetup* setup = _OpenSetup("setup.ini");
  ASSERT_NE(setup, nullptr);
  EXPECT_EQ(setup->String("A", "1"), 1);
  _CloseSetup(setup);
  TPersistentState* state = _OpenPersistentState("state.ini");
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->Error("x"), 1);
  _ClosePersistentState(state);
  // Both close functions have to accept null and do nothing.
  _CloseSetup(nullptr);
  _ClosePersistentState(nullptr);
  EXPECT_EQ(Settings(), "[Quorvane]\r\nA=1\r\n");
}

}  // namespace
