// Uses the content functions the way the main program does: binds the
// exported functions by name and calls the objects' and items' operations by
// their position in the object's table of virtual operations, the object
// pointer first. Nothing of the engine is included or linked.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

// The slot table of every content object (forum, contributor, resource
// list, survey question).
enum ObjectSlot {
  // These numbers index the table directly, so a virtual operation added, removed or moved in the
  // engine shifts the ones after it and breaks the calls here. Positions 8 and 13 to 15 are not
  // used by these tests.
  kObjectGetString = 0,       // const char* (key)
  kObjectGetInteger = 1,      // int32 (key)
  kObjectGetNumber = 2,       // int32 (key)
  kObjectGetDateTime = 3,     // double (key)
  kObjectSetString = 4,       // int32 (key, value)
  kObjectSetInteger = 5,      // int32 (key, int32)
  kObjectSetNumber = 6,       // int32 (key, int32)
  kObjectSetDateTime = 7,     // int32 (key, double)
  kInsertMessage = 9,         // uint32 (item&)
  kRemoveMessage = 10,        // int32 (uint32 index)
  // The result comes back by value, so FileTime below must match the engine's type in size and
  // layout.
  kObjectGetTime = 11,        // file time (key), by value
  kObjectSetTime = 12,        // int32 (key, const file time&)
  kDestructor = 16,           // void (int32 flags): bit 0 frees as well
  // Success here is an entry index of 0 or more, whereas the storing setters above return 1.
  kObjectCacheString = 17,    // int32 (key, value): cache only, entry index
  kObjectCacheNumber = 18,    // int32 (key, int32): cache only, entry index
  kObjectDefaultString = 19,  // const char* (key)
  kObjectDefaultNumber = 20,  // int32 (key)
  kExtension = 21,            // const char* ()
};

// The flags the close functions pass to the destructor slot.
constexpr int32_t kDestroyAndFree = 3;

// The slot table of every item.
enum ItemSlot {
  // Positions 0, 2, 3, 4 and 6 agree with the object table, but later ones do not: 9 reads a line
  // from an item and inserts a message into a forum. A slot constant must therefore match the kind
  // of handle.
  kItemGetString = 0,
  kItemGetNumber = 2,
  kItemGetDateTime = 3,
  kItemSetString = 4,
  kItemSetNumber = 6,
  kItemRead = 8,          // int32 (char*, int32 count)
  kItemReadLine = 9,      // int32 (char*, int32 size)
  kItemWriteText = 11,    // int32 (const char*)
  kItemSeek = 12,         // int32 (int32 offset)
  kItemContentSize = 13,  // int32 ()
  kItemTruncate = 14,     // int32 ()
};

// The halves are never interpreted here; the value is read from one key and written to another
// unchanged.
struct FileTime {
  uint32_t low;
  uint32_t high;
};
// Returned by value from the forum search, so field order and widths must match the engine's
// record. A null subject marks the end of the search.
struct MessageRecord {
  const char* subject;
  int32_t index;
  int32_t link_id;
};
// The link search returns this shorter record, which has no link_id; binding it as MessageRecord
// would misread the result.
struct ItemRecord {
  const char* subject;
  int32_t index;
};

// Relies on the common C++ ABI, where an object's first word points to its table of virtual
// operations and the object pointer is passed as a hidden first argument. Function must therefore
// begin with void* and list the exact remaining parameter types, because the cast switches off the
// compiler's checks.
template <typename Function, typename... Arguments>
auto CallSlot(void* object, int slot, Arguments... arguments) {
  void* const* table = *static_cast<void* const* const*>(object);
  return reinterpret_cast<Function>(table[slot])(object, arguments...);
}

