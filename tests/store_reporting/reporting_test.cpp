/*
 * Checks how status, history and progress messages travel to registered callbacks, and which of
 * them also end up in error.log. The fixture points the program folder at a temporary directory
 * through an environment variable, so a test's log is created there and read back as raw text. The
 * callbacks fill one global record that the fixture resets, and a test that wants to hear them has
 * to register them first. Later tests go a level lower, to the line format, appends from several
 * threads and the append functions.
 */
#include <gtest/gtest.h>

#include <brontel/reporting.h>
#include <brontel/ttime.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/store/files/reporting.h"
#include "platform/program_folder.h"
#include "tests/support/temp_dir.h"

namespace {

// What the callbacks received; the callbacks are plain functions, so they
// report into this one process-wide record.
struct Received {
  std::vector<std::string> status, history;
  std::vector<std::pair<int32_t, int32_t>> progress;
};
// No lock guards this record, so the callbacks may run on one thread at a time only; the test that
// logs from several threads registers none of them.
Received received;

void OnStatus(const char* text) { received.status.emplace_back(text); }
void OnHistory(const char* text) { received.history.emplace_back(text); }
void OnProgress(int32_t done, int32_t total) { received.progress.emplace_back(done, total); }

// Registration takes one function type for the three kinds, so the real signature is cast away
// here. The kind name given with the pointer has to fit that signature, since a call through
// another type is undefined behaviour.
TVisualFunction Generic(TVisualTextFunction f) { return reinterpret_cast<TVisualFunction>(f); }
TVisualFunction Generic(TVisualProgressFunction f) { return reinterpret_cast<TVisualFunction>(f); }

// Each test gets an empty program folder (for error.log) and no callbacks.
class Reporting : public ::testing::Test {
 protected:
  // The environment variable and the callbacks are process-wide and outlive the fixture object, so
  // both are brought to a known state here and undone in TearDown.
  void SetUp() override {
    setenv(platform::kProgramFolderVariable, folder_.path().c_str(), 1);
    ClearCallbacks();
    received = Received{};
  }
  void TearDown() override {
    ClearCallbacks();
    unsetenv(platform::kProgramFolderVariable);
  }
  static void ClearCallbacks() {
    for (const char* kind : {"STATUS", "HISTORY", "PROGRESS"}) _SetVisualFunctions(kind, nullptr);
  }
  static void RegisterAll() {
    _SetVisualFunctions("STATUS", Generic(&OnStatus));
    _SetVisualFunctions("HISTORY", Generic(&OnHistory));
    _SetVisualFunctions("PROGRESS", Generic(&OnProgress));
  }
  std::string LogPath() const { return folder_.File("error.log"); }
  std::string Log() const { return qvtest::ReadFile(LogPath()); }
  // The messages of the log's lines, without the time stamps.
  std::vector<std::string> LoggedMessages() const {
    std::vector<std::string> messages;
    const std::string log = Log();
    std::size_t start = 0;
    while (start < log.size()) {
      const std::size_t end = log.find("\r\n", start);
      if (end == std::string::npos) break;
      // The message starts 20 characters into the line: one bracket, 17 characters of padded time,
      // then a bracket and a blank.
      messages.push_back(log.substr(start + 20, end - start - 20));
      start = end + 2;
    }
    return messages;
  }

