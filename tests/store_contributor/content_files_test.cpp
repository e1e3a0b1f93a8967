// The four content-file families through the exported functions, one table
// of kinds.
#include <brontel/content.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

// One family, reached through its exported functions.
struct Kind {
  // Doubles as the suffix of the test names, so it must be unique among the kinds and made of
  // letters, digits or underscores, as gtest requires.
  const char* word;
  const char* extension;
  // Objects of each family are handled as TForum, their common base, so one test body can serve
  // all families.
  std::function<TForum*(const char*, const char*)> open;
  std::function<TForum*(const char*, const char*)> create;
  // Accepts only an object opened or created through the same Kind, because the wrapper casts it
  // back to that family's own type without a check.
  std::function<void(TForum*)> close;
  std::function<std::vector<std::string>(const char*)> names;  // start, first, next..., end
  std::function<int32_t(const char*, const char*, const char*)> rename;
  std::function<int32_t(const char*, const char*)> remove;
};

// Object and Searcher are deduced from the function pointers, so mixing the open, close or search
// functions of two families does not compile. Functions with equal signatures, such as open and
// create or first and next, can still be swapped unnoticed, so the argument order matters.
template <typename Object, typename Searcher>
Kind MakeKind(const char* word, const char* extension, Object* (*open)(const char*, const char*),
              Object* (*create)(const char*, const char*), void (*close)(Object*), Searcher* (*start)(const char*),
              const char* (*first)(Searcher*), const char* (*next)(Searcher*), void (*end)(Searcher*),
              int32_t (*rename)(const char*, const char*, const char*), int32_t (*remove)(const char*, const char*)) {
  // The initialisers follow the field order of Kind. Open and create convert by themselves, since
  // a derived pointer becomes a TForum pointer; close takes its argument the other way round and
  // needs the explicit cast.
  return Kind{word,
              extension,
              open,
              create,
              [close](TForum* object) { close(static_cast<Object*>(object)); },
              [start, first, next, end](const char* folder) {
                std::vector<std::string> names;
                Searcher* searcher = start(folder);
                // Each name is copied before the search moves on, so the result does not depend on
                // how long the searcher keeps its string valid. A null name ends the loop, and the
                // searcher is released before returning.
                for (const char* name = first(searcher); name != nullptr; name = next(searcher)) {
                  names.emplace_back(name);
                }
                end(searcher);
                return names;
              },
              rename,
              remove};
}

std::vector<Kind> AllKinds() {
  return {MakeKind("Forum", ".ztd", _OpenForum, _CreateForum, _CloseForum, _StartForumSearch, _FindFirstForum,
                   _FindNextForum, _EndForumSearch, _RenameForum, _DeleteForum),
          MakeKind("Contributor", ".zte", _OpenContributor, _CreateContributor, _CloseContributor,
                   _StartContributorSearch, _FindFirstContributor, _FindNextContributor, _EndContributorSearch,
                   _RenameContributor, _DeleteContributor),
          MakeKind("LinkList", ".ztf", _OpenLinkList, _CreateLinkList, _CloseLinkList, _StartLinkListSearch,
                   _FindFirstLinkList, _FindNextLinkList, _EndLinkListSearch, _RenameLinkList, _DeleteLinkList),
          MakeKind("SurveyQuestion", ".ztg", _OpenSurveyQuestion, _CreateSurveyQuestion, _CloseSurveyQuestion,
                   _StartSurveyQuestionSearch, _FindFirstSurveyQuestion, _FindNextSurveyQuestion,
                   _EndSurveyQuestionSearch, _RenameSurveyQuestion, _DeleteSurveyQuestion)};
}

class ContentFileTest : public ::testing::TestWithParam<Kind> {
 protected:
  std::string Folder() const { return dir_.path() + "/"; }
  // Builds the path on disk independently of the library: "First" of the Forum kind becomes
  // First.ztd in the temporary directory. Tests use it to check the files themselves and not just
  // return values.
  std::string PathOf(const std::string& name) const { return Folder() + name + GetParam().extension; }
  bool Exists(const std::string& name) const {
    struct stat status;
    return stat(PathOf(name).c_str(), &status) == 0;
  }
  qvtest::TempDir dir_;
};