// An object or an item reached only through its slots.
class Handle {
 public:
  // Holds the pointer without owning it: each test ends the object itself, through the matching
  // close export or the destructor slot, and must not use the handle afterwards.
  explicit Handle(void* object) : object_(object) {}
  void* get() const { return object_; }
  // The slot is a parameter so that one wrapper serves stored values, defaults and items alike, as
  // their signatures are equal.
  const char* String(int slot, const char* key) {
    return CallSlot<const char* (*)(void*, const char*)>(object_, slot, key);
  }
  int32_t Number(int slot, const char* key) { return CallSlot<int32_t (*)(void*, const char*)>(object_, slot, key); }
  double DateTime(int slot, const char* key) { return CallSlot<double (*)(void*, const char*)>(object_, slot, key); }
  // What the result means depends on the slot: 1 for a stored value, an entry index for a cached
  // one.
  int32_t SetString(int slot, const char* key, const char* value) {
    return CallSlot<int32_t (*)(void*, const char*, const char*)>(object_, slot, key, value);
  }
  int32_t SetNumber(int slot, const char* key, int32_t value) {
    return CallSlot<int32_t (*)(void*, const char*, int32_t)>(object_, slot, key, value);
  }
  int32_t SetDateTime(int slot, const char* key, double value) {
    return CallSlot<int32_t (*)(void*, const char*, double)>(object_, slot, key, value);
  }
  int32_t Call(int slot) { return CallSlot<int32_t (*)(void*)>(object_, slot); }

 private:
  void* object_;
};

// Loads the library afresh for each test and gives it a temporary folder. TearDown runs before the
// members are destroyed, so the library is released before the folder object goes.
class ContentClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // RTLD_NOW makes an unresolved symbol fail here and not in the middle of a test; RTLD_LOCAL
    // keeps the exports out of the global scope, so they are reached through Bind.
    library_ = dlopen(QV_BINARY_DIR "/bin/libbrontel.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library_, nullptr) << dlerror();
  }
  void TearDown() override {
    // GoogleTest calls TearDown even after a fatal failure in SetUp, when the library may be null.
    if (library_ != nullptr) dlclose(library_);
  }

  // The exported function name, as a function of type Function.
  template <typename Function>
  Function Bind(const char* name) {
    // A missing export is reported by name. ASSERT cannot be used because this function returns a
    // value.
    void* symbol = dlsym(library_, name);
    EXPECT_NE(symbol, nullptr) << name;
    return reinterpret_cast<Function>(symbol);
  }

  // The closing slash lets a file name be appended directly, as the dump command of the forum test
  // does.
  std::string Folder() const { return dir_.path() + "/"; }

  void* library_ = nullptr;
  qvtest::TempDir dir_;
};

using OpenObject = void* (*)(const char*, const char*);
using CloseHandle = void (*)(void*);
using OpenItem = void* (*)(uint32_t, void*);
using InsertItem = uint32_t (*)(void*, void*);