  qvtest::TempDir folder_;
};

// Kinds match in any letter case but only in full: the row with a trailing blank registers
// nothing, and neither does an unknown, empty or null kind. Sending the three reports for each row
// also catches a callback stored under the wrong kind.
TEST_F(Reporting, SetVisualFunctionsTable) {
  const TVisualFunction status = Generic(&OnStatus);
  const TVisualFunction history = Generic(&OnHistory);
  const TVisualFunction progress = Generic(&OnProgress);
  struct Case {
    const char* kind;
    TVisualFunction callback;
    bool status, history, progress;  // which callback hears a report afterwards
  } cases[] = {
      {"STATUS", status, true, false, false},      {"status", status, true, false, false},
      {"history", history, false, true, false},    {"HiStOrY", history, false, true, false},
      {"PROGRESS", progress, false, false, true},  {"progress", progress, false, false, true},
      {"PROGRESS ", progress, false, false, false}, {"ERROR", history, false, false, false},
      {"", status, false, false, false},           {nullptr, status, false, false, false},
  };
  for (const Case& c : cases) {
    ClearCallbacks();
    received = Received{};
    _SetVisualFunctions(c.kind, c.callback);
    VisualStatus("status %d", 1);
    VisualHistory("history %d", 2);
    VisualProgress(3, 4);
    const char* kind = c.kind != nullptr ? c.kind : "(null)";
    EXPECT_EQ(received.status.size(), c.status ? 1u : 0u) << kind;
    EXPECT_EQ(received.history.size(), c.history ? 1u : 0u) << kind;
    EXPECT_EQ(received.progress.size(), c.progress ? 1u : 0u) << kind;
  }
}

TEST_F(Reporting, ANewRegistrationReplacesTheOldOne) {
  // OnStatus and OnHistory share a signature, so either can stand under HISTORY. If the first
  // registration survived, the text would turn up in received.status.
  _SetVisualFunctions("HISTORY", Generic(&OnStatus));
  _SetVisualFunctions("history", Generic(&OnHistory));
  VisualHistory("one");
  EXPECT_TRUE(received.status.empty());
  EXPECT_EQ(received.history, std::vector<std::string>{"one"});
}

TEST_F(Reporting, RelaysFormatAndForward) {
  RegisterAll();
  VisualStatus("Connecting to %s", "mail.example.org");
  VisualHistory("Received %d message(s)", 3);
  VisualProgress(2, 7);
  EXPECT_EQ(received.status, std::vector<std::string>{"Connecting to mail.example.org"});
  EXPECT_EQ(received.history, std::vector<std::string>{"Received 3 message(s)"});
  EXPECT_EQ(received.progress, (std::vector<std::pair<int32_t, int32_t>>{{2, 7}}));
}

TEST_F(Reporting, ClearingProgressStopsOnlyProgress) {
  RegisterAll();
  _SetVisualFunctions("PROGRESS", nullptr);
  VisualStatus("s");
  VisualHistory("h");
  VisualProgress(1, 2);
  EXPECT_EQ(received.status.size(), 1u);
  EXPECT_EQ(received.history.size(), 1u);
  EXPECT_TRUE(received.progress.empty());
}

// A history text is logged when a word in it begins with "cannot" in any letter case. The word has
// to stand at the start of the text or after a blank: "MyCannot" and "Data-Cannot" fail because a
// letter or a hyphen comes before it, while "CANNOTBE" passes because what follows does not
// matter.
TEST_F(Reporting, CannotRuleTable) {
  struct Case {
    const char* text;
    bool logged;
  } cases[] = {
      {"Cannot send mail to bob@example.org", true},
      {"cannot log onto pop.example.org", true},
      {"Mail cannot be sent", true},
      {"CANNOTBE", true},  // a word that begins with it
      {"Sending message to mailing list(s)", false},
      {"MyCannot do it", false},
      {"Data-Cannot", false},
      {"Removed x successfully", false},
      {"Tab\tCannot", true},  // the tab became a blank before the rule
  };
  for (const Case& c : cases) {
    // The log is appended to, so an earlier row's line has to go before an empty log can say
    // anything about this row.
    std::remove(LogPath().c_str());
    VisualHistory("%s", c.text);  // no callback registered: the log still gets it
    EXPECT_EQ(!Log().empty(), c.logged) << c.text;
  }
}

TEST_F(Reporting, HistoryReachesTheCallbackBeforeTheLogAndBoth) {
  RegisterAll();
  VisualHistory("Cannot open %s (Local)", "index.htm");
  EXPECT_EQ(received.history, std::vector<std::string>{"Cannot open index.htm (Local)"});
  EXPECT_EQ(LoggedMessages(), std::vector<std::string>{"Cannot open index.htm (Local)"});
}

void ProtocolFront(const char* format, ...) BRONTEL_PRINTF(1, 2);
void ProtocolFront(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  ProtocolHistory(format, arguments);
  va_end(arguments);
}

// None of these texts contains "cannot", yet each reaches the log, unlike with VisualHistory. The
// first two are sent before RegisterAll, so the callback hears just the third.
TEST_F(Reporting, ProtocolHistoryAlwaysLogs) {
  ProtocolFront("%s (POP3)", "-ERR no such message");
  ProtocolHistoryPrintf("%s (FTP:%d)", "Login incorrect.", 530);
  RegisterAll();
  ProtocolFront("%s (POP3)", "+OK fine");
  EXPECT_EQ(received.history, std::vector<std::string>{"+OK fine (POP3)"});
  EXPECT_EQ(LoggedMessages(), (std::vector<std::string>{"-ERR no such message (POP3)",
                                                          "Login incorrect. (FTP:530)", "+OK fine (POP3)"}));
}

TEST_F(Reporting, OutsideTextIsDataAndStaysOneLine) {
  RegisterAll();
  // A subject with format directives and line breaks, passed as an argument.
  const char* subject = "Re: 100%s %n %x\r\nBcc: victim@example.org";
  VisualHistory("Cannot import \"%s\"", subject);
  VisualStatus("Reading %s", subject);
  // CR and LF each become one blank, which gives the two blanks before "Bcc:". The directives in
  // the subject survive as written because it is an argument and not the format.
  const std::string blanked = "Re: 100%s %n %x  Bcc: victim@example.org";
  EXPECT_EQ(received.history, std::vector<std::string>{"Cannot import \"" + blanked + "\""});
  EXPECT_EQ(received.status, std::vector<std::string>{"Reading " + blanked});
  // The exported log function takes the message as data, never as a format.
  _LogError("50% done %s%s%s\nsecond line\x01");
  EXPECT_EQ(LoggedMessages(),
            (std::vector<std::string>{"Cannot import \"" + blanked + "\"", "50% done %s%s%s second line "}));
}

TEST_F(Reporting, LongTextsAreCutNeverOverrun) {
  RegisterAll();
  const std::string long_text(2000, 'x');
  VisualStatus("%s", long_text.c_str());
  VisualHistory("Cannot %s", long_text.c_str());
  ASSERT_EQ(received.status.size(), 1u);
  EXPECT_EQ(received.status[0], long_text.substr(0, 511));
  // The seven characters of "Cannot " leave room for 504 more, 7 + 504 = 511, so the limit applies
  // to the finished text and not to the argument.
  EXPECT_EQ(received.history[0], "Cannot " + long_text.substr(0, 504));
  _LogError(long_text.c_str());
  // Two lines are expected, the history text that begins with "Cannot" and the direct one; the
  // status text leaves none. The 511 characters include the 20 of the time stamp, so 491 are left
  // for the message.
  const std::string log = Log();
  const std::size_t second_line = log.find("\r\n") + 2;
  // Each log line holds at most 511 characters before its line end.
  EXPECT_EQ(log.find("\r\n"), 511u);
  EXPECT_EQ(log.size() - second_line, 511u + 2u);
}

TEST_F(Reporting, FirstLogErrorCreatesTheFileWithOneLine) {
  ASSERT_EQ(_LogError("Something failed"), 1);
  const std::string log = Log();
  // "[" + the time padded to 17 characters + "] " + the message + CR LF.
  ASSERT_EQ(log.find("] "), 18u) << log;
  int month = 0, day = 0, year = 0, hour = 0, minute = 0;
  char noon[3] = {};
  ASSERT_EQ(std::sscanf(log.c_str(), "[%d/%d/%d %d:%d %2[AP]M", &month, &day, &year, &hour, &minute, noon), 6) << log;
  EXPECT_TRUE(month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour >= 1 && hour <= 12) << log;
  EXPECT_EQ(log.substr(18), "] Something failed\r\n");
  ASSERT_EQ(_LogError("Again"), 1);
  EXPECT_EQ(LoggedMessages(), (std::vector<std::string>{"Something failed", "Again"}));
}

// Month, day and hour carry no leading zeros, 2005 prints as 5, and seconds are left out. Hour 0
// becomes 12 AM and hour 12 becomes 12 PM. With TZ at UTC, local and universal time agree, so the
// rows hold on a machine in another zone.
TEST_F(Reporting, LogLineTimePaddingTable) {
  setenv("TZ", "UTC", 1);
  struct Case {
    TTime time;
    const char* line;
  } cases[] = {
      {TTime(2026, 1, 5, 9, 3, 0), "[1/5/26 9:03 AM   ] m"},  // 14 characters: three blanks
      {TTime(2026, 12, 15, 9, 3, 7), "[12/15/26 9:03 AM ] m"},
      {TTime(2026, 1, 5, 12, 30, 0), "[1/5/26 12:30 PM  ] m"},
      {TTime(2026, 12, 15, 22, 3, 0), "[12/15/26 10:03 PM] m"},  // 17: none
      {TTime(2005, 3, 4, 0, 5, 0), "[3/4/5 12:05 AM   ] m"},
  };
  for (const Case& c : cases) {
    char line[512];
    FormatErrorLogLine(c.time, "m", line, sizeof line);
    EXPECT_STREQ(line, c.line);
  }
  // Seven characters and the terminator fill the eight bytes, so the line is cut within the time
  // stamp instead of running past the end.
  char tiny[8];
  FormatErrorLogLine(TTime(2026, 1, 5, 9, 3, 0), "message", tiny, sizeof tiny);
  EXPECT_STREQ(tiny, "[1/5/26");
  unsetenv("TZ");
}

TEST_F(Reporting, AppendsAtTheSameMomentAllLand) {
  constexpr int kThreads = 8;
  constexpr int kLines = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kLines; ++i) _LogError(("thread " + std::to_string(t) + " line " + std::to_string(i)).c_str());
    });
  }
  for (std::thread& thread : threads) thread.join();
  const std::vector<std::string> messages = LoggedMessages();
  ASSERT_EQ(messages.size(), static_cast<std::size_t>(kThreads * kLines));
  // Every line arrived whole: each thread's lines are all there, in its order.
  std::vector<int> next(kThreads, 0);
  for (const std::string& message : messages) {
    int thread = -1, line = -1;
    char end = 0;
    // The trailing %c would match anything left after the line number and raise the result to 3,
    // so exactly 2 shows that no other text was mixed in.
    ASSERT_EQ(std::sscanf(message.c_str(), "thread %d line %d%c", &thread, &line, &end), 2) << message;
    ASSERT_TRUE(thread >= 0 && thread < kThreads) << message;
    // The vector next holds the line number due from each thread. Threads may interleave, but a
    // lost, repeated or reordered line within one thread breaks the count.
    EXPECT_EQ(line, next[thread]++) << message;
  }
}

