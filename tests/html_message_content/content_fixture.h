// A fixture for the body and attachment tags: the tag fixture's content
// (tests/tag_support) and a forum "Crafted" of messages the test gives, each
// with its body, document type and attachment records, the attachment files
// in a site folder of their own ("Local Directory"), and a tag processor
// with MESSAGE_CONTENT, LINK_SUMMARY, MESSAGE_ATTACHMENT_FILENAME and
// MESSAGE_ATTACHMENT_CONTENT.
#pragma once

#include <brontel/content.h>
#include <brontel/mail.h>
#include <brontel/setup.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/html/tags/content_kind.h"
#include "engine/html/tags/message_content_attachment_tags.h"
#include "engine/html/tags/message_content_tag.h"
#include "engine/html/tags/tag_processor.h"
#include "tests/support/temp_dir.h"
#include "tests/tag_support/tag_fixture.h"

namespace contenttest {

struct Attachment {
  std::string saved_name;
  std::string content_type;
  // The file's bytes in the site folder; no file when null.
  const char* content = nullptr;
};

struct Message {
  std::string subject;  // selects the message in a template: $Crafted.<subject>.MESSAGE_CONTENT$
  std::string body;
  bool html = false;  // "Document Type" "text/html"
  std::vector<Attachment> attachments;
};

class MessageContentTest : public tagtest::TagTest {
 public:
  void SetUp() override {
    tagtest::TagTest::SetUp();
    ASSERT_GE(settings_->SetString("Local Directory", SiteFolder().c_str()), 0);
  }
  void AddTags(TTagProcessor& processor) override {
    processor.Add(std::make_unique<TMessageContentTag>("MESSAGE_CONTENT", kKindForum));
    processor.Add(std::make_unique<TMessageContentTag>("LINK_SUMMARY", kKindResourceList));
    processor.Add(std::make_unique<TAttachmentNameTag>("MESSAGE_ATTACHMENT_FILENAME", kKindForum));
    processor.Add(std::make_unique<TAttachmentContentTag>("MESSAGE_ATTACHMENT_CONTENT", kKindForum));
  }

  std::string SiteFolder() const { return site_.path() + "/"; }

  // Makes the forum "Crafted" with the messages and their attachment files.
  void AddMessages(const std::vector<Message>& messages) {
    TForum* forum = _CreateForum("Crafted", Folder().c_str());
    ASSERT_NE(forum, nullptr);
    for (const Message& message : messages) {
      TMail* mail = _OpenMessage(0, nullptr);
      ASSERT_NE(mail, nullptr);
      mail->String("SUBJECT", message.subject.c_str());
      if (message.html) mail->String("Document Type", "text/html");
      mail->Write(message.body.data(), static_cast<int32_t>(message.body.size()));
      if (!message.attachments.empty()) {
        ASSERT_EQ(mail->CreateList("ATTACHMENT", 128), 1);
        for (const Attachment& attachment : message.attachments) {
          mail->WriteListItem(attachment.saved_name.c_str(), attachment.content_type.c_str());
          if (attachment.content) qvtest::WriteFile(SiteFolder() + attachment.saved_name, attachment.content);
        }
        mail->CloseList();
      }
      EXPECT_NE(_InsertMessage(mail, forum), 0u) << message.subject;
      _CloseMessage(mail);
    }
    _CloseForum(forum);
  }

  qvtest::TempDir site_;
};

}  // namespace contenttest
