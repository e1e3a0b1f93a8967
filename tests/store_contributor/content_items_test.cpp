// The item families and the mailing list through the exported functions.
#include <brontel/content.h>
#include <dirent.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

class ContentItemsTest : public ::testing::Test {
 protected:
  std::string Folder() const { return dir_.path() + "/"; }

  // A temporary item with a subject (key "Subject") and a body, inserted
  // with insert into container; the insert's result.
  template <typename Container>
  static uint32_t Add(uint32_t (*insert)(TMail*, Container*), Container* container, const char* subject,
                      int32_t link_id = 0) {
    // Index 0 with no container yields a temporary item that belongs to no container. The insert
    // leaves it with the caller, so it is closed here whether or not the insert succeeded, and the
    // returned index is the way to reach the inserted item.
    TMail* item = _OpenMessage(0, nullptr);
    EXPECT_NE(item, nullptr);
    item->String("Subject", subject);
    // Link id 0 means no link, so the property is then left unset and the index record shows 0.
    if (link_id != 0) item->Number("LINK ID", link_id);
    const uint32_t index = insert(item, container);
    _CloseMessage(item);
    return index;
  }

  // Serves the families whose searches deliver TItemSearchRecord. Forum messages use a record that
  // also carries the link id, so their test has its own loop. A null subject marks the end, and
  // subjects are copied before the search advances.
  static std::vector<std::pair<std::string, int32_t>> Items(TMailSearcher* searcher,
                                                            TItemSearchRecord (*first)(TMailSearcher*),
                                                            TItemSearchRecord (*next)(TMailSearcher*)) {
    std::vector<std::pair<std::string, int32_t>> items;
    for (TItemSearchRecord found = first(searcher); found.subject != nullptr; found = next(searcher)) {
      items.emplace_back(found.subject, found.index);
    }
    return items;
  }

  // The count includes the entries "." and ".." and the descriptor opendir itself holds, so it is
  // three too high. Compare two results with each other and do not read one as an absolute number.
  static int OpenDescriptors() {
    int count = 0;
    DIR* fds = opendir("/proc/self/fd");
    while (readdir(fds) != nullptr) ++count;
    closedir(fds);
    return count;
  }

  qvtest::TempDir dir_;
};

TEST_F(ContentItemsTest, ATemporaryMessageIsMadeNowInsertedAsNextAndLeavesNothingBehind) {
  TForum* forum = _CreateForum("Talk", Folder().c_str());
  ASSERT_NE(forum, nullptr);
  // Makes the next index predictable: the insert below must return 6 + 1 = 7.
  forum->Number("Last Message Index", 6);
  // Taken after the forum is open, so the forum's own descriptors are in both counts and only
  // those of the message can make a difference.
  const int descriptors = OpenDescriptors();
  TTime before;
  // The two clock readings bracket the creation of the message. One second of slack on each side
  // allows for the loss of precision when the times are turned into whole seconds.
  before.SetNowUTC();
  TMail* message = _OpenMessage(0, nullptr);
  TTime after;
  after.SetNowUTC();
  ASSERT_NE(message, nullptr);
  EXPECT_STREQ(message->String("Name"), "");
  EXPECT_GE(message->Number("Creation time"), FileTimeToTime(before) - 1);
  EXPECT_LE(message->Number("Creation time"), FileTimeToTime(after) + 1);
  EXPECT_EQ(message->Number("Last Modify Time"), message->Number("Creation time"));
  message->String("SUBJECT", "Hello");
  EXPECT_EQ(_InsertMessage(message, forum), 7u);
  // Zero is the failure result of an insert, which is possible because the indexes handed out in
  // these tests start at 1.
  EXPECT_EQ(_InsertMessage(nullptr, forum), 0u);
  EXPECT_EQ(_InsertMessage(message, nullptr), 0u);
  EXPECT_EQ(_RenameMessage(message, forum, "renamed"), 0) << "a temporary message has no index";
  _CloseMessage(message);
  _CloseMessage(nullptr);
  EXPECT_EQ(OpenDescriptors(), descriptors) << "the temporary file is gone";
  _CloseForum(forum);
}

