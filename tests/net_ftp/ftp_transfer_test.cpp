// Whole sessions against both real servers, in passive and in active mode:
// folders, upload, rename, listing, file information, delete and download,
// with the server's files compared byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <tuple>

#include "engine/net/ftp_searcher.h"
#include "tests/net_ftp/ftp_test_support.h"
#include "tests/support/temp_dir.h"

namespace {

using qvtest::FtpServer;

class FtpSession : public ::testing::TestWithParam<std::tuple<FtpServer::Kind, bool>> {
 protected:
  void SetUp() override {
    server_ = qvtest::StartServer(std::get<0>(GetParam()));
    ASSERT_NE(server_, nullptr);
    ASSERT_EQ(qvtest::LogOn(client_, *server_, std::get<1>(GetParam())), 1) << history_.Joined();
    ASSERT_EQ(client_.SetType("I"), 1);
    site_ = (server_->WritableRemote() == "/" ? "" : server_->WritableRemote()) + "/site";
  }
  void TearDown() override { client_.Disconnect(); }

  std::string Local(const std::string& name) const { return server_->WritableLocal() + "/site/" + name; }

  qvtest::HistoryLines history_;
  std::unique_ptr<FtpServer> server_;
  TFTP client_;
  std::string site_;
};

TEST_P(FtpSession, UploadsRenamesListsDeletesAndDownloads) {
  const std::string page = "<html>\r\n<body>Hello\r\n</body>\n</html>\r\n";
  const std::string picture = qvtest::BinaryBytes(300000);
  ASSERT_EQ(client_.MakeDirectory((site_ + "/").c_str()), 1) << history_.Joined();
  ASSERT_EQ(client_.ChangeDirectory(site_.c_str()), 1) << history_.Joined();
  TFindData none;
  EXPECT_EQ(client_.FindFirstFileA("*.*", &none, true), TFTP::kInvalidFindHandle) << history_.Joined();
  ASSERT_EQ(qvtest::Upload(client_, site_ + "/index.htm", page), 1) << history_.Joined();
  ASSERT_EQ(qvtest::Upload(client_, site_ + "/pic.bin", picture, 65536), 1) << history_.Joined();
  ASSERT_EQ(qvtest::Upload(client_, site_ + "/empty.txt", ""), 1) << history_.Joined();
  EXPECT_EQ(qvtest::ReadFile(Local("index.htm")), page);
  EXPECT_EQ(qvtest::ReadFile(Local("pic.bin")), picture);
  EXPECT_TRUE(std::filesystem::exists(Local("empty.txt")));

  // The opens changed into the site folder: names alone from here on.
  ASSERT_EQ(client_.RenameResource("pic.bin", "photo.bin"), 1) << history_.Joined();
  EXPECT_FALSE(std::filesystem::exists(Local("pic.bin")));
  EXPECT_EQ(qvtest::ReadFile(Local("photo.bin")), picture);

  ASSERT_EQ(client_.GetDirectoryList(true), 1) << history_.Joined();
  std::set<std::string> names;
  TFTPSearcher searcher(&client_, "*.*", true);
  for (bool found = searcher.GetFirst(); found; found = searcher.GetNext()) {
    names.insert(searcher.Data().file_name);
    EXPECT_EQ(searcher.Data().attributes, 0x80u) << searcher.Data().file_name;
    if (std::string(searcher.Data().file_name) == "photo.bin") EXPECT_EQ(searcher.Data().size_low, picture.size());
  }
  EXPECT_EQ(names, (std::set<std::string>{"index.htm", "photo.bin", "empty.txt"}));
  EXPECT_EQ(searcher.ListCached(), 1);

  // Answered from the list, without a command.
  const std::size_t commands = server_->Commands().size();
  ASSERT_EQ(client_.GetFileInfo("index.htm"), 1);
  EXPECT_EQ(client_.GetSize(), page.size());
  EXPECT_EQ(server_->Commands().size(), commands);

  ASSERT_EQ(client_.DeleteResource("empty.txt"), 1) << history_.Joined();
  EXPECT_FALSE(std::filesystem::exists(Local("empty.txt")));
  // Again: the server refuses with 55x, and the listing shows it is gone.
  EXPECT_EQ(client_.DeleteResource("empty.txt"), 1);
  EXPECT_EQ(client_.DeleteResource((site_ + "/empty.txt").c_str()), 1);

  // The listing ran in text mode; the download after it is binary again.
  std::string got;
  ASSERT_EQ(qvtest::Download(client_, site_ + "/photo.bin", &got), 1) << history_.Joined();
  EXPECT_EQ(got, picture);
  ASSERT_EQ(qvtest::Download(client_, site_ + "/index.htm", &got), 1) << history_.Joined();
  EXPECT_EQ(got, page);
  // The only failure replies are those of the two repeated deletes.
  EXPECT_EQ(history_.Lines().size(), 2u) << history_.Joined();
}

TEST_P(FtpSession, ReadsOneFilesTimeAndSizeFromItsListing) {
  ASSERT_EQ(client_.MakeDirectory(site_.c_str()), 1);
  ASSERT_EQ(qvtest::Upload(client_, site_ + "/data.bin", std::string(12345, 'x')), 1) << history_.Joined();
  ASSERT_EQ(client_.GetFileInfo((site_ + "/data.bin").c_str()), 1) << history_.Joined();
  EXPECT_EQ(client_.GetSize(), 12345u);
  TTime now;
  now.SetNow();
  // Listings give minutes: the file is from within the last few minutes.
  const int64_t age = static_cast<int64_t>(now.Ticks()) - static_cast<int64_t>(client_.GetTime()->Ticks());
  EXPECT_LT(std::abs(age), int64_t{5} * 60 * 10000000) << "ticks off: " << age;

  EXPECT_EQ(client_.GetFileInfo((site_ + "/missing.bin").c_str()), 0);
  // A copy newer than the file's listed time is not fetched; an old one is.
  // The listing gives no seconds (they come from the present), so "newer"
  // is a minute ahead.
  const TTime newer = now + TTime::FromTicks(uint64_t{60} * 10000000);
  EXPECT_EQ(client_.OpenResourceIfNewer((site_ + "/data.bin").c_str(), TProtocol::kModeRead, newer), 0);
  ASSERT_EQ(client_.OpenResourceIfNewer((site_ + "/data.bin").c_str(), TProtocol::kModeRead, TTime(2001, 1, 1, 0, 0, 0)), 1);
  char block[4096];
  std::size_t received = 0;
  for (int32_t count; (count = client_.Read(block, sizeof block)) > 0;) received += static_cast<std::size_t>(count);
  EXPECT_EQ(received, 12345u);
  EXPECT_EQ(client_.Close(), 1);
}

INSTANTIATE_TEST_SUITE_P(Servers, FtpSession,
                         ::testing::Combine(::testing::Values(FtpServer::kPyftpdlib, FtpServer::kVsftpd),
                                            ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) == FtpServer::kVsftpd ? "vsftpd" : "pyftpdlib") +
                                  (std::get<1>(info.param) ? "_passive" : "_active");
                         });

}  // namespace