// Slots 16 to 21 on every kind: the cache-only setters, the defaults, the
// extension, and the destructor slot, which closes the file (it opens again)
// and frees the object (the sanitizer build reports a leak otherwise).
TEST_F(ContentClientTest, DestructorAndCacheSlotsOnEveryKind) {
  struct Kind {
    const char* create;
    const char* open;
    const char* close;
    const char* extension;
  };
  // One row per kind of object. The same slot numbers are used for all four, which is what the
  // loop proves.
  const Kind kinds[] = {
      {"_CreateForum", "_OpenForum", "_CloseForum", ".ztd"},
      {"_CreateContributor", "_OpenContributor", "_CloseContributor", ".zte"},
      {"_CreateLinkList", "_OpenLinkList", "_CloseLinkList", ".ztf"},
      {"_CreateSurveyQuestion", "_OpenSurveyQuestion", "_CloseSurveyQuestion", ".ztg"},
  };
  for (const Kind& kind : kinds) {
    // Adds the extension to each failure message, since the checks are shared by all four passes.
    SCOPED_TRACE(kind.extension);
    auto create = Bind<OpenObject>(kind.create);
    auto open = Bind<OpenObject>(kind.open);
    auto close = Bind<CloseHandle>(kind.close);

    // All four files are called "Slots" in one folder; their extensions keep them apart.
    Handle object(create("Slots", Folder().c_str()));
    ASSERT_NE(object.get(), nullptr);
    EXPECT_STREQ(CallSlot<const char* (*)(void*)>(object.get(), kExtension), kind.extension);
    EXPECT_STREQ(object.String(kObjectDefaultString, "HTML Filename"), "index.htm");
    EXPECT_EQ(object.Number(kObjectDefaultNumber, "Max Message Count"), 16);
    EXPECT_EQ(object.Number(kObjectDefaultNumber, "First Message Index"), 1);
    EXPECT_EQ(object.Number(kObjectDefaultNumber, "Version"), 1) << "the default, not the stored 3";
    EXPECT_EQ(object.Number(kObjectDefaultNumber, "Unknown"), 0);
    EXPECT_STREQ(object.String(kObjectDefaultString, "Unknown"), "");

    // Index 0 is a valid entry, so the check is for 0 or more. The second call must return the
    // same index, as keys are compared without regard to case.
    const int32_t entry = object.SetString(kObjectCacheString, "Cached Only", "in memory");
    EXPECT_GE(entry, 0);
    EXPECT_EQ(object.SetString(kObjectCacheString, "CACHED ONLY", "replaced"), entry) << "same entry, any case";
    EXPECT_STREQ(object.String(kObjectGetString, "cached only"), "replaced");
    // A directory value is read back with a closing slash, even when it exists only in the cache.
    EXPECT_GE(object.SetString(kObjectCacheString, "Data Directory", "site/pages"), 0);
    EXPECT_STREQ(object.String(kObjectGetString, "Data Directory"), "site/pages/");
    // The cached 5 hides the value for the ordinary getter, while the default slot still answers
    // 16.
    EXPECT_GE(object.SetNumber(kObjectCacheNumber, "Max Message Count", 5), 0);
    EXPECT_EQ(object.Number(kObjectGetNumber, "Max Message Count"), 5);
    EXPECT_EQ(object.Number(kObjectDefaultNumber, "Max Message Count"), 16);
    // This one goes through the storing setter, so it returns 1 and survives the reopening below.
    // The default file name is built from it: "p_" followed by "index.htm".
    EXPECT_EQ(object.SetString(kObjectSetString, "HTML Filename Prefix", "p_"), 1);
    EXPECT_STREQ(object.String(kObjectDefaultString, "HTML Filename"), "p_index.htm");

    // The value 3 has bit 0 set, so the memory is freed as well, and no close export may follow
    // for this handle.
    CallSlot<void (*)(void*, int32_t)>(object.get(), kDestructor, kDestroyAndFree);

    Handle reopened(open("Slots", Folder().c_str()));
    ASSERT_NE(reopened.get(), nullptr) << "the destructor slot closed the file";
    // Of the values set above, only the stored prefix comes back: the cached text and directory
    // are empty again and the limit has returned from 5 to 16.
    EXPECT_STREQ(reopened.String(kObjectGetString, "Cached Only"), "") << "the cache slots wrote nothing";
    EXPECT_STREQ(reopened.String(kObjectGetString, "Data Directory"), "");
    EXPECT_EQ(reopened.Number(kObjectGetNumber, "Max Message Count"), 16);
    EXPECT_STREQ(reopened.String(kObjectGetString, "HTML Filename"), "p_index.htm");
    close(reopened.get());
  }
}