TEST_F(ContentItemsTest, MessagesAreRenamedRelinkedEnumeratedAndRemoved) {
  TForum* forum = _CreateForum("Talk", Folder().c_str());
  ASSERT_NE(forum, nullptr);
  TMailSearcher* search = _StartMessageSearch(forum);
  // An empty forum still gives a usable search; its first record is already the end marker, with a
  // null subject and index 0.
  TMessageSearchRecord end = _FindFirstMessage(search);
  EXPECT_EQ(end.subject, nullptr);
  EXPECT_EQ(end.index, 0);
  _EndMessageSearch(search);
  _EndMessageSearch(nullptr);

  Add(_InsertMessage, forum, "question");
  // Starts out linked to item 1 and is moved to item 3 below, so the final record {2, 3} can only
  // come from the relink.
  Add(_InsertMessage, forum, "answer", 1);
  Add(_InsertMessage, forum, "aside");
  TMail* answer = _OpenMessage(2, forum);
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(_OpenMessage(2, forum), nullptr) << "an item is held by one handle";
  EXPECT_EQ(_RenameMessage(answer, forum, "the answer"), 1);
  EXPECT_STREQ(answer->String("SUBJECT"), "the answer");
  // Relinking has to change two places, the item's own LINK ID and its record in the forum's
  // index. The first is checked on the next line and the second by the enumeration below.
  EXPECT_EQ(_RelinkMessage(answer, forum, 3), 1);
  EXPECT_EQ(answer->Number("LINK ID"), 3);
  EXPECT_EQ(_RelinkMessage(nullptr, forum, 3), 0);
  _CloseMessage(answer);
  EXPECT_EQ(_OpenMessage(9, forum), nullptr);

  std::vector<std::vector<int32_t>> records;
  std::vector<std::string> subjects;
  search = _StartMessageSearch(forum);
  for (TMessageSearchRecord found = _FindFirstMessage(search); found.subject != nullptr;
       found = _FindNextMessage(search)) {
    records.push_back({found.index, found.link_id});
    subjects.emplace_back(found.subject);
  }
  _EndMessageSearch(search);
  // Renaming and relinking change the record where it stands: item 2 stays between 1 and 3.
  EXPECT_EQ(records, (std::vector<std::vector<int32_t>>{{1, 0}, {2, 3}, {3, 0}}));
  EXPECT_EQ(subjects, (std::vector<std::string>{"question", "the answer", "aside"}));

  EXPECT_EQ(_RemoveMessage(2, forum), 1);
  // The second removal finds nothing and must not lower the counter again, so the count goes from
  // 3 to 2 and stays there.
  EXPECT_EQ(_RemoveMessage(2, forum), 0);
  EXPECT_EQ(forum->Number("Message Count"), 2);

  TMail* announcement = _OpenAnnouncement(forum);
  ASSERT_NE(announcement, nullptr);
  // The announcement is opened like a message but is not listed in the index, so there is no
  // record a rename could change.
  EXPECT_EQ(_RenameMessage(announcement, forum, "x"), 0) << "the announcement has no index";
  _CloseMessage(announcement);
  EXPECT_EQ(_OpenAnnouncement(nullptr), nullptr);
  _CloseForum(forum);
}

