// The delivery task against pyftpdlib and vsftpd on port 21.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <tuple>

#include "engine/task_factory.h"
#include "tests/engine_file_task/file_task_support.h"
#include "tests/store_text/zone_guard.h"

namespace {

using qvtest::DeliveryTest;
using qvtest::FtpServer;
using qvtest::ReadFile;

// Runs the delivery task on a local site folder and checks what reaches the FTP server. A typical
// test starts a server, writes site files, calls Deliver and then looks at the folder difference,
// the commands received, the history lines and the table file of sent files. Each Deliver makes a
// new task, so what one run knows of an earlier one comes from the table file, the settings and
// the state store. Command counts add up over a test's runs. GoogleTest skips the tests whose
// names begin with DISABLED_ unless told to run them as well.
TEST(FileTaskRegistration, TheFactoryMakesItForFileDelivery) {
  qvtest::EngineFolder folder;
  TTask* task = CreateTaskByName(RegisteredTasks(), "File Delivery", folder.setup(), folder.state());
  // A null task fails this check too, since dynamic_cast of null gives null.
  EXPECT_NE(dynamic_cast<TFileTask*>(task), nullptr);
  delete task;
}

// Server kind, passive data connections, indirect transfer.
using Mode = std::tuple<FtpServer::Kind, bool, bool>;

class FileTaskMirror : public DeliveryTest, public ::testing::WithParamInterface<Mode> {};

TEST_P(FileTaskMirror, DISABLED_MirrorsTheSiteAndThenSendsOnlyWhatChanged) {
  const auto [kind, passive, indirect] = GetParam();
  StartServer(kind);
  folder_.setup()->Number("Passive FTP Data Mode", passive ? 1 : 0);
  folder_.setup()->Number("Indirect FTP transfer", indirect ? 1 : 0);
  WriteSiteFile("index.htm", "<p>home</p>");
  WriteSiteFile("old.htm", "to be deleted");
  WriteSiteFile("empty.htm", "");
  WriteSiteFile("pics/logo.gif", qvtest::BinaryBytes(70000));
  WriteSiteFile("pics/deep/note.txt", "deep");

  ASSERT_EQ(Deliver(), 1) << history_.Joined();
  EXPECT_EQ(Differences(), "");
  // One upload for each file written above, the empty one included.
  EXPECT_EQ(Sent("STOR").size(), 5u);
  if (indirect) {
    // An indirect transfer uploads under a temporary name and then renames, so all five uploads
    // name TEMP.FTP and five RNTO commands follow.
    EXPECT_EQ(Sent("STOR TEMP.FTP").size(), 5u);
    EXPECT_EQ(Sent("RNTO").size(), 5u);
  }

  // Deliver moves the update time to 2099 again, so this run gets past the time check; it stays
  // silent because it finds no changed file.
  const size_t before = server_->Commands().size();
  ASSERT_EQ(Deliver(), 1) << history_.Joined();
  EXPECT_EQ(server_->Commands().size(), before) << "nothing changed: not even a log-on";

  WriteSiteFile("index.htm", "<p>home, changed</p>");
  ASSERT_EQ(std::remove((site_ + "/old.htm").c_str()), 0);
  ASSERT_EQ(Deliver(), 1) << history_.Joined();
  EXPECT_EQ(Differences(), "");
  // Five uploads from the first run and one for index.htm; an unchanged file sent again would make
  // it more than six.
  EXPECT_EQ(Sent("STOR").size(), 6u);
  EXPECT_EQ(Sent("DELE old.htm").size(), 1u);
  if (indirect) {
    EXPECT_EQ(Sent("STOR TEMP.FTP").size(), 6u);
    EXPECT_EQ(Sent("RNFR TEMP.FTP").size(), 6u);
    EXPECT_TRUE(history_.Has("Updated index.htm successfully")) << history_.Joined();
  }
}

// Four of the eight combinations: each server meets both data modes and both transfer ways once.
INSTANTIATE_TEST_SUITE_P(Servers, FileTaskMirror,
                         ::testing::Values(Mode{FtpServer::kPyftpdlib, true, false},
                                           Mode{FtpServer::kPyftpdlib, false, true},
                                           Mode{FtpServer::kVsftpd, true, true},
                                           Mode{FtpServer::kVsftpd, false, false}));

TEST_F(DeliveryTest, DISABLED_AnUnconfirmedUploadIsNotRecordedAndGoesAgainNextTime) {
  qvtest::FtpServerOptions options;
  // The server takes the data and then answers 552, so the upload fails only at its final reply.
  options.after_data = {{"STOR", 552}};
  StartServer(FtpServer::kPyftpdlib, options);
  WriteSiteFile("index.htm", "<p>home</p>");
  EXPECT_EQ(Deliver(), 1);
  EXPECT_TRUE(history_.Has("Cannot transfer index.htm (Remote) completely")) << history_.Joined();
  // A record here would make the next run take the file as delivered and skip it.
  EXPECT_EQ(ReadFile(TableFile()).find("index.htm"), std::string::npos) << ReadFile(TableFile());
  EXPECT_EQ(Deliver(), 1);
  EXPECT_EQ(Sent("STOR index.htm").size(), 2u);
}

TEST_F(DeliveryTest, DISABLED_AChangeOnlyInASubfolderIsDelivered) {
  StartServer(FtpServer::kPyftpdlib);
  WriteSiteFile("index.htm", "<p>home</p>");
  WriteSiteFile("sub/page.htm", "one");
  ASSERT_EQ(Deliver(), 1);
  // The size goes from 3 to 11 bytes, so the change does not hang on the file time alone. The top
  // folder's own file stays as it was, and the task must still look below it.
  WriteSiteFile("sub/page.htm", "two, longer");
  ASSERT_EQ(Deliver(), 1);
  EXPECT_EQ(Differences(), "");
  // One upload in each run. The command carries the bare name, without "sub/".
  EXPECT_EQ(Sent("STOR page.htm").size(), 2u);
}

TEST_F(DeliveryTest, DISABLED_NamesAreLoweredUnlessTheyAreLongAndUnsafeNamesStayLocal) {
  StartServer(FtpServer::kPyftpdlib);
  WriteSiteFile("INDEX.HTM", "home");
  WriteSiteFile("Long Name.html", "long");
  WriteSiteFile("a=b.htm", "unsafe");
  WriteSiteFile("..\\up.htm", "unsafe");
  ASSERT_EQ(Deliver(), 1);
  EXPECT_EQ(ReadFile(RemoteSite() + "/index.htm"), "home");
  EXPECT_EQ(ReadFile(RemoteSite() + "/Long Name.html"), "long");
  // Two of the four files are sent; the name with "=" and the one with a backslash stay local.
  EXPECT_EQ(Sent("STOR").size(), 2u);
  EXPECT_TRUE(history_.Has("a=b.htm: its name cannot be kept")) << history_.Joined();
  const std::string table = ReadFile(TableFile());
  // A table entry starts with name=size, here 4 for the bytes of "home". A name that itself holds
  // "=" would blur where the name ends.
  EXPECT_NE(table.find("index.htm=4,"), std::string::npos) << table;
  EXPECT_EQ(table.find("a=b"), std::string::npos) << table;
}

TEST_F(DeliveryTest, DISABLED_AFailedLogOnStoresNoTimeAndAnEmptyLocalDirectoryIsRefused) {
  StartServer(FtpServer::kPyftpdlib);
  WriteSiteFile("index.htm", "home");
  folder_.setup()->String("FTP Password", "wrong");
  EXPECT_EQ(Deliver(), 0);
  EXPECT_TRUE(history_.Has("Cannot log onto 127.0.0.1")) << history_.Joined();
  EXPECT_EQ(folder_.StateValue("Last Site Transfer Time"), "<missing>");

  // The password is still wrong, so a result of 0 alone would not tell the two refusals apart; the
  // history line does.
  folder_.setup()->String("Local Directory", "");
  EXPECT_EQ(Deliver(), 0);
  EXPECT_TRUE(history_.Has("no local directory")) << history_.Joined();
  EXPECT_TRUE(Sent("STOR").empty());
}

// Replaces path by a Unix socket, which no one (root included) can open as a
// file; the socket's descriptor, to be closed by the caller.
int ReplaceByUnopenableEntry(const std::string& path) {
  // bind fails when the path already exists, so the file has to go first.
  std::remove(path.c_str());
  const int socket_descriptor = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The structure starts zeroed and the copy stops one byte short, so the path stays
  // zero-terminated.
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  EXPECT_EQ(bind(socket_descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
  return socket_descriptor;
}

TEST_F(DeliveryTest, DISABLED_ALocalFileThatCannotBeOpenedLeavesTheRemoteFileAlone) {
  StartServer(FtpServer::kPyftpdlib);
  WriteSiteFile("index.htm", "<p>home</p>");
  WriteSiteFile("news.htm", "<p>news</p>");
  ASSERT_EQ(Deliver(), 1) << history_.Joined();
  const std::string table = ReadFile(TableFile());

  const int unopenable = ReplaceByUnopenableEntry(site_ + "/news.htm");
  EXPECT_EQ(Deliver(), 1);
  // Closing the descriptor leaves the socket's entry in the folder.
  close(unopenable);
  EXPECT_TRUE(history_.Has("Cannot open news.htm (Local)")) << history_.Joined();
  EXPECT_EQ(Sent("STOR news.htm").size(), 1u) << "the live remote file was not opened for writing";
  EXPECT_EQ(ReadFile(RemoteSite() + "/news.htm"), "<p>news</p>");
  // The whole table is unchanged, so news.htm keeps the record of its last good delivery.
  EXPECT_EQ(ReadFile(TableFile()), table);
}

// Stops the task it is given when the status line reports the transfer of
// one named file, before any of its bytes are sent.
class StopAtTransfer {
 public:
  // The callback is a plain function that gets only the text, so the task and the awaited line are
  // held in statics, set before it is registered. One object at a time can therefore be in use.
  StopAtTransfer(TFileTask* task, std::string name) {
    task_ = task;
    line_ = "Transfering " + std::move(name);
    _SetVisualFunctions("STATUS", reinterpret_cast<TVisualFunction>(&Watch));
  }
  ~StopAtTransfer() { _SetVisualFunctions("STATUS", nullptr); }

 private:
  static void Watch(const char* text) {
    // The whole line must match, so the prefix has to be spelled exactly as the task reports it.
    if (line_ == text) task_->Interrupt();
  }
  static inline TFileTask* task_ = nullptr;
  static inline std::string line_;
};

class FileTaskInterrupt : public DeliveryTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FileTaskInterrupt, DISABLED_AStoppedUploadIsNotRecordedAndTheRestWaitsForTheNextRun) {
  const bool indirect = GetParam();
  StartServer(FtpServer::kPyftpdlib);
  folder_.setup()->Number("Indirect FTP transfer", indirect ? 1 : 0);
  WriteSiteFile("a.htm", "first");
  WriteSiteFile("b.htm", "second");
  ASSERT_EQ(Deliver(), 1) << history_.Joined();
  WriteSiteFile("a.htm", "first, changed");
  WriteSiteFile("b.htm", "second, changed");
  WriteSiteFile("c.htm", "third");
  // Two uploads so far, a.htm and b.htm from the first run.
  const size_t stores_before = Sent("STOR").size();

  // Deliver keeps its task to itself, and this run needs a pointer to it, so the update time is
  // set by hand as Deliver would.
  folder_.state()->Time("Last Site Update Time", TTime(2099, 1, 1, 0, 0, 0));
  // The first run stored its own time; a fixed old one lets this run start and shows afterwards
  // whether it was overwritten.
  folder_.state()->Time("Last Site Transfer Time", TTime(1990, 1, 1, 0, 0, 0));
  const std::string transfer_time = folder_.StateValue("Last Site Transfer Time");
  {
    TFileTask task(folder_.setup(), folder_.state());
    // New files go first: c.htm is sent, then a.htm is stopped.
    StopAtTransfer stop(&task, "a.htm");
    // The watcher was made after the task and so goes first, clearing the callback while the task
    // still exists.
    EXPECT_EQ(task.Run(), 0);
  }
  EXPECT_TRUE(history_.Has("Cannot transfer a.htm (Remote) completely")) << history_.Joined();
  EXPECT_EQ(Sent("STOR").size(), stores_before + 2) << "b.htm waits for the next run";
  const std::string table = ReadFile(TableFile());
  EXPECT_NE(table.find("c.htm=5,"), std::string::npos) << table;
  // 5 is the size of "first"; the changed text has 14 bytes, so a record of the stopped upload
  // would show.
  EXPECT_NE(table.find("a.htm=5,"), std::string::npos) << "a.htm keeps its old record\n" << table;
  EXPECT_NE(table.find("b.htm=6,"), std::string::npos) << table;
  EXPECT_EQ(folder_.StateValue("Last Site Transfer Time"), transfer_time) << "a stopped run stores no time";
  // Checked only indirectly, because a direct upload writes to the live file itself.
  if (indirect) EXPECT_EQ(ReadFile(RemoteSite() + "/a.htm"), "first") << "the live file is untouched";

  ASSERT_EQ(Deliver(), 1) << history_.Joined();
  EXPECT_EQ(Differences(), "");
}

INSTANTIATE_TEST_SUITE_P(DirectAndIndirect, FileTaskInterrupt, ::testing::Bool());

TEST_F(DeliveryTest, DISABLED_IndirectlyAFailedEraseOfTheOldFileStillRenames) {
  qvtest::FtpServerOptions options;
  // Each DELE is refused with 550, so the rename has to replace a file that is still there.
  options.refusals = {{"DELE", 550}};
  StartServer(FtpServer::kPyftpdlib, options);
  folder_.setup()->Number("Indirect FTP transfer", 1);
  WriteSiteFile("index.htm", "<p>home</p>");
  ASSERT_EQ(Deliver(), 1) << history_.Joined();
  WriteSiteFile("index.htm", "<p>home, changed</p>");
  ASSERT_EQ(Deliver(), 1) << history_.Joined();
  EXPECT_TRUE(history_.Has("Cannot erase index.htm (Remote)")) << history_.Joined();
  EXPECT_EQ(Sent("RNTO index.htm").size(), 2u);
  EXPECT_TRUE(history_.Has("Updated index.htm successfully")) << history_.Joined();
  EXPECT_EQ(Differences(), "");
}

// "Last Site Transfer Time" is compared with universal times, so it is
// stored as one, whatever the zone.
TEST_F(DeliveryTest, TheTransferTimeIsUniversal) {
  // This zone is four or five hours behind universal time, so a local time stored by mistake would
  // miss the one-second margins below by hours.
  ZoneGuard zone("EST5EDT,M3.2.0,M11.1.0");
  const std::string site = scratch_.File("empty-site");
  qvtest::RunCommand("mkdir -p '" + site + "'");
  folder_.setup()->String("FTP Server", "127.0.0.1");
  folder_.setup()->String("Local Directory", (site + "/").c_str());
  const int32_t before = static_cast<int32_t>(std::time(nullptr));
  // No server is started here, so the run can succeed only if the empty folder causes no log-on.
  ASSERT_EQ(Deliver(), 1) << "nothing to send: no log-on, and the time is stored";
  const int32_t stored = static_cast<int32_t>(folder_.state()->Number("Last Site Transfer Time"));
  EXPECT_GE(stored, before - 1);
  EXPECT_LE(stored, static_cast<int32_t>(std::time(nullptr)) + 1);
}

TEST_F(DeliveryTest, NoServerAndNothingChangedMeanNothingToDo) {
  TFileTask without_server(folder_.setup(), folder_.state());
  EXPECT_EQ(without_server.Run(), 1);
  EXPECT_EQ(folder_.state()->Number("Last line executed"), 84u);

  folder_.setup()->String("FTP Server", "127.0.0.1");
  // An update older than the last transfer means nothing is due. Deliver would overwrite this time
  // with 2099, so the task is run directly.
  folder_.state()->Time("Last Site Update Time", TTime(1990, 1, 1, 0, 0, 0));
  folder_.state()->Time("Last Site Transfer Time", TTime(2099, 1, 1, 0, 0, 0));
  TFileTask up_to_date(folder_.setup(), folder_.state());
  EXPECT_EQ(up_to_date.Run(), 1);
  EXPECT_EQ(folder_.state()->Number("Last line executed"), 84u);
}

}  // namespace