TEST_F(ContentClientTest, ForumMessagesAndMailingListBySlotsAndExportsOnly) {
  auto create_forum = Bind<OpenObject>("_CreateForum");
  auto open_forum = Bind<OpenObject>("_OpenForum");
  auto close_forum = Bind<CloseHandle>("_CloseForum");
  auto open_message = Bind<OpenItem>("_OpenMessage");
  auto insert_message = Bind<InsertItem>("_InsertMessage");
  auto close_message = Bind<CloseHandle>("_CloseMessage");
  auto rename_message = Bind<int32_t (*)(void*, void*, const char*)>("_RenameMessage");
  auto remove_message = Bind<int32_t (*)(uint32_t, void*)>("_RemoveMessage");
  auto start_search = Bind<void* (*)(void*)>("_StartMessageSearch");
  // These two return a record by value, so the result type in the cast decides how the call is
  // made and cannot be left generic.
  auto find_first = Bind<MessageRecord (*)(void*)>("_FindFirstMessage");
  auto find_next = Bind<MessageRecord (*)(void*)>("_FindNextMessage");
  auto end_search = Bind<CloseHandle>("_EndMessageSearch");
  auto add_address = Bind<int32_t (*)(const char*, const char*, void*)>("_AddMailingList");
  auto find_address = Bind<int32_t (*)(const char*, void*)>("_FindMailingList");
  auto address_name = Bind<const char* (*)(const char*, void*)>("_GetMailingListName");
  auto rename_address = Bind<int32_t (*)(const char*, const char*, void*)>("_RenameMailingList");
  auto remove_address = Bind<int32_t (*)(const char*, void*)>("_RemoveMailingList");

  Handle forum(create_forum("Client forum", Folder().c_str()));
  ASSERT_NE(forum.get(), nullptr);
  // A forum open in one handle cannot be opened a second time, not even within the same process.
  EXPECT_EQ(open_forum("Client forum", Folder().c_str()), nullptr) << "held by this handle";
  EXPECT_STREQ(CallSlot<const char* (*)(void*)>(forum.get(), kExtension), ".ztd");
  EXPECT_STREQ(forum.String(kObjectGetString, "Name"), "Client forum");
  EXPECT_EQ(forum.Number(kObjectGetNumber, "Version"), 3);
  // The integer and number slots reach the same entry, so either may read this value.
  EXPECT_EQ(forum.Number(kObjectGetInteger, "Max Message Count"), 16);
  EXPECT_EQ(forum.SetNumber(kObjectSetNumber, "Max Message Count", 40), 1);
  EXPECT_EQ(forum.SetNumber(kObjectSetInteger, "Flag", 1), 1);
  EXPECT_EQ(forum.SetString(kObjectSetString, "DESCRIPTION", "Written by slot"), 1);
  EXPECT_EQ(forum.SetString(kObjectSetString, "HTML Filename Prefix", "qv_"), 1);
  EXPECT_STREQ(forum.String(kObjectGetString, "HTML Filename"), "qv_index.htm");
  EXPECT_STREQ(forum.String(kObjectDefaultString, "HTML Filename"), "qv_index.htm");
  EXPECT_EQ(forum.Number(kObjectDefaultNumber, "Max Message Count"), 16);
  // Dates are counted in days with the time as a fraction. The Unix epoch is day 25569 of that
  // count, so 36526.5 lies 10957.5 days after it, and 10957.5 times 86400 gives the 946728000
  // seconds expected below.
  EXPECT_EQ(forum.SetDateTime(kObjectSetDateTime, "Last Update", 36526.5), 1);
  EXPECT_DOUBLE_EQ(forum.DateTime(kObjectGetDateTime, "Last Update"), 36526.5);
  const FileTime time = CallSlot<FileTime (*)(void*, const char*)>(forum.get(), kObjectGetTime, "Last Update");
  // The operation takes a reference, which is passed as an address, hence the pointer in this
  // signature.
  EXPECT_EQ(CallSlot<int32_t (*)(void*, const char*, const FileTime*)>(forum.get(), kObjectSetTime, "Copied", &time),
            1);
  EXPECT_EQ(forum.Number(kObjectGetNumber, "Copied"), 946728000);

  // Messages 1 to 3 go in through the export and 4 through the forum's own slot, and both must
  // continue the same numbering. The argument order differs: the slot takes the forum first, the
  // export the message first.
  for (uint32_t i = 1; i <= 4; ++i) {
    Handle message(open_message(0, nullptr));
    ASSERT_NE(message.get(), nullptr);
    EXPECT_STREQ(message.String(kItemGetString, "Document Type"), "text/plain");
    const std::string subject = "Message " + std::to_string(i);
    EXPECT_EQ(message.SetString(kItemSetString, "SUBJECT", subject.c_str()), 1);
    EXPECT_EQ(message.SetString(kItemSetString, "FROM", "Ann <ann@example.org>"), 1);
    // Messages 2 to 4 answer message 1, which shows up later as the link id in the search results.
    if (i > 1) {
      EXPECT_EQ(message.SetNumber(kItemSetNumber, "LINK ID", 1), 1);
    }
    const std::string body = "Body " + std::to_string(i) + "\r\nsecond line\r\n";
    // Writing returns the number of bytes: "Body 1" with its line end is 8 and "second line" with
    // its own is 13, so 21.
    EXPECT_EQ(CallSlot<int32_t (*)(void*, const char*)>(message.get(), kItemWriteText, body.c_str()),
              static_cast<int32_t>(body.size()));
    EXPECT_EQ(message.Call(kItemContentSize), static_cast<int32_t>(body.size()));
    const uint32_t index = i == 4 ? CallSlot<uint32_t (*)(void*, void*)>(forum.get(), kInsertMessage, message.get())
                                  : insert_message(message.get(), forum.get());
    EXPECT_EQ(index, i);
    // The inserted message outlives its handle; it is opened again by index below.
    close_message(message.get());
  }

  // The editor's rewrite of a body: seek, write, truncate.
  {
    Handle message(open_message(2, forum.get()));
    ASSERT_NE(message.get(), nullptr);
    // Nobody set this key: the address is taken from between the angle brackets of FROM.
    EXPECT_STREQ(message.String(kItemGetString, "From Email Address"), "ann@example.org");
    EXPECT_EQ(message.Number(kItemGetNumber, "LINK ID"), 1);
    // The creation time is also filled in without being set, so only a lower bound can be checked.
    EXPECT_GT(message.DateTime(kItemGetDateTime, "Creation time"), 36526.0);
    EXPECT_EQ(CallSlot<int32_t (*)(void*, int32_t)>(message.get(), kItemSeek, 0), 0);
    char line[512];
    // 6 is the length of "Body 2": the line end is neither counted nor left in the buffer.
    EXPECT_EQ(CallSlot<int32_t (*)(void*, char*, int32_t)>(message.get(), kItemReadLine, line, 512), 6);
    EXPECT_STREQ(line, "Body 2");
    CallSlot<int32_t (*)(void*, int32_t)>(message.get(), kItemSeek, 0);
    // Writing replaces only the first 6 of the 21 bytes. Without the truncation that follows, the
    // remaining 15 would still trail the new text.
    CallSlot<int32_t (*)(void*, const char*)>(message.get(), kItemWriteText, "Edited");
    EXPECT_EQ(message.Call(kItemTruncate), 1);
    CallSlot<int32_t (*)(void*, int32_t)>(message.get(), kItemSeek, 0);
    char body[32] = {};
    // Asking for 31 of the 32 zeroed bytes keeps a terminator in place for the string comparison.
    EXPECT_EQ(CallSlot<int32_t (*)(void*, char*, int32_t)>(message.get(), kItemRead, body, 31), 6);
    EXPECT_STREQ(body, "Edited");
    // Renaming has to change two places, the message's own subject and the forum's list; the
    // search and the dump below check both.
    EXPECT_EQ(rename_message(message.get(), forum.get(), "Message 2, edited"), 1);
    close_message(message.get());
  }
  // Removed through the slot first; the export then finds nothing under 3 and returns 0.
  EXPECT_EQ(CallSlot<int32_t (*)(void*, uint32_t)>(forum.get(), kRemoveMessage, 3), 1);
  EXPECT_EQ(remove_message(3, forum.get()), 0);

  std::vector<std::string> found;
  void* search = start_search(forum.get());
  for (MessageRecord record = find_first(search); record.subject != nullptr; record = find_next(search)) {
    found.push_back(std::to_string(record.index) + ":" + std::to_string(record.link_id) + " " + record.subject);
  }
  end_search(search);
  // Each entry reads index, link id, subject. Index 3 leaves a gap and the later message keeps its
  // number 4.
  EXPECT_EQ(found, (std::vector<std::string>{"1:0 Message 1", "2:1 Message 2, edited", "4:1 Message 4"}));
  EXPECT_EQ(forum.Number(kObjectGetNumber, "Message Count"), 3);

  EXPECT_EQ(add_address("ann@example.org", "Ann", forum.get()), 1);
  EXPECT_EQ(add_address("bob@example.org", "", forum.get()), 1);
  // Lookup ignores case and reports a match as any value other than 0.
  EXPECT_NE(find_address("BOB@example.org", forum.get()), 0);
  EXPECT_STREQ(address_name("ann@example.org", forum.get()), "Ann");
  // An address already on the list is refused with 0 and keeps the name Ann, while the unknown one
  // in the next call is added and gives 1. The dump below confirms both.
  EXPECT_EQ(rename_address("ann@example.org", "Annie", forum.get()), 0);
  EXPECT_EQ(rename_address("cy@example.org", "Cy", forum.get()), 1);
  EXPECT_EQ(remove_address("bob@example.org", forum.get()), 1);
  EXPECT_EQ(find_address("bob@example.org", forum.get()), 0);
  // Closed before the dump, which reads the file from another process.
  close_forum(forum.get());

  int exit_code = -1;
  // A separate reader checks the file itself, so an error shared by the engine's writing and
  // reading cannot hide. The path is quoted for the shell because the forum's name contains a
  // space.
  const std::string output =
      qvtest::RunCommand("/usr/bin/python3 " QV_SOURCE_DIR "/tests/store_forum/forum_dump.py '" + Folder() +
                             "Client forum.ztd' INFO=128 'MESSAGE LIST=128' "
                             "'MAILING LIST=256'",
                         &exit_code);
  ASSERT_EQ(exit_code, 0) << output;
  // Whole lines are compared regardless of order, and a set holds each once, so count gives 1 or
  // 0.
  std::set<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) lines.insert(line);
  for (const char* line :
       {"record INFO DESCRIPTION=Written by slot", "record INFO Max Message Count=40", "record INFO Version=3",
        "record INFO Message Count=3", "record INFO Last Message Index=4", "record MESSAGE LIST 1:0=Message 1",
        "record MESSAGE LIST 2:1=Message 2, edited", "record MESSAGE LIST 4:1=Message 4",
        "record MAILING LIST ann@example.org=Ann", "record MAILING LIST cy@example.org=Cy",
        "record 2/INFO SUBJECT=Message 2, edited", "body 2/CONTENT b'Edited'",
        "body 4/CONTENT b'Body 4\\r\\nsecond line\\r\\n'", "storage 1", "storage 2", "storage 4"}) {
    EXPECT_EQ(lines.count(line), 1u) << line << "\n" << output;
  }
  // A removed message must leave the file entirely, not just the list, and a removed address must
  // leave no entry.
  EXPECT_EQ(lines.count("storage 3"), 0u);
  EXPECT_EQ(lines.count("record MAILING LIST bob@example.org="), 0u);
}