TEST_F(ContentItemsTest, AnswersAreUniqueBySubject) {
  TSurveyQuestion* question = _CreateSurveyQuestion("Colour", Folder().c_str());
  ASSERT_NE(question, nullptr);
  // Leaves ample room, so that no answer is dropped for lack of space and the indexes below depend
  // on the subjects alone.
  question->Number("Max Message Count", 100);
  EXPECT_EQ(Add(_InsertAnswer, question, "Red"), 1u);
  EXPECT_EQ(Add(_InsertAnswer, question, "Blue"), 2u);
  // "red" matches "Red" without regard to case, so the item at index 1 is replaced and the count
  // stays 2. The new spelling is what the enumeration shows at the end.
  EXPECT_EQ(Add(_InsertAnswer, question, "red"), 1u) << "replaced at its index";
  EXPECT_EQ(question->Number("Message Count"), 2);
  EXPECT_NE(_FindAnswer(question, "BLUE"), 0);
  EXPECT_EQ(_FindAnswer(question, "Green"), 0);
  EXPECT_EQ(_OpenAnswerByName("Green", question), nullptr);
  EXPECT_EQ(_OpenAnswerByName("Blue", nullptr), nullptr);

  TMail* blue = _OpenAnswerByName("blue", question);
  ASSERT_NE(blue, nullptr);
  struct RenameCase {
    const char* subject;
    int32_t result;
  };
  // The open answer is "Blue". Its own subject is refused in any case, as is "red", which belongs
  // to item 1; only the unused "Navy" goes through. The order matters, because the successful
  // rename changes what the earlier cases compare against.
  for (const RenameCase& c :
       {RenameCase{"Blue", 0}, RenameCase{"BLUE", 0}, RenameCase{"red", 0}, RenameCase{"Navy", 1}}) {
    EXPECT_EQ(_RenameAnswer(blue, question, c.subject), c.result) << c.subject;
  }
  EXPECT_STREQ(blue->String("SUBJECT"), "Navy");
  _CloseAnswer(blue);

  TMailSearcher* search = _StartAnswerSearch(question);
  EXPECT_EQ(Items(search, _FindFirstAnswer, _FindNextAnswer),
            (std::vector<std::pair<std::string, int32_t>>{{"red", 1}, {"Navy", 2}}));
  _EndAnswerSearch(search);
  _CloseSurveyQuestion(question);
}

// An index record keeps as much of a subject as its room allows (128 bytes
// less its key "index:link" and two terminators); a longer subject still
// names one item, for every family that is unique by subject.
TEST_F(ContentItemsTest, ASubjectLongerThanItsIndexRecordStillNamesOneItem) {
  // With 137 characters the subject cannot fit its record. The key "1:0" takes 3 bytes, so 128 - 3
  // - 2 = 123 characters are kept; comparing the full text with that shortened one would never
  // find a match.
  const std::string link(137, 'l');
  TLinkList* list = _CreateLinkList("Sites", Folder().c_str());
  ASSERT_NE(list, nullptr);
  // The third insert has a longer key: "1:123456" takes 8 bytes and leaves 118 characters. It must
  // still be recognised as item 1, so the length to compare depends on the record looked at and is
  // not a constant.
  for (int32_t link_id : {0, 0, 123456}) {
    EXPECT_EQ(Add(_InsertLink, list, link.c_str(), link_id), 1u) << "link id " << link_id;
  }
  EXPECT_EQ(list->Number("Message Count"), 1);
  EXPECT_NE(_FindLink(list, link.c_str()), 0);
  // The extra letters lie beyond the kept part and cannot tell the subjects apart, whereas the
  // 100-character subject below is shorter than the kept part and so counts as different.
  EXPECT_NE(_FindLink(list, (link + "more").c_str()), 0) << "the same as far as the record holds it";
  EXPECT_EQ(_FindLink(list, link.substr(0, 100).c_str()), 0) << "a shorter subject is another";
  _CloseLinkList(list);

  const std::string first(137, 'a');
  const std::string second(137, 'b');
  TSurveyQuestion* question = _CreateSurveyQuestion("Long", Folder().c_str());
  ASSERT_NE(question, nullptr);
  // Key "9:0" leaves 123 characters and key "10:0" leaves 122. Inserting each subject a second
  // time must find its own item although the two records keep different lengths.
  question->Number("Last Message Index", 8);  // the next answers take 9 and 10: keys of two lengths
  EXPECT_EQ(Add(_InsertAnswer, question, first.c_str()), 9u);
  EXPECT_EQ(Add(_InsertAnswer, question, second.c_str()), 10u);
  EXPECT_EQ(Add(_InsertAnswer, question, second.c_str()), 10u);
  EXPECT_EQ(Add(_InsertAnswer, question, first.c_str()), 9u);
  TMail* answer = _OpenAnswerByName(second.c_str(), question);
  ASSERT_NE(answer, nullptr);
  // The uniqueness check for a rename has to work on shortened subjects too; a comparison of full
  // texts would let both of these renames through.
  EXPECT_EQ(_RenameAnswer(answer, question, first.c_str()), 0) << "another answer carries it";
  EXPECT_EQ(_RenameAnswer(answer, question, second.c_str()), 0) << "the answer itself carries it";
  _CloseAnswer(answer);
  _CloseSurveyQuestion(question);

  TContributor* contributor = _CreateContributor("Ann", Folder().c_str());
  ASSERT_NE(contributor, nullptr);
  EXPECT_EQ(Add(_InsertArticle, contributor, first.c_str()), 1u);
  // Opening by name uses the same lookup, so a long subject must lead to the article as well.
  TMail* article = _OpenArticleByName(first.c_str(), contributor);
  EXPECT_NE(article, nullptr);
  _CloseArticle(article);
  _CloseContributor(contributor);
}