TEST_F(Reporting, AppendTextToFileTable) {
  struct Case {
    const char* data;
    bool line_end;
    const char* after;
  } cases[] = {{"abc", true, "old\r\nabc\r\n"}, {"abc", false, "old\r\nabc"}, {"", true, "old\r\n\r\n"}};
  for (const Case& c : cases) {
    const std::string path = folder_.File("append.txt");
    qvtest::WriteFile(path, "old\r\n");
    EXPECT_EQ(AppendTextToFile(path.c_str(), c.data, std::strlen(c.data), c.line_end), 1);
    EXPECT_EQ(qvtest::ReadFile(path), c.after);
  }
  EXPECT_EQ(AppendLogLine(folder_.File("new.txt").c_str(), "one"), 1);
  EXPECT_EQ(qvtest::ReadFile(folder_.File("new.txt")), "one\r\n");
  EXPECT_EQ(AppendLogLine(folder_.File("no/such/folder.txt").c_str(), "x"), kAppendOpenFailed);
}

TEST_F(Reporting, AnUnwritableLogDropsTheLineAfterTheCallbackHeardIt) {
  RegisterAll();
  // The folder is looked up when the message is logged, so changing the variable after SetUp is
  // enough to make the log impossible to open.
  setenv(platform::kProgramFolderVariable, folder_.File("missing").c_str(), 1);
  VisualHistory("Cannot connect to %s", "ftp.example.org");
  EXPECT_EQ(received.history, std::vector<std::string>{"Cannot connect to ftp.example.org"});
  EXPECT_EQ(_LogError("dropped"), kAppendOpenFailed);
}

TEST_F(Reporting, SuccessLinesWithoutCallbacksWriteNothing) {
  VisualStatus("Sending %s", "x");
  VisualHistory("Sending %s to mailing list(s)", "x");
  VisualProgress(1, 1);
  // The -A option also lists names that begin with a dot, so empty output means that no file was
  // made, not even an empty log.
  EXPECT_EQ(qvtest::RunCommand("ls -A '" + folder_.path() + "'"), "");
}

}  // namespace
