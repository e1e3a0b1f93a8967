// A forum file made here, read back by an independent compound-file reader.
#include <set>
#include <sstream>
#include <string>

#include "tests/store_forum/forum_fixture.h"

namespace forumtest {
namespace {

using ForumFileTest = ForumTest;

// A set drops repeated lines, so the later counts of 1 prove that a line is present, not that it
// was printed once.
std::set<std::string> Lines(const std::string& text) {
  std::set<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.insert(line);
  return lines;
}

// Builds a line in the form the dump script prints, for example "record INFO Version=3".
std::string Record(const std::string& stream, const std::string& key, const std::string& value) {
  return "record " + stream + " " + key + "=" + value;
}

// Fills a forum past its limit, closes it, dumps it with the script, then compares in both
// directions: each expected line must be there, and no unexpected storage or stream may be.
TEST_F(ForumFileTest, FortyItemsReadBackWithOlefile) {
  constexpr uint32_t kFirst = 3;
  constexpr uint32_t kLast = 42;  // two more than fit: items 1 and 2 made room
  {
    // The inner block destroys the forum before the script opens the file, so the dump sees a
    // finished file that is no longer held.
    TForum forum;
    CreateForum(forum, "Message forum");
    forum.Number("Max Message Count", 40);
    forum.String("DESCRIPTION", "Discussion of general topics");
    for (uint32_t i = 1; i <= kLast; ++i) {
      // Each fifth item links to the one before it: item 5 to 4, item 10 to 9. The lowest target
      // is 4, so no link points at the removed items 1 and 2.
      auto item = NewItem("Subject " + std::to_string(i), i % 5 == 0 ? i - 1 : 0,
                          "Body of message " + std::to_string(i) + "\r\n");
      item->String("FROM", "Ann <ann@example.org>");
      if (i % 2 == 0) {
        ASSERT_EQ(item->CreateList("ATTACHMENT", 128), 1);
        item->WriteListItem(("file" + std::to_string(i) + ".gif").c_str(), "image/gif");
        item->CloseList();
      }
      ASSERT_EQ(forum.InsertMessage(*item), i);
    }
    // Gets a subject but no body, which is why its CONTENT stream is expected with size 0.
    TMail announcement;
    ASSERT_EQ(forum.OpenAnnouncement(&announcement), 1);
    announcement.String("SUBJECT", "Welcome");
  }

  // Starts as a failure value, so a run that never sets it cannot pass.
  int exit_code = -1;
  const std::string output =
      qvtest::RunCommand("/usr/bin/python3 " QV_SOURCE_DIR "/tests/store_forum/forum_dump.py '" +
                             PathOf("Message forum") + "' INFO=128 'MESSAGE LIST=128' ATTACHMENT=128",
                         &exit_code);
  ASSERT_EQ(exit_code, 0) << output;
  const std::set<std::string> lines = Lines(output);

  // The list must be exactly 40 * 128 = 5120 bytes, one record per kept item, so records of
  // removed items leave no gap behind.
  std::set<std::string> expected = {
      "stream MESSAGE LIST " + std::to_string(40 * 128),
      Record("INFO", "Version", "3"),
      Record("INFO", "Max Message Count", "40"),
      Record("INFO", "DESCRIPTION", "Discussion of general topics"),
      Record("INFO", "First Message Index", std::to_string(kFirst)),
      Record("INFO", "Last Message Index", std::to_string(kLast)),
      Record("INFO", "Message Count", "40"),
      "storage Announcement",
      Record("Announcement/INFO", "SUBJECT", "Welcome"),
      "stream Announcement/CONTENT 0",
  };
  for (uint32_t i = kFirst; i <= kLast; ++i) {
    const std::string item = std::to_string(i);
    // Must repeat the link rule used when inserting, because the link is part of the list key:
    // item 5 is stored as "5:4", item 6 as "6:0".
    const uint32_t link = i % 5 == 0 ? i - 1 : 0;
    expected.insert("storage " + item);
    expected.insert(Record("MESSAGE LIST", item + ":" + std::to_string(link), "Subject " + item));
    expected.insert(Record(item + "/INFO", "SUBJECT", "Subject " + item));
    expected.insert(Record(item + "/INFO", "FROM", "Ann <ann@example.org>"));
    // The script prints the body as a Python bytes literal, so the line break appears as the
    // visible characters \r\n.
    expected.insert("body " + item + "/CONTENT b'Body of message " + item + "\\r\\n'");
    if (i % 2 == 0) {
      expected.insert(Record(item + "/ATTACHMENT", "file" + item + ".gif", "image/gif"));
    }
  }
  for (const std::string& line : expected) EXPECT_EQ(lines.count(line), 1u) << line;

  // Nothing else: no removed item, no left-over storage, no stray stream.
  std::set<std::string> storages;
  for (const std::string& line : lines) {
    if (line.rfind("storage ", 0) == 0) storages.insert(line.substr(8));
    if (line.rfind("stream ", 0) == 0) {
      // Cuts at the last space, since stream names may contain one: "stream MESSAGE LIST 5120"
      // gives "MESSAGE LIST".
      const std::string path = line.substr(7, line.rfind(' ') - 7);
      // Takes the part after the last slash, or the whole path for a stream in the root.
      const std::string leaf = path.substr(path.find('/') == std::string::npos ? 0 : path.rfind('/') + 1);
      EXPECT_TRUE(leaf == "INFO" || leaf == "CONTENT" || leaf == "ATTACHMENT" || leaf == "MESSAGE LIST") << line;
      if (leaf == "ATTACHMENT") {
        // Even items have one attachment, hence one 128-byte record.
        EXPECT_EQ(line.substr(line.rfind(' ') + 1), "128") << line;
      }
    }
  }
  // The 40 kept items plus the announcement.
  EXPECT_EQ(storages.size(), 41u);
  EXPECT_EQ(storages.count("1") + storages.count("2"), 0u);
}

}  // namespace
}  // namespace forumtest
