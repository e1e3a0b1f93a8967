// Uses the settings and state stores the way the main program does: binds
// the exported functions by name and calls the stores' operations by their
// position in the object's table of virtual operations, the object pointer
// first. Nothing of the engine is included or linked.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

// The slot table of both stores.
enum Slot {
  // The values are indexes into the object's table, used as they stand by CallSlot. Inserting or
  // reordering an entry makes the later operations land on the wrong slot, and the compiler cannot
  // notice, because no engine header is there to compare with.
  kGetString = 0,        // const char* (key)
  kGetInteger = 1,       // int32 (key)
  kGetNumber = 2,        // int32 (key)
  kSetString = 3,        // int32 (key, value)
  kSetInteger = 4,       // int32 (key, int32)
  kSetNumber = 5,        // int32 (key, uint32)
  kGetDateTime = 6,      // double (key)
  kSetDateTime = 7,      // int32 (key, double)
  kGetTime = 8,          // file time (key), by value
  kSetTime = 9,          // int32 (key, const file time*)
  kSetStringMemory = 10, // int32 index (key, value)
  kSetNumberMemory = 11, // int32 index (key, int32)
  kDefaultString = 12,   // const char* (key)
  kDefaultNumber = 13,   // int32 (key)
};

// The time record: 100-nanosecond ticks since 1601-01-01, low half first.
struct FileTime {
  // The layout is part of the binary contract: kGetTime returns this record by value and kSetTime
  // receives its address. The halves join as (high << 32) | low, so changing the order or width of
  // the fields corrupts times in both directions.
  uint32_t low;
  uint32_t high;
};

using OpenFunction = void* (*)(const char*);
using CloseFunction = void (*)(void*);

// Calls the operation in `slot` of the object's table, the object first.
template <typename Function, typename... Arguments>
auto CallSlot(void* object, Slot slot, Arguments... arguments) {
  // The object's first word is taken as the pointer to its table, and the table as an array of
  // code addresses. This relies on the platform's C++ ABI, where a virtual member function
  // receives the object as an ordinary first argument and can therefore be called through a plain
  // function pointer.
  void* const* table = *static_cast<void* const* const*>(object);
  return reinterpret_cast<Function>(table[slot])(object, arguments...);
}

// One store reached only through its slots.
class Store {
 public:
  // Only the pointer is kept. The wrapper does not close the store, so each test passes object()
  // to the close function that matches the open function it used.
  explicit Store(void* object) : object_(object) {}
  void* object() const { return object_; }

  // Each wrapper spells out the full signature of its slot, the object pointer included. That cast
  // is the only type information the call has, so a wrong parameter or return type here would
  // still compile and misread registers at run time.
  const char* String(const char* key) { return CallSlot<const char* (*)(void*, const char*)>(object_, kGetString, key); }
  int32_t Integer(const char* key) { return CallSlot<int32_t (*)(void*, const char*)>(object_, kGetInteger, key); }
  int32_t Number(const char* key) { return CallSlot<int32_t (*)(void*, const char*)>(object_, kGetNumber, key); }
  int32_t SetString(const char* key, const char* value) {
    return CallSlot<int32_t (*)(void*, const char*, const char*)>(object_, kSetString, key, value);
  }
  int32_t SetInteger(const char* key, int32_t value) {
    return CallSlot<int32_t (*)(void*, const char*, int32_t)>(object_, kSetInteger, key, value);
  }
  // The value goes in unsigned while Number reads it back signed, so 4294967295 returns as -1.
  int32_t SetNumber(const char* key, uint32_t value) {
    return CallSlot<int32_t (*)(void*, const char*, uint32_t)>(object_, kSetNumber, key, value);
  }
  double DateTime(const char* key) { return CallSlot<double (*)(void*, const char*)>(object_, kGetDateTime, key); }
  int32_t SetDateTime(const char* key, double value) {
    return CallSlot<int32_t (*)(void*, const char*, double)>(object_, kSetDateTime, key, value);
  }
  FileTime Time(const char* key) { return CallSlot<FileTime (*)(void*, const char*)>(object_, kGetTime, key); }
  int32_t SetTime(const char* key, const FileTime& value) {
    return CallSlot<int32_t (*)(void*, const char*, const FileTime*)>(object_, kSetTime, key, &value);
  }
  int32_t SetStringMemory(const char* key, const char* value) {
    return CallSlot<int32_t (*)(void*, const char*, const char*)>(object_, kSetStringMemory, key, value);
  }
  int32_t SetNumberMemory(const char* key, int32_t value) {
    return CallSlot<int32_t (*)(void*, const char*, int32_t)>(object_, kSetNumberMemory, key, value);
  }
  const char* DefaultString(const char* key) { return CallSlot<const char* (*)(void*, const char*)>(object_, kDefaultString, key); }
  int32_t DefaultNumber(const char* key) { return CallSlot<int32_t (*)(void*, const char*)>(object_, kDefaultNumber, key); }

