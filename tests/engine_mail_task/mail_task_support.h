// Shared by the mail retrieval tests: an engine folder with a data folder
// holding a forum, a resource list and a survey question, a site folder,
// Dovecot with seed mails made by Python's email package
// (tests/engine_mail_task/seed_mail.py), and readers of what the task
// stored, through the library's exported content functions.
#pragma once

#include <brontel/content.h>
#include <brontel/setup.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/html/tags/tag_engine.h"
#include "engine/html/tags/tag_processor.h"
#include "engine/html/tags/tag_vocabulary.h"
#include "engine/tasks/mail_task.h"
#include "tests/engine_entry/engine_test_support.h"
#include "tests/engine_entry/task_reports.h"
#include "tests/support/mail_servers.h"
#include "tests/tag_support/probe_tags.h"

namespace qvtest {

inline constexpr char kForum[] = "General talk";
inline constexpr char kLinks[] = "Good links";
inline constexpr char kQuestion[] = "Favourite colour";

// A message of the forum as the exported functions give it.
struct StoredMessage {
  std::string subject;
  int32_t link_id = 0;
  std::string from;
  std::string body;
  std::string document_type;
};

class MailTaskTest : public ::testing::Test {
 protected:
  MailTaskTest() { MakeSite(); }

  // Dovecot on port (110, the task's own, inside the test's network
  // namespace, or a free one behind a proxy); the settings point at port
  // 110 of 127.0.0.1.
  void StartDovecot(uint16_t port = 110) {
    std::string error;
    pop3_ = DovecotPop3::Start({.port = port}, &error);
    ASSERT_NE(pop3_, nullptr) << error;
    TSetup* setup = folder_->setup();
    setup->String("POP3 Server", "127.0.0.1");
    setup->String("POP3 Account", pop3_->user());
    setup->String("POP3 Password", pop3_->password());
  }

  // The reply link of the forum's message subject as a generated page
  // writes it: $MESSAGE_REPLY$ of the page generator's vocabulary, the
  // routing tag as its recipient's display name.
  std::string GeneratedReplyLink(const std::string& subject) {
    TagEngineReset();
    SetTagSettings(folder_->setup());
    TTagProcessor processor;
    const std::string back_page = "index.htm";
    RegisterTags(processor, *folder_->setup(), {}, &back_page);
    const std::string link = tagtest::Generate(processor, std::string("$") + kForum + "." + subject + ".MESSAGE_REPLY$");
    TagEngineReset();
    SetTagSettings(nullptr);
    return link;
  }

  // Puts the named seed mails (seed_mail.py) into the mailbox, in order;
  // the "reply" seed answers through reply_link (entities and all, as the
  // page holds it).
  void Deliver(const std::vector<std::string>& names, const std::string& reply_link = "") {
    TempDir made;
    std::string command = "/usr/bin/python3 '" QV_SOURCE_DIR "/tests/engine_mail_task/seed_mail.py' '" + made.path() +
                          "' community@127.0.0.1 '" + reply_link + "'";
    for (const std::string& name : names) command += " '" + name + "'";
    int exit_code = 0;
    RunCommand(command, &exit_code);
    ASSERT_EQ(exit_code, 0) << command;
    for (std::string name : names) {
      const size_t colon = name.find(':');
      if (colon != std::string::npos) name[colon] = '_';
      const std::string message = ReadFile(made.File(name + ".eml"));
      ASSERT_FALSE(message.empty()) << name;
      pop3_->Deliver(message);
    }
  }

  int32_t RunTask() {
    TMailTask task(folder_->setup(), folder_->state());
    return task.Run();
  }

  // The subjects of the messages left in the mailbox, in order.
  std::vector<std::string> MailboxSubjects() const {
    std::vector<std::string> subjects;
    for (const std::string& message : pop3_->Mailbox()) {
      const size_t start = message.find("\nSubject: ");
      const size_t end = start == std::string::npos ? start : message.find('\r', start);
      subjects.push_back(start == std::string::npos ? "" : message.substr(start + 10, end - start - 10));
    }
    return subjects;
  }

  std::vector<StoredMessage> ForumMessages() const {
    std::vector<StoredMessage> messages;
    TForum* forum = _OpenForum(kForum, DataFolder().c_str());
    EXPECT_NE(forum, nullptr) << "the forum opens";
    if (forum == nullptr) return messages;
    TMailSearcher* search = _StartMessageSearch(forum);
    for (TMessageSearchRecord found = _FindFirstMessage(search); found.subject != nullptr;
         found = _FindNextMessage(search)) {
      StoredMessage message;
      message.subject = found.subject;
      message.link_id = found.link_id;
      TMail* item = _OpenMessage(static_cast<uint32_t>(found.index), forum);
      if (item != nullptr) {
        message.from = item->String("FROM");
        message.document_type = item->String("Document Type");
        message.body.resize(static_cast<size_t>(item->ContentSize()));
        item->Seek(0);
        if (!message.body.empty()) item->Read(message.body.data(), static_cast<int32_t>(message.body.size()));
      }
      _CloseMessage(item);
      messages.push_back(message);
    }
    _EndMessageSearch(search);
    _CloseForum(forum);
    return messages;
  }

