// Shared by the dispatch task tests: an engine folder whose data folder
// holds forums with mailing lists and messages, the settings pointing at an
// SMTP server on 127.0.0.1 port 25 (the tests that connect run in a network
// namespace of their own), and what the task reported.
#pragma once

#include <brontel/content.h>
#include <brontel/setup.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/tasks/dispatch_task.h"
#include "tests/engine_entry/engine_test_support.h"
#include "tests/engine_entry/task_reports.h"
#include "tests/support/mail_servers.h"

namespace qvtest {

struct TestMessage {
  std::string subject = "Hello";
  std::string from = "Anna Lee <anna@example.org>";
  std::string to = "\"Fishing$1$\" <forum@example.org>";
  std::string type = "text/plain";
  std::string body = "A line of text.\r\n";
  // Stored over what FROM gives when not empty.
  std::string from_name;
  std::string from_address;
};

class DispatchTest : public ::testing::Test {
 protected:
  DispatchTest() {
    data_ = scratch_.File("data") + "/";
    RunCommand("mkdir -p '" + data_ + "'");
    TSetup* setup = folder_.setup();
    setup->String("Data Directory", data_.c_str());
    setup->String("SMTP Server", "127.0.0.1");
    setup->String("BBS Name", "Fishing Club");
  }

  // A new forum with these subscribers, in this order, and room for many
  // messages.
  void MakeForum(const std::string& name, const std::vector<std::string>& subscribers) {
    TForum* forum = _CreateForum(name.c_str(), data_.c_str());
    ASSERT_NE(forum, nullptr);
    forum->Number("Max Message Count", 1000);
    for (const std::string& address : subscribers) {
      EXPECT_EQ(_AddMailingList(address.c_str(), "", forum), 1);
    }
    _CloseForum(forum);
  }

  // Appends a message to the forum; its index.
  uint32_t AddMessage(const std::string& forum_name, const TestMessage& message) {
    TMail* item = _OpenMessage(0, nullptr);
    EXPECT_NE(item, nullptr);
    item->String("SUBJECT", message.subject.c_str());
    item->String("FROM", message.from.c_str());
    if (!message.from_name.empty()) item->String("From Name", message.from_name.c_str());
    if (!message.from_address.empty()) item->String("From Email Address", message.from_address.c_str());
    item->String("TO", message.to.c_str());
    item->String("Document Type", message.type.c_str());
    item->Write(message.body.data(), static_cast<int32_t>(message.body.size()));
    TForum* forum = _OpenForum(forum_name.c_str(), data_.c_str());
    EXPECT_NE(forum, nullptr);
    const uint32_t index = _InsertMessage(item, forum);
    EXPECT_NE(index, 0u);
    _CloseMessage(item);
    _CloseForum(forum);
    return index;
  }

  // The "Sent to mailing list" number of each message of the forum, in
  // index order.
  std::vector<int32_t> Marks(const std::string& forum_name) {
    std::vector<int32_t> marks;
    TForum* forum = _OpenForum(forum_name.c_str(), data_.c_str());
    EXPECT_NE(forum, nullptr);
    if (forum == nullptr) return marks;
    TMailSearcher* search = _StartMessageSearch(forum);
    for (TMessageSearchRecord found = _FindFirstMessage(search); found.subject != nullptr;
         found = _FindNextMessage(search)) {
      TMail* item = _OpenMessage(static_cast<uint32_t>(found.index), forum);
      marks.push_back(item != nullptr ? item->Number("Sent to mailing list") : -1);
      _CloseMessage(item);
    }
    _EndMessageSearch(search);
    _CloseForum(forum);
    return marks;
  }

  // One run that the change test lets through (as after new mail); its
  // result.
  int32_t Dispatch() {
    folder_.state()->Time("Last Mailing List Scan Time", TTime(1990, 1, 1, 0, 0, 0));
    TDispatchTask task(folder_.setup(), folder_.state());
    return task.Run();
  }

  // The servers on port 25; null (the test failing) when one did not come
  // up.
  static std::unique_ptr<SmtpRecorder> StartRecorder(SmtpRecorderOptions options = {}) {
    options.port = 25;
    std::string error;
    auto server = SmtpRecorder::Start(options, &error);
    EXPECT_NE(server, nullptr) << error;
    return server;
  }
  static std::unique_ptr<SmtpSink> StartSink(const std::vector<std::string>& options) {
    std::string error;
    auto server = SmtpSink::Start(options, &error, 25);
    EXPECT_NE(server, nullptr) << error;
    return server;
  }
  // The recorder's command lines that begin with prefix.
  static std::vector<std::string> Sent(const SmtpRecorder& server, const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& line : server.Commands()) {
      if (line.rfind(prefix, 0) == 0) found.push_back(line);
    }
    return found;
  }

  TempDir scratch_;
  EngineFolder folder_;
  std::string data_;  // ends in "/"
  TaskHistory history_;
};

}  // namespace qvtest