TEST_P(ContentFileTest, CreateOpenRenameDeleteAndEnumerate) {
  const Kind& kind = GetParam();
  const std::string folder_text = Folder();
  // Opening does not create: a name without a file gives null.
  EXPECT_EQ(kind.open("Missing", folder_text.c_str()), nullptr);

  TForum* made = kind.create("First", folder_text.c_str());
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(made->Extension(), kind.extension);
  EXPECT_EQ(made->Number("Version"), 3);
  made->String("DESCRIPTION", "made here");
  // While the first handle is open, a second open, a rename and a delete are all refused. The same
  // operations succeed further down once the handle is closed, which shows that the handle was the
  // reason.
  EXPECT_EQ(kind.open("First", folder_text.c_str()), nullptr) << "held by the first handle";
  EXPECT_EQ(kind.rename("First", "Moved", folder_text.c_str()), 0) << "an open file stays where it is";
  EXPECT_EQ(kind.remove("First", folder_text.c_str()), 0) << "an open file is not deleted";
  kind.close(made);
  kind.close(nullptr);

  // The inner dot shows that enumeration strips the kind's extension and nothing more: the file
  // a.b plus extension must come back as "a.b".
  TForum* second = kind.create("a.b", folder_text.c_str());
  ASSERT_NE(second, nullptr);
  kind.close(second);
  // Two decoys: a directory that carries the right extension and a file with a foreign one.
  // Neither may show up in the enumeration.
  ASSERT_EQ(mkdir((Folder() + "folder" + kind.extension).c_str(), 0700), 0);
  qvtest::WriteFile(Folder() + "other.kind", "x");
  // The order is compared as delivered. "a.b" comes before "First" although plain byte order would
  // put F (70) ahead of a (97).
  EXPECT_EQ(kind.names(folder_text.c_str()), (std::vector<std::string>{"a.b", "First"}));
  EXPECT_EQ(kind.names(dir_.path().c_str()), (std::vector<std::string>{"a.b", "First"})) << "no trailing /";

  EXPECT_EQ(kind.rename("First", "a.b", folder_text.c_str()), 0) << "the target exists";
  EXPECT_TRUE(Exists("First"));
  EXPECT_TRUE(Exists("a.b"));
  EXPECT_EQ(kind.rename("First", "Second", folder_text.c_str()), 1);
  EXPECT_FALSE(Exists("First"));
  TForum* renamed = kind.open("Second", folder_text.c_str());
  ASSERT_NE(renamed, nullptr);
  // The description set through the first handle survives closing and renaming, while the name
  // reported by the object follows the new file name.
  EXPECT_STREQ(renamed->String("DESCRIPTION"), "made here");
  EXPECT_STREQ(renamed->String("Name"), "Second");
  kind.close(renamed);

  EXPECT_EQ(kind.remove("Second", folder_text.c_str()), 1);
  EXPECT_EQ(kind.remove("Second", folder_text.c_str()), 0);
  EXPECT_EQ(kind.names(folder_text.c_str()), std::vector<std::string>{"a.b"});
}

TEST_P(ContentFileTest, NamesThatLeadOutOfTheFolderAreRefusedEverywhere) {
  const Kind& kind = GetParam();
  const std::string data = Folder() + "data/";
  ASSERT_EQ(mkdir(data.c_str(), 0700), 0);
  // The file one level up gives "../outside" a real target. Without it, open and remove would fail
  // simply because nothing was there, and the refusal of the name would go untested.
  TForum* outside = kind.create("outside", Folder().c_str());  // a file one level up
  ASSERT_NE(outside, nullptr);
  kind.close(outside);
  TForum* inside = kind.create("inside", data.c_str());
  ASSERT_NE(inside, nullptr);
  kind.close(inside);

  // Covers the empty name, parent steps, both kinds of slash, a colon and a control character.
  // Rename is tried with the bad name on each side, since source and target both become paths.
  for (const char* name : {"", "../outside", "..", "sub/x", "sub\\x", "c:x", "new\nline", "..\\outside"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(kind.open(name, data.c_str()), nullptr);
    EXPECT_EQ(kind.create(name, data.c_str()), nullptr);
    EXPECT_EQ(kind.rename(name, "renamed", data.c_str()), 0);
    EXPECT_EQ(kind.rename("inside", name, data.c_str()), 0);
    EXPECT_EQ(kind.remove(name, data.c_str()), 0);
  }
  // Return values alone could hide a side effect, so both files must still be in place after all
  // the attempts.
  EXPECT_TRUE(Exists("outside"));
  struct stat status;
  EXPECT_EQ(stat((data + "inside" + kind.extension).c_str(), &status), 0);
}

TEST_P(ContentFileTest, DotsInsideANameAreOrdinaryCharacters) {
  const Kind& kind = GetParam();
  const std::string folder = Folder();
  // Dots are refused only where they make up the whole name "." or ".."; runs of dots inside
  // longer names, and even "...", are ordinary file names.
  for (const char* name : {"Wait... what", "a..b", "..."}) {
    SCOPED_TRACE(name);
    TForum* object = kind.create(name, folder.c_str());
    ASSERT_NE(object, nullptr);
    kind.close(object);
    object = kind.open(name, folder.c_str());
    EXPECT_NE(object, nullptr);
    kind.close(object);
  }
  EXPECT_EQ(kind.rename("Wait... what", "Wait.. now", folder.c_str()), 1);
  EXPECT_EQ(kind.remove("a..b", folder.c_str()), 1);
  std::vector<std::string> names = kind.names(folder.c_str());
  // Sorted here because this test is about which names exist, not the order in which they are
  // delivered.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"...", "Wait.. now"}));
  for (const char* name : {".", ".."}) EXPECT_EQ(kind.create(name, folder.c_str()), nullptr) << name;
}

TEST_P(ContentFileTest, AnEmptyFolderEnumeratesNothing) {
  EXPECT_TRUE(GetParam().names(Folder().c_str()).empty());
  EXPECT_TRUE(GetParam().names((Folder() + "absent/").c_str()).empty());
  // A folder name of 300 characters is longer than the 255 bytes common file systems allow for one
  // component, so it cannot exist. The search must come back empty, as it does for a folder that
  // is merely absent.
  EXPECT_TRUE(GetParam().names(("/" + std::string(300, 'x') + "/").c_str()).empty());
}

// The label makes a failing case show its family, for example a test name ending in /Forum or
// /LinkList, in place of a bare number.
INSTANTIATE_TEST_SUITE_P(Kinds, ContentFileTest, ::testing::ValuesIn(AllKinds()),
                         [](const auto& info) { return std::string(info.param.word); });

}  // namespace