TEST_F(ContentClientTest, LinksAndAnswersThroughTheSameObjectLayout) {
  auto create_list = Bind<OpenObject>("_CreateLinkList");
  auto close_list = Bind<CloseHandle>("_CloseLinkList");
  auto open_link = Bind<OpenItem>("_OpenLink");
  auto insert_link = Bind<InsertItem>("_InsertLink");
  auto close_link = Bind<CloseHandle>("_CloseLink");
  auto start_links = Bind<void* (*)(void*)>("_StartLinkSearch");
  auto first_link = Bind<ItemRecord (*)(void*)>("_FindFirstLink");
  auto next_link = Bind<ItemRecord (*)(void*)>("_FindNextLink");
  auto end_links = Bind<CloseHandle>("_EndLinkSearch");
  auto create_question = Bind<OpenObject>("_CreateSurveyQuestion");
  auto close_question = Bind<CloseHandle>("_CloseSurveyQuestion");
  auto open_answer = Bind<OpenItem>("_OpenAnswer");
  auto insert_answer = Bind<InsertItem>("_InsertAnswer");
  auto close_answer = Bind<CloseHandle>("_CloseAnswer");
  auto find_answer = Bind<int32_t (*)(void*, const char*)>("_FindAnswer");
  auto rename_answer = Bind<int32_t (*)(void*, void*, const char*)>("_RenameAnswer");
  auto start_questions = Bind<void* (*)(const char*)>("_StartSurveyQuestionSearch");
  auto first_question = Bind<const char* (*)(void*)>("_FindFirstSurveyQuestion");
  auto next_question = Bind<const char* (*)(void*)>("_FindNextSurveyQuestion");
  auto end_questions = Bind<CloseHandle>("_EndSurveyQuestionSearch");
  auto delete_question = Bind<int32_t (*)(const char*, const char*)>("_DeleteSurveyQuestion");

  Handle list(create_list("Resource list", Folder().c_str()));
  ASSERT_NE(list.get(), nullptr);
  EXPECT_STREQ(CallSlot<const char* (*)(void*)>(list.get(), kExtension), ".ztf");
  // The third subject equals the first except for case, so it replaces link 1 instead of adding a
  // third; the search below finds "1 HOME" and "2 Away".
  for (const char* subject : {"Home", "Away", "HOME"}) {
    Handle link(open_link(0, nullptr));
    link.SetString(kItemSetString, "Subject", subject);
    link.SetString(kItemSetString, "Address", "https://example.org/");
    insert_link(link.get(), list.get());
    close_link(link.get());
  }
  std::vector<std::string> links;
  void* search = start_links(list.get());
  for (ItemRecord record = first_link(search); record.subject != nullptr; record = next_link(search)) {
    links.push_back(std::to_string(record.index) + " " + record.subject);
  }
  end_links(search);
  EXPECT_EQ(links, (std::vector<std::string>{"1 HOME", "2 Away"}));
  close_list(list.get());

  Handle question(create_question("Colour", Folder().c_str()));
  ASSERT_NE(question.get(), nullptr);
  EXPECT_STREQ(CallSlot<const char* (*)(void*)>(question.get(), kExtension), ".ztg");
  // A question takes the same limit key as a forum, through the same slot.
  question.SetNumber(kObjectSetNumber, "Max Message Count", 100);
  for (const char* subject : {"Red", "Blue"}) {
    Handle answer(open_answer(0, nullptr));
    answer.SetString(kItemSetString, "Subject", subject);
    answer.SetNumber(kItemSetNumber, "Vote Count", 2);
    insert_answer(answer.get(), question.get());
    close_answer(answer.get());
  }
  EXPECT_NE(find_answer(question.get(), "red"), 0);
  // Index 2 is "Blue", the second answer inserted.
  Handle blue(open_answer(2, question.get()));
  ASSERT_NE(blue.get(), nullptr);
  EXPECT_EQ(blue.Number(kItemGetNumber, "Vote Count"), 2);
  // "RED" is refused because it matches the existing "Red" without regard to case; "Green" is
  // free, so the next call succeeds.
  EXPECT_EQ(rename_answer(blue.get(), question.get(), "RED"), 0);
  EXPECT_EQ(rename_answer(blue.get(), question.get(), "Green"), 1);
  close_answer(blue.get());
  close_question(question.get());

  // This search runs over a folder, not an open object, and skips the resource list written there
  // earlier. It yields the question's name without its extension, then null at the end.
  void* questions = start_questions(Folder().c_str());
  ASSERT_NE(questions, nullptr);
  EXPECT_STREQ(first_question(questions), "Colour");
  EXPECT_EQ(next_question(questions), nullptr);
  end_questions(questions);
  // The question was closed above, so nothing holds its file when it is deleted.
  EXPECT_EQ(delete_question("Colour", Folder().c_str()), 1);
}

}  // namespace