 private:
  void* object_;
};

class SetupClient : public ::testing::Test {
 protected:
  void SetUp() override {
    // The variable is set before the library is loaded, so code that runs at load time and later
    // calls see the same temporary directory.
    setenv("QUORVANE_PROGRAM_DIR", dir_.path().c_str(), 1);
    // RTLD_NOW resolves all symbols at once, so an unresolved one fails here with a message and
    // not in the middle of a test. RTLD_LOCAL keeps the library's names out of the global scope,
    // which leaves dlsym on this handle as the way to reach them.
    library_ = dlopen(QV_BINARY_DIR "/bin/libbrontel.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library_, nullptr) << dlerror();
    open_setup_ = Bind<OpenFunction>("_OpenSetup");
    close_setup_ = Bind<CloseFunction>("_CloseSetup");
    open_state_ = Bind<OpenFunction>("_OpenPersistentState");
    close_state_ = Bind<CloseFunction>("_ClosePersistentState");
  }
  void TearDown() override {
    // TearDown also runs when the assertion in SetUp has failed, and then there is no handle to
    // close. After dlclose the bound functions and any strings owned by the library must not be
    // used, so stores are closed inside the test bodies.
    if (library_ != nullptr) dlclose(library_);
    unsetenv("QUORVANE_PROGRAM_DIR");
  }

  template <typename Function>
  Function Bind(const char* name) {
    // A missing symbol is reported with EXPECT because gtest's ASSERT macros return without a
    // value and cannot be used in a function that returns one.
    void* symbol = dlsym(library_, name);
    EXPECT_NE(symbol, nullptr) << name;
    return reinterpret_cast<Function>(symbol);
  }
  std::string FileText(const char* name) { return qvtest::ReadFile(dir_.File(name)); }

  qvtest::TempDir dir_;
  void* library_ = nullptr;
  OpenFunction open_setup_ = nullptr;
  CloseFunction close_setup_ = nullptr;
  OpenFunction open_state_ = nullptr;
  CloseFunction close_state_ = nullptr;
};

TEST_F(SetupClient, StringsWithTheDirectoryAndPasswordRules) {
  Store setup(open_setup_("setup.ini"));
  ASSERT_NE(setup.object(), nullptr);
  EXPECT_EQ(setup.SetString("POP3 Server", "pop.example.org"), 1);
  EXPECT_EQ(setup.SetString("Data Directory", "/srv/data"), 1);
  EXPECT_EQ(setup.SetString("POP3 Password", "abc"), 1);
  EXPECT_STREQ(setup.String("pop3 server"), "pop.example.org");
  // The trailing slash is added on reading: the file compared below still holds /srv/data as it
  // was set. Keys are matched without regard to case, as "pop3 server" shows.
  EXPECT_STREQ(setup.String("Data Directory"), "/srv/data/");
  EXPECT_STREQ(setup.String("POP3 Password"), "abc");
  close_setup_(setup.object());
  // The whole file is compared after closing, so the section line, the order of the keys and the
  // CRLF endings are all fixed by this test. The password is stored in altered form, ace for abc,
  // and reopening has to turn it back.
  EXPECT_EQ(FileText("setup.ini"),
            "[Quorvane]\r\nPOP3 Server=pop.example.org\r\nData Directory=/srv/data\r\nPOP3 Password=ace\r\n");

  Store again(open_setup_("setup.ini"));
  EXPECT_STREQ(again.String("POP3 Password"), "abc");
  // Neither of these two keys is in the file. The SMTP server falls back to the POP3 server's
  // value, and the short name to a built-in default.
  EXPECT_STREQ(again.String("SMTP Server"), "pop.example.org");
  EXPECT_STREQ(again.String("BBS Short Name"), "Quorvane");
  close_setup_(again.object());
}

TEST_F(SetupClient, NumbersFlagsAndDateTimes) {
  qvtest::WriteFile(dir_.File("setup.ini"), "[Quorvane]\r\nFlag=2\r\nZero=0\r\n");
  Store setup(open_setup_("setup.ini"));
  EXPECT_EQ(setup.Integer("Flag"), 2);
  // Date-times are days as a double but are stored as whole seconds, with 0 seconds reading as
  // 25569.0. Below, 25569.5 is half a day later, and 0.5 * 86400 gives the 43200 found in the
  // file.
  EXPECT_DOUBLE_EQ(setup.DateTime("Zero"), 25569.0);
  EXPECT_EQ(setup.SetInteger("Show Icon", 1), 1);
  EXPECT_EQ(setup.SetNumber("Agent Run Time Interval", 4294967295u), 1);
  EXPECT_EQ(setup.SetDateTime("Last Agent Run Time", 25569.5), 1);
  EXPECT_EQ(setup.Number("Agent Run Time Interval"), -1);
  EXPECT_DOUBLE_EQ(setup.DateTime("Last Agent Run Time"), 25569.5);
  EXPECT_EQ(setup.Number("Missing"), 0);
  close_setup_(setup.object());
  // Lines that were there before keep their place and new keys follow in the order they were set.
  // The unsigned maximum is written as -1, the same signed value that Number returned.
  EXPECT_EQ(FileText("setup.ini"),
            "[Quorvane]\r\nFlag=2\r\nZero=0\r\nShow Icon=1\r\nAgent Run Time Interval=-1\r\n"
            "Last Agent Run Time=43200\r\n");
}

TEST_F(SetupClient, TimesMemoryOnlySettersAndDefaults) {
  Store state(open_state_("state.ini"));
  ASSERT_NE(state.object(), nullptr);
  const FileTime zero = state.Time("Missing");
  // A missing time reads as 0 seconds since 1970, expressed in ticks since 1601: 11644473600
  // seconds times 10000000. Noon adds 43200 * 10000000 ticks, giving 116445168000000000, and the
  // file at the end holds just the 43200 seconds.
  EXPECT_EQ((uint64_t(zero.high) << 32) | zero.low, 116444736000000000ull);
  const uint64_t noon = 116444736000000000ull + 43200ull * 10000000;
  EXPECT_EQ(state.SetTime("Last Site Update Time", FileTime{uint32_t(noon), uint32_t(noon >> 32)}), 1);
  const FileTime back = state.Time("Last Site Update Time");
  EXPECT_EQ((uint64_t(back.high) << 32) | back.low, noon);
  // Text and numeric entries are numbered separately from 0. "Memory" is the first text and gets
  // 0, while "Counter" gets 1 because the stored time already took number 0. Neither appears in
  // the file compared at the end, since these setters change memory only.
  EXPECT_EQ(state.SetStringMemory("Memory", "only"), 0);  // first text entry
  EXPECT_EQ(state.SetNumberMemory("Counter", 7), 1);  // after the time
  EXPECT_STREQ(state.String("Memory"), "only");
  EXPECT_EQ(state.Number("Counter"), 7);
  EXPECT_EQ(std::string(state.DefaultString("Program directory")), dir_.path() + "/");
  EXPECT_STREQ(state.DefaultString("BBS Name"), "Quorvane");
  EXPECT_EQ(state.DefaultNumber("Anything"), 0);
  close_state_(state.object());
  EXPECT_EQ(FileText("state.ini"), "[Quorvane]\r\nLast Site Update Time=43200\r\n");
}

TEST_F(SetupClient, SharedFunctionsByName) {
  using GetProgramDirectory = void (*)(char*);
  using HasWordPrefix = int32_t (*)(const char*, const char*);
  // The function is given no length, so the caller must supply a buffer with room for the
  // directory, the added slash and the terminator.
  char folder[260];
  Bind<GetProgramDirectory>("GetProgramDirectory")(folder);
  EXPECT_EQ(std::string(folder), dir_.path() + "/");
  const HasWordPrefix has_word_prefix = Bind<HasWordPrefix>("HasWordPrefix");
  // The word has to begin at a word boundary, in any case: "Password" after a space matches, while
  // the same letters inside "MyPassword" do not.
  EXPECT_NE(has_word_prefix("POP3 Password", "password"), 0);
  EXPECT_EQ(has_word_prefix("MyPassword", "password"), 0);
  close_setup_(nullptr);
  close_state_(nullptr);
}

}  // namespace