  std::vector<std::string> ForumSubjects() const {
    std::vector<std::string> subjects;
    for (const StoredMessage& message : ForumMessages()) subjects.push_back(message.subject);
    return subjects;
  }

  std::vector<std::string> MailingList() const {
    std::vector<std::string> addresses;
    TForum* forum = _OpenForum(kForum, DataFolder().c_str());
    if (forum == nullptr) return {"<the forum does not open>"};
    TListItemSearcher* search = _StartMailingListSearch(forum);
    for (TMailingListRecord found = _FindFirstMailingList(search); found.address != nullptr;
         found = _FindNextMailingList(search)) {
      addresses.emplace_back(found.address);
    }
    _EndMailingListSearch(search);
    _CloseForum(forum);
    return addresses;
  }

  // The votes of each answer ("answer=count"), then "total=count".
  std::vector<std::string> Votes() const {
    std::vector<std::string> votes;
    TSurveyQuestion* question = _OpenSurveyQuestion(kQuestion, DataFolder().c_str());
    if (question == nullptr) return {"<the question does not open>"};
    for (const char* answer : {"Dark blue", "Red"}) {
      TMail* item = _OpenAnswerByName(answer, question);
      votes.push_back(std::string(answer) + "=" + std::to_string(item != nullptr ? item->Number("Vote Count") : -1));
      _CloseAnswer(item);
    }
    votes.push_back("total=" + std::to_string(question->Number("Total Vote Count")));
    _CloseSurveyQuestion(question);
    return votes;
  }

  // The links of the resource list: "name|address|size".
  std::vector<std::string> Links() const {
    std::vector<std::string> links;
    TLinkList* list = _OpenLinkList(kLinks, DataFolder().c_str());
    if (list == nullptr) return {"<the list does not open>"};
    TMailSearcher* search = _StartLinkSearch(list);
    for (TItemSearchRecord found = _FindFirstLink(search); found.subject != nullptr; found = _FindNextLink(search)) {
      TMail* item = _OpenLink(static_cast<uint32_t>(found.index), list);
      links.push_back(std::string(found.subject) + "|" + (item ? item->String("Address") : "?") + "|" +
                      std::to_string(item ? item->Number("Size") : -1));
      _CloseLink(item);
    }
    _EndLinkSearch(search);
    _CloseLinkList(list);
    return links;
  }

  std::string DataFolder() const { return scratch_.File("data/"); }
  std::string SiteFolder() const { return scratch_.File("site/"); }

  // Starts afresh: new stores, and a new data and site folder.
  void ResetFolders() {
    folder_.reset();  // its end clears the program folder variable the new one sets
    folder_ = std::make_unique<EngineFolder>();
    RunCommand("rm -rf '" + DataFolder() + "' '" + SiteFolder() + "'");
    MakeSite();
    if (pop3_ != nullptr) {
      TSetup* setup = folder_->setup();
      setup->String("POP3 Server", "127.0.0.1");
      setup->String("POP3 Account", pop3_->user());
      setup->String("POP3 Password", pop3_->password());
    }
  }

  TempDir scratch_;
  std::unique_ptr<EngineFolder> folder_ = std::make_unique<EngineFolder>();
  std::unique_ptr<DovecotPop3> pop3_;
  TaskHistory history_;

 private:
  static void TagEngineReset() {
    ResetMessageContext();
    ResetObjectContext();
    ResetTagEngine();
  }

  // The data folder with the forum (one subscriber, una@example.org), the
  // resource list and the question with two answers; the site folder; the
  // settings that name them.
  void MakeSite() {
    RunCommand("mkdir -p '" + DataFolder() + "' '" + SiteFolder() + "'");
    TSetup* setup = folder_->setup();
    setup->String("Data Directory", DataFolder().c_str());
    setup->String("Local Directory", SiteFolder().c_str());
    setup->Number("Allow attachment - forum", 1);
    TForum* forum = _CreateForum(kForum, DataFolder().c_str());
    ASSERT_NE(forum, nullptr);
    _AddMailingList("una@example.org", "", forum);
    _CloseForum(forum);
    _CloseLinkList(_CreateLinkList(kLinks, DataFolder().c_str()));
    TSurveyQuestion* question = _CreateSurveyQuestion(kQuestion, DataFolder().c_str());
    ASSERT_NE(question, nullptr);
    for (const char* answer : {"Dark blue", "Red"}) {
      TMail* item = _OpenAnswer(0, nullptr);
      item->String("Subject", answer);
      _InsertAnswer(item, question);
      _CloseAnswer(item);
    }
    _CloseSurveyQuestion(question);
  }
};

}  // namespace qvtest