// The editor's way to an HTML message's text: the item's slots to fill it,
// then the two plain-text exports by name.
TEST_F(ContentClientTest, PlainTextOfAnHtmlMessageByExportsOnly) {
  auto open_message = Bind<OpenItem>("_OpenMessage");
  auto close_message = Bind<CloseHandle>("_CloseMessage");
  auto plain_text = Bind<char* (*)(void*)>("_GetPlainTextContent");
  auto free_text = Bind<void (*)(char*)>("_FreePlainTextContent");

  Handle message(open_message(0, nullptr));
  ASSERT_NE(message.get(), nullptr);
  EXPECT_EQ(message.SetString(kItemSetString, "Document Type", "text/html"), 1);
  const char body[] = "<p>Fish &amp; chips?</p><p>Twice &amp; more</p>";
  // 47 is the size of the markup as written: 24 bytes for the first paragraph with its tags and
  // entity, 23 for the second.
  EXPECT_EQ(CallSlot<int32_t (*)(void*, const char*)>(message.get(), kItemWriteText, body), 47);
  char* text = plain_text(message.get());
  ASSERT_NE(text, nullptr);
  // Tags vanish, entities become characters, and a blank line separates the paragraphs, with no
  // line end after the last.
  EXPECT_STREQ(text, "Fish & chips?\r\n\r\nTwice & more");
  // The text was allocated inside the library, so it goes back through the library's own function,
  // which also accepts null.
  free_text(text);
  free_text(nullptr);
  close_message(message.get());
}