TEST_F(ContentItemsTest, RemovingFromSubjectFamiliesDropsEveryRecordOfTheIndex) {
  TContributor* contributor = _CreateContributor("Ann", Folder().c_str());
  ASSERT_NE(contributor, nullptr);
  Add(_InsertArticle, contributor, "first");
  Add(_InsertArticle, contributor, "second");
  EXPECT_EQ(Add(_InsertArticle, contributor, "FIRST", 2), 1u);  // a new link id: a second record
  // Index 1 now has two records, one with link id 0 and one with 2. Both have to go; if one
  // stayed, the enumeration and the search for "first" below would still find an item that no
  // longer exists.
  EXPECT_EQ(_RemoveArticle(1, contributor), 1);
  TMailSearcher* search = _StartArticleSearch(contributor);
  EXPECT_EQ(Items(search, _FindFirstArticle, _FindNextArticle),
            (std::vector<std::pair<std::string, int32_t>>{{"second", 2}}));
  _EndArticleSearch(search);
  EXPECT_EQ(_FindArticle(contributor, "first"), 0);
  TMail* second = _OpenArticleByName("SECOND", contributor);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(_RenameArticle(second, contributor, "Second"), 0) << "a change of case alone is refused";
  _CloseArticle(second);
  // The article held as "second" was closed just before, because an item that is still open cannot
  // be opened again.
  TMail* kept = _OpenArticle(2, contributor);
  EXPECT_NE(kept, nullptr);
  _CloseArticle(kept);
  _CloseContributor(contributor);
}

TEST_F(ContentItemsTest, LinksRemoveOnlyWhatExistsAndRenameWithoutCheck) {
  TLinkList* list = _CreateLinkList("Sites", Folder().c_str());
  ASSERT_NE(list, nullptr);
  Add(_InsertLink, list, "Home");
  Add(_InsertLink, list, "Away");
  // Removing an unknown index reports 0 and leaves both the count and the last index as they were.
  EXPECT_EQ(_RemoveLink(5, list), 0);
  EXPECT_EQ(list->Number("Message Count"), 2);
  EXPECT_EQ(list->Number("Last Message Index"), 2);
  TMail* home = _OpenLink(1, list);
  ASSERT_NE(home, nullptr);
  // For links the rename does not look for duplicates, so two links named "Away" exist until the
  // first is removed. Answers and articles refuse such a rename.
  EXPECT_EQ(_RenameLink(home, list, "Away"), 1) << "links are not checked";
  _CloseLink(home);
  EXPECT_NE(_FindLink(list, "away"), 0);
  EXPECT_EQ(_FindLink(list, "Home"), 0);
  EXPECT_EQ(_RemoveLink(1, list), 1);
  TMailSearcher* search = _StartLinkSearch(list);
  EXPECT_EQ(Items(search, _FindFirstLink, _FindNextLink), (std::vector<std::pair<std::string, int32_t>>{{"Away", 2}}));
  _EndLinkSearch(search);
  _CloseLinkList(list);
}

