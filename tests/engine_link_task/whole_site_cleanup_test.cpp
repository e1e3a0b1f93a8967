// The clean-up over a site the page generator made with the product's own
// templates, with the owner's own files in it: a removed message takes its
// page and its saved attachment along, and nothing else goes.
#include <algorithm>
#include <cstdio>
#include <set>

#include "engine/store/content/record_layout.h"
#include "tests/engine_html_task/whole_site.h"
#include "tests/engine_link_task/link_task_support.h"

namespace qvtest {
namespace {

class WholeSiteCleanupTest : public WholeSiteTest {
 protected:
  // Makes a forum "Pictures" (its pages "pic_*.htm") of one message with
  // a picture saved the way the mail import saves one: a generated file of
  // the site folder, listed in the message. The message's index.
  uint32_t AddPictureForum(const char* picture) {
    TForum* forum = _CreateForum("Pictures", data_.c_str());
    EXPECT_NE(forum, nullptr);
    if (forum == nullptr) return 0;
    forum->String("HTML Filename Prefix", "pic_");
    TMail* message = NewMessage(0, 1);
    EXPECT_TRUE(message->CreateList(record_layout::kAttachments, record_layout::kAttachmentRecordSize));
    message->WriteListItem(picture, "image/gif");
    message->CloseList();
    const uint32_t index = _InsertMessage(message, forum);
    _CloseMessage(message);
    _CloseForum(forum);
    RunCommand("cp '" + std::string(QV_SOURCE_DIR) + "/app/first-run/write.gif' '" + site_ + picture + "'");
    EXPECT_TRUE(MarkGenerated((site_ + picture).c_str()));
    return index;
  }
  void RemovePicture(uint32_t index) {
    TForum* forum = _OpenForum("Pictures", data_.c_str());
    ASSERT_NE(forum, nullptr);
    EXPECT_NE(_RemoveMessage(index, forum), 0);
    _CloseForum(forum);
  }
  static std::set<std::string> Lines(const std::string& text) {
    std::set<std::string> lines;
    for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
      lines.insert(text.substr(at, end - at));
    }
    return lines;
  }
};

TEST_F(WholeSiteCleanupTest, ARemovedMessageTakesItsPageAndAttachmentAlongAndNothingElse) {
  ASSERT_TRUE(MakeCommunity(data_, *setup(), {.forums = 3, .messages_per_forum = 12, .links = 3}));
  const uint32_t index = AddPictureForum("qva_photo.gif");
  const std::string page = "pic_" + std::to_string(index) + ".htm";
  // The owner's own files: pages, pictures and a folder of them, linked
  // from nowhere or linking to the site.
  for (const char* name : {"robots.txt", "favicon.ico", "owner/about.htm", "owner/me.jpg", "old/index.htm"}) {
    RunCommand("mkdir -p \"$(dirname '" + site_ + name + "')\" && echo '<a href=\"../index.htm\">home</a>' > '" + site_ +
               name + "'");
  }
  ASSERT_EQ(GenerateSite(), 1);
  ASSERT_NE(ReadFile(site_ + page).find("qva_photo.gif"), std::string::npos) << "the page shows the attachment";
  const std::string generated = ListFiles(site_);

  // Everything the generator made is reached: a clean-up right after it
  // deletes nothing.
  ASSERT_EQ(CleanAgain(setup(), state()), 1);
  EXPECT_EQ(ListFiles(site_), generated);

  RemovePicture(index);
  ASSERT_EQ(GenerateSite(), 1);
  ASSERT_EQ(CleanAgain(setup(), state()), 1);

  // Every other file stays, the owner's among them.
  std::set<std::string> expected = Lines(generated);
  expected.erase(page);
  expected.erase("qva_photo.gif");
  const std::set<std::string> left = Lines(ListFiles(site_));
  EXPECT_EQ(left, expected);
  std::printf("The clean-up deleted %zu of %zu files\n", Lines(generated).size() - left.size(), Lines(generated).size());
  EXPECT_EQ(history_.Joined(), "");
  int exit_code = -1;
  const std::string report = CheckLinks(&exit_code);
  EXPECT_EQ(exit_code, 0) << report;
  EXPECT_NE(report.find(" 0 errors found"), std::string::npos) << report;
}

}  // namespace
}  // namespace qvtest
