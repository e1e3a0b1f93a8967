// Shared by the delivery task tests: an engine folder with a site folder, an
// FTP server on port 21 (the tests run in a network namespace of their own)
// and the history lines the task reported.
#pragma once

#include <brontel/setup.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/tasks/file_task.h"
#include "tests/engine_entry/engine_test_support.h"
#include "tests/engine_entry/task_reports.h"
#include "tests/net_ftp/ftp_test_support.h"

namespace qvtest {

// One delivery set-up: a server on port 21, the settings pointing at it and
// a site folder under the program folder.
class DeliveryTest : public ::testing::Test {
 protected:
  void StartServer(FtpServer::Kind kind, const FtpServerOptions& given = {}) {
    FtpServerOptions options = given;
    options.port = 21;
    server_ = qvtest::StartServer(kind, options);
    ASSERT_NE(server_, nullptr);
    site_ = scratch_.File("site");
    RunCommand("mkdir -p '" + site_ + "'");
    TSetup* setup = folder_.setup();
    setup->String("FTP Server", "127.0.0.1");
    setup->String("FTP Account", server_->user() ? server_->user() : "anonymous");
    setup->String("FTP Password", server_->password() ? server_->password() : "guest@example.com");
    setup->String("Local Directory", (site_ + "/").c_str());
    setup->String("Program Directory", (scratch_.path() + "/").c_str());
    setup->String("Remote Directory", (server_->WritableRemote() + "/www/").c_str());
  }

  // Runs one delivery that the transfer test lets through; its result.
  int32_t Deliver() {
    folder_.state()->Time("Last Site Update Time", TTime(2099, 1, 1, 0, 0, 0));
    TFileTask task(folder_.setup(), folder_.state());
    return task.Run();
  }

  void WriteSiteFile(const std::string& name, const std::string& bytes) {
    const std::string path = site_ + "/" + name;
    RunCommand("mkdir -p \"$(dirname '" + path + "')\"");
    WriteFile(path, bytes);
  }
  // The server's copy of the site.
  std::string RemoteSite() const { return server_->WritableLocal() + "/www"; }
  // What diff -r says between the site folder and the server's copy; empty
  // when they are equal.
  std::string Differences() const {
    return RunCommand("diff -r '" + site_ + "' '" + RemoteSite() + "' 2>&1");
  }
  // The commands the server has received so far that begin with prefix.
  std::vector<std::string> Sent(const std::string& prefix) const {
    server_->WaitForCommands(server_->Commands().size());
    return CommandsStartingWith(*server_, prefix);
  }
  std::string TableFile() const { return scratch_.File("127.0.0.1.fat"); }

  TempDir scratch_;
  EngineFolder folder_;
  std::unique_ptr<FtpServer> server_;
  std::string site_;
  TaskHistory history_;
};

}  // namespace qvtest
