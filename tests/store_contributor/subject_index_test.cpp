// Finding an item by subject goes through the object's memory index of the
// item index's subjects. Through every change an object makes to its items
// (inserts, replacements, second records under a new link id, renames,
// relinks, removals of the oldest and of any item, reopening), it must give
// what a scan of the index gives, for subjects short and long, in any case.
#include <brontel/contributor.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/store/content/record_message_index.h"
#include "tests/store_forum/forum_fixture.h"

namespace forumtest {
namespace {

// A contributor whose item index a test can scan without the memory index.
class ScannedContributor : public TContributor {
 public:
  int32_t ScanForSubject(const char* subject) { return FindMessageInfoBySubject(MessageIndex(), subject); }
};

// Subjects that share beginnings, and long ones that fill a record's room
// (which shrinks as the index's keys grow from "99:0" to "100:123456").
std::vector<std::string> Subjects() {
  std::vector<std::string> subjects = {"Home", "HOME", "home page", "Away", "", "Hom"};
  for (const char letter : {'a', 'b'}) {
    for (const std::size_t length : {100, 115, 118, 119, 120, 121, 122, 125, 140}) {
      subjects.push_back(std::string(length, letter));
    }
  }
  subjects.push_back(std::string(119, 'a') + "tail");
  subjects.push_back(std::string(119, 'A'));
  return subjects;
}

class SubjectIndexTest : public ForumTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(contributor_.Open("Ann", Folder().c_str(), kReadWrite, kCreate, kExclusive), 1);
    contributor_.Number("Max Message Count", 12);
    contributor_.Number("Last Message Index", 94);  // keys of two and three digits
  }
  void TearDown() override { contributor_.Close(); }

  // Checks every subject; the number of them that an item carries.
  int ExpectFindsAsAScan(const std::vector<std::string>& subjects) {
    int carried = 0;
    for (const std::string& subject : subjects) {
      const int32_t scanned = contributor_.ScanForSubject(subject.c_str());
      EXPECT_EQ(contributor_.FindMessage(subject.c_str()), scanned) << "subject of " << subject.size() << " bytes";
      carried += scanned > 0;
    }
    return carried;
  }

  ScannedContributor contributor_;
};

TEST_F(SubjectIndexTest, FindMessageAgreesWithAScanThroughEveryChange) {
  const std::vector<std::string> subjects = Subjects();
  uint32_t seed = 2024;
  const auto next = [&seed](uint32_t bound) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % bound;
  };
  int carried = 0;
  for (int step = 0; step < 300; ++step) {
    const std::string& subject = subjects[next(static_cast<uint32_t>(subjects.size()))];
    const uint32_t last = static_cast<uint32_t>(contributor_.Number("Last Message Index"));
    const uint32_t some_item = last - next(6);
    const int action = static_cast<int>(next(10));
    SCOPED_TRACE("step " + std::to_string(step) + " action " + std::to_string(action));
    if (action <= 4) {  // insert, replace, or a second record under a new link id
      Insert(contributor_, subject, next(3) == 0 ? 123456 + next(2) : 0);
    } else if (action == 5) {
      contributor_.WriteMessageInfo(some_item, 0, subject.c_str());  // a rename
    } else if (action == 6) {
      contributor_.ChangeMessageInfo(some_item, 7, subject.c_str());  // a relink
    } else if (action == 7) {
      contributor_.RemoveMessage(some_item);
      contributor_.RemoveMessageInfo(some_item);
    } else if (action == 8) {
      contributor_.FindMessage(subject.c_str());  // builds the index before the next change
    } else {
      ASSERT_EQ(contributor_.Close(), 1);
      ASSERT_EQ(contributor_.Open("Ann", Folder().c_str(), kReadWrite, 0, kExclusive), 1);
    }
    carried += ExpectFindsAsAScan(subjects);
    if (HasFailure()) return;
  }
  EXPECT_GT(carried, 300 * 5) << "most steps should find several subjects";
}

}  // namespace
}  // namespace forumtest