TEST_F(ContentItemsTest, MailingListFunctions) {
  TForum* forum = _CreateForum("Talk", Folder().c_str());
  ASSERT_NE(forum, nullptr);
  // Without a list.
  EXPECT_STREQ(_GetMailingListName("ann@example.org", forum), "");
  EXPECT_EQ(_FindMailingList("ann@example.org", forum), 0);
  EXPECT_EQ(_RenameMailingList("ann@example.org", "Ann", forum), 0);
  EXPECT_EQ(_RemoveMailingList("ann@example.org", forum), 0);
  TListItemSearcher* search = _StartMailingListSearch(forum);
  // A forum without a mailing list can still be searched: the first record has a null address,
  // which is the end marker.
  EXPECT_EQ(_FindFirstMailingList(search).address, nullptr);
  _EndMailingListSearch(search);
  _EndMailingListSearch(nullptr);

  struct Step {
    const char* what;
    std::function<int32_t()> call;
    int32_t result;
  };
  // The steps run in order in the loop below and each relies on the state left by those before it,
  // so they cannot be reordered. Renaming an address that is present gives 0, while renaming an
  // unknown one adds it and gives 1. Removing an absent address gives 1 here, though it gave 0
  // before the forum had a list.
  const std::vector<Step> steps = {
      {"add", [&] { return _AddMailingList("ann@example.org", "Ann", forum); }, 1},
      {"add by mail", [&] { return _AddMailingList("bob@example.org", "", forum); }, 1},
      {"add again overwrites", [&] { return _AddMailingList("ANN@example.org", "Ann Lee", forum); }, 1},
      {"rename existing", [&] { return _RenameMailingList("bob@example.org", "Bob", forum); }, 0},
      {"rename new", [&] { return _RenameMailingList("cy@example.org", "Cy", forum); }, 1},
      {"find", [&] { return _FindMailingList("Cy@Example.org", forum); }, 1},
      {"find absent", [&] { return _FindMailingList("dee@example.org", forum); }, 0},
      {"remove", [&] { return _RemoveMailingList("bob@example.org", forum); }, 1},
      {"remove absent", [&] { return _RemoveMailingList("bob@example.org", forum); }, 1},
  };
  for (const Step& step : steps) EXPECT_EQ(step.call(), step.result) << step.what;
  EXPECT_STREQ(_GetMailingListName("ann@example.org", forum), "Ann Lee");
  EXPECT_STREQ(_GetMailingListName("dee@example.org", forum), "");

  std::vector<std::pair<std::string, std::string>> entries;
  search = _StartMailingListSearch(forum);
  for (TMailingListRecord found = _FindFirstMailingList(search); found.address != nullptr;
       found = _FindNextMailingList(search)) {
    entries.emplace_back(found.address, found.name);
  }
  // Asking again after the end has been reached must give the end marker once more.
  TMailingListRecord end = _FindNextMailingList(search);
  EXPECT_EQ(end.name, nullptr);
  _EndMailingListSearch(search);
  // The second add replaced the address along with the name, so the upper-case spelling is the one
  // listed, and it keeps its first place.
  EXPECT_EQ(entries, (std::vector<std::pair<std::string, std::string>>{{"ANN@example.org", "Ann Lee"},
                                                                       {"cy@example.org", "Cy"}}));
  _CloseForum(forum);
}

TEST_F(ContentItemsTest, TwoSurveyQuestionsAreEnumeratedByName) {
  // Each question is closed as soon as it is created; the files left in the folder are what the
  // search finds.
  for (const char* name : {"Colour", "Size"}) _CloseSurveyQuestion(_CreateSurveyQuestion(name, Folder().c_str()));
  TSurveyQuestionSearcher* search = _StartSurveyQuestionSearch(Folder().c_str());
  ASSERT_NE(search, nullptr);
  EXPECT_STREQ(_FindFirstSurveyQuestion(search), "Colour");
  EXPECT_STREQ(_FindNextSurveyQuestion(search), "Size");
  EXPECT_EQ(_FindNextSurveyQuestion(search), nullptr);
  _EndSurveyQuestionSearch(search);
  _EndSurveyQuestionSearch(nullptr);
}

}  // namespace
