// Storages: files, modes, sharing, element operations, names and times.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/cfb/element_name.h"
#include "platform/text_case.h"
#include "tests/platform_cfb/cfb_test_support.h"
#include "tests/support/temp_dir.h"

namespace cfbtest {
namespace {

// Gives each test a directory of its own and two helpers that share the default name file.cfb, so
// a test can write a file, release it and open it again. A file open in this process cannot be
// opened a second time, so the root and all its children must be released before Open is called on
// the same file.
class StorageTest : public ::testing::Test {
 protected:
  std::shared_ptr<Storage> Create(const std::string& name = "file.cfb") {
    std::shared_ptr<Storage> root;
    EXPECT_EQ(Storage::CreateFile(dir_.File(name), kMakeNew, &root), Status::kOk);
    return root;
  }
  std::shared_ptr<Storage> Open(uint32_t mode = kOpenWrite, const std::string& name = "file.cfb") {
    std::shared_ptr<Storage> root;
    EXPECT_EQ(Storage::OpenFile(dir_.File(name), mode, &root), Status::kOk);
    return root;
  }
  qvtest::TempDir dir_;
};

TEST_F(StorageTest, TreeOfStoragesAndStreamsSurvivesReopen) {
  {
    // The block ends the life of root, item and nested, which closes the file; with one of them
    // alive, the Open below would fail with kShareViolation.
    auto root = Create();
    PutStream(*root, "INFO", "root info");
    std::shared_ptr<Storage> item;
    ASSERT_EQ(root->CreateStorage("1", kMakeNew, &item), Status::kOk);
    PutStream(*item, "CONTENT", Pattern(1, 9000));
    std::shared_ptr<Storage> nested;
    ASSERT_EQ(item->CreateStorage("nested", kMakeNew, &nested), Status::kOk);
    PutStream(*nested, "deep", "x");
  }
  auto root = Open(kOpenRead);
  EXPECT_EQ(GetStream(*root, "INFO"), "root info");
  std::shared_ptr<Storage> item;
  ASSERT_EQ(root->OpenStorage("1", kOpenRead, &item), Status::kOk);
  EXPECT_TRUE(GetStream(*item, "CONTENT") == Pattern(1, 9000));
  item.reset();
  const Listing tree = ListTree(*root);
  EXPECT_EQ(tree.size(), 5u);
  EXPECT_EQ(tree.count("1/nested/deep"), 1u);
}

TEST_F(StorageTest, ModeCombinationsOutsideTheListAreRefused) {
  Create().reset();
  // Each row gives one mode to three calls: opening the file, creating an element and opening an
  // element. A create needs writing, so the first row may open but not create; kMakeNew is the
  // reverse, good for creating and refused for opening.
  struct Case {
    const char* what;
    uint32_t mode;
    Status open_file, create_element, open_element;
  } cases[] = {
      {"read exclusive", kRead | kShareExclusive, Status::kOk, Status::kInvalidMode, Status::kOk},
      {"read-write exclusive", kOpenWrite, Status::kOk, Status::kOk, Status::kOk},
      {"without sharing bits", kReadWrite, Status::kInvalidMode, Status::kInvalidMode, Status::kInvalidMode},
      {"deny write", kReadWrite | 0x20, Status::kInvalidMode, Status::kInvalidMode, Status::kInvalidMode},
      {"deny none", kReadWrite | 0x40, Status::kInvalidMode, Status::kInvalidMode, Status::kInvalidMode},
      {"write only", 0x1 | kShareExclusive, Status::kInvalidMode, Status::kInvalidMode, Status::kInvalidMode},
      {"transacted", kOpenWrite | 0x10000, Status::kInvalidMode, Status::kInvalidMode, Status::kInvalidMode},
      {"create on open", kMakeNew, Status::kInvalidMode, Status::kOk, Status::kInvalidMode},
      {"delete on release", kOpenWrite | kDeleteOnRelease, Status::kInvalidMode, Status::kInvalidMode,
       Status::kInvalidMode},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::shared_ptr<Storage> root;
    EXPECT_EQ(Storage::OpenFile(dir_.File("file.cfb"), c.mode, &root), c.open_file);
    root.reset();
    root = Open();
    std::shared_ptr<Storage> child;
    // kCreate allows replacing: the "child" made by the second row stays in the file, and the
    // kMakeNew row creates it again.
    EXPECT_EQ(root->CreateStorage("child", c.mode | kCreate, &child), c.create_element == Status::kOk
                                                                           ? Status::kOk
                                                                           : c.create_element);
    child.reset();
    // In the first row the mode is good for opening, but its create was refused and no child
    // exists yet, so the answer is kNotFound. The rows after the second find a child in the file,
    // and the mode alone decides.
    EXPECT_EQ(root->OpenStorage("child", c.mode, &child), c.create_element == Status::kOk ||
                                                                  c.open_element != Status::kOk
                                                              ? c.open_element
                                                              : Status::kNotFound);
  }
  std::shared_ptr<Storage> temporary;
  EXPECT_EQ(Storage::CreateTemporary(kRead | kShareExclusive, &temporary), Status::kInvalidMode);
  EXPECT_EQ(Storage::CreateTemporary(kDeleteOnRelease | kMakeNew, &temporary), Status::kOk);
}

TEST_F(StorageTest, ReadOnlyOpenRefusesEveryChange) {
  {
    auto root = Create();
    PutStream(*root, "s", "abc");
    std::shared_ptr<Storage> sub;
    ASSERT_EQ(root->CreateStorage("sub", kMakeNew, &sub), Status::kOk);
  }
  auto root = Open(kOpenRead);
  std::shared_ptr<Storage> sub;
  std::unique_ptr<Stream> stream;
  // The modes in these calls are valid in themselves; what refuses them is the root's read-only
  // mode. Even a child that already exists cannot be opened with more rights than its parent.
  EXPECT_EQ(root->CreateStream("t", kMakeNew, &stream), Status::kAccessDenied);
  EXPECT_EQ(root->OpenStorage("sub", kOpenWrite, &sub), Status::kAccessDenied);
  EXPECT_EQ(root->DestroyElement("s"), Status::kAccessDenied);
  EXPECT_EQ(root->RenameElement("s", "u"), Status::kAccessDenied);
  ASSERT_EQ(root->OpenStream("s", kOpenRead, &stream), Status::kOk);
  uint32_t written = 0;
  EXPECT_EQ(stream->Write("x", 1, &written), Status::kAccessDenied);
  EXPECT_EQ(stream->SetSize(0), Status::kAccessDenied);
}

TEST_F(StorageTest, FileOpenElsewhereInTheProcessCannotBeOpenedOrReplaced) {
  auto root = Create();
  PutStream(*root, "keep", "kept");
  std::shared_ptr<Storage> second;
  EXPECT_EQ(Storage::OpenFile(dir_.File("file.cfb"), kOpenRead, &second), Status::kShareViolation);
  // kMakeNew would replace a file that nobody holds, but sharing is checked before anything is
  // truncated, as the last line shows by reading "keep".
  EXPECT_EQ(Storage::CreateFile(dir_.File("file.cfb"), kMakeNew, &second), Status::kShareViolation);
  // The same file under another letter case is the same file.
  EXPECT_EQ(Storage::OpenFile(dir_.File("FILE.CFB"), kOpenRead, &second), Status::kShareViolation);
  // Without kCreate an existing file is an error by itself, and that answer comes before the
  // sharing check: the file is still open here, yet the status is kAlreadyExists.
  EXPECT_EQ(Storage::CreateFile(dir_.File("file.cfb"), kOpenWrite, &second), Status::kAlreadyExists);
  root.reset();
  second = Open(kOpenRead, "File.Cfb");
  EXPECT_EQ(GetStream(*second, "keep"), "kept");
}

TEST_F(StorageTest, AnElementOpenOnceCannotBeOpenedReplacedRenamedOrDestroyed) {
  auto root = Create();
  std::unique_ptr<Stream> stream;
  std::shared_ptr<Storage> sub;
  ASSERT_EQ(root->CreateStream("s", kMakeNew, &stream), Status::kOk);
  ASSERT_EQ(root->CreateStorage("sub", kMakeNew, &sub), Status::kOk);
  std::unique_ptr<Stream> again;
  std::shared_ptr<Storage> sub_again;
  // For elements the status is kAccessDenied, where a file held open gives kShareViolation. The
  // match ignores case, so creating "S" would replace the open "s" and is refused too.
  EXPECT_EQ(root->OpenStream("s", kOpenRead, &again), Status::kAccessDenied);
  EXPECT_EQ(root->CreateStream("S", kMakeNew, &again), Status::kAccessDenied);
  EXPECT_EQ(root->OpenStorage("SUB", kOpenRead, &sub_again), Status::kAccessDenied);
  EXPECT_EQ(root->DestroyElement("sub"), Status::kAccessDenied);
  EXPECT_EQ(root->RenameElement("s", "t"), Status::kAccessDenied);
  stream.reset();
  sub.reset();
  EXPECT_EQ(root->OpenStream("s", kOpenRead, &again), Status::kOk);
  EXPECT_EQ(root->DestroyElement("sub"), Status::kOk);
  EXPECT_EQ(root->DestroyElement("sub"), Status::kNotFound);
}

TEST_F(StorageTest, ChildrenKeepTheFileOpenAfterTheRootIsReleased) {
  auto root = Create();
  std::shared_ptr<Storage> sub;
  ASSERT_EQ(root->CreateStorage("sub", kMakeNew, &sub), Status::kOk);
  std::unique_ptr<Stream> stream;
  ASSERT_EQ(sub->CreateStream("s", kMakeNew, &stream), Status::kOk);
  root.reset();
  // From here the stream is the last handle, and it keeps the whole file open: the open below is
  // refused and the write still reaches the file.
  sub.reset();
  std::shared_ptr<Storage> other;
  EXPECT_EQ(Storage::OpenFile(dir_.File("file.cfb"), kOpenRead, &other), Status::kShareViolation);
  WriteAll(*stream, "written after the root went");
  stream.reset();
  root = Open(kOpenRead);
  ASSERT_EQ(root->OpenStorage("sub", kOpenRead, &sub), Status::kOk);
  EXPECT_EQ(GetStream(*sub, "s"), "written after the root went");
}

TEST_F(StorageTest, NamesAreCheckedAndMatchedIgnoringCase) {
  auto root = Create();
  // The longest name has 31 characters, because the 64-byte name field of a directory entry also
  // holds a terminating zero of two bytes. The bytes of a name are Windows-1252, so the last row
  // is a name of five characters.
  struct Case {
    std::string name;
    Status status;
  } cases[] = {
      {"", Status::kInvalidName},
      {std::string(31, 'n'), Status::kOk},
      {std::string(32, 'n'), Status::kInvalidName},
      {"a/b", Status::kInvalidName},
      {"a\\b", Status::kInvalidName},
      {"a:b", Status::kInvalidName},
      {"a!b", Status::kInvalidName},
      {"MESSAGE LIST", Status::kOk},
      {"Voter E-mail", Status::kOk},
      {"\xC9t\xE9 \x80", Status::kOk},  // accented letters and the euro sign
  };
  for (const Case& c : cases) {
    std::unique_ptr<Stream> stream;
    EXPECT_EQ(root->CreateStream(c.name, kMakeNew, &stream), c.status) << c.name;
  }
  std::unique_ptr<Stream> stream;
  EXPECT_EQ(root->OpenStream("message list", kOpenRead, &stream), Status::kOk);
  stream.reset();
  // Both accented letters and the t have the other case here, so the match needs more than ASCII
  // folding.
  EXPECT_EQ(root->OpenStream("\xE9T\xC9 \x80", kOpenRead, &stream), Status::kOk);
  stream.reset();
  EXPECT_EQ(root->CreateStream("Message List", kOpenWrite, &stream), Status::kAlreadyExists);
  // The new name may not belong to another element, whatever its case; the next call gives an
  // element its own name in another case, which is no clash.
  EXPECT_EQ(root->RenameElement("voter e-mail", "MESSAGE LIST"), Status::kAlreadyExists);
  EXPECT_EQ(root->RenameElement("voter e-mail", "VOTER E-MAIL"), Status::kOk);
  EXPECT_EQ(root->RenameElement("absent", "other"), Status::kNotFound);
  std::vector<ElementInfo> elements;
  // The lengths are 5, 12, 12 and 31, and M before V settles the tie. List gives names in their
  // stored case, so the rename shows as VOTER E-MAIL.
  ASSERT_EQ(root->List(&elements), Status::kOk);
  std::vector<std::string> names;
  for (const ElementInfo& e : elements) names.push_back(e.name);
  // Shorter names first, then by upper case.
  EXPECT_EQ(names, (std::vector<std::string>{"\xC9t\xE9 \x80", "MESSAGE LIST", "VOTER E-MAIL", std::string(31, 'n')}));
}

TEST(ElementNameTest, SameElementExactlyWhenEqualIgnoringCase) {
  // The format's upper-case rule and the system's one case-folding rule agree
  // on every pair of Windows-1252 characters.
  for (int a = 1; a < 256; ++a) {
    // Both loops start at 1 because EqualsNoCase takes C strings, which a zero byte would end.
    for (int b = 1; b < 256; ++b) {
      const std::string x(1, static_cast<char>(a));
      const std::string y(1, static_cast<char>(b));
      std::u16string wx, wy;
      if (EncodeName(x, &wx) != Status::kOk || EncodeName(y, &wy) != Status::kOk) continue;
      ASSERT_EQ(CompareNames(wx, wy) == 0, platform::EqualsNoCase(x.c_str(), y.c_str())) << a << " " << b;
    }
  }
  // The euro sign has the byte 0x80 in Windows-1252; the Cyrillic letter has none and becomes a
  // question mark, so decoding can lose information.
  EXPECT_EQ(DecodeName(u"\u20AC\u0416"), "\x80?");
}

TEST_F(StorageTest, CopyToMergesStoragesAndReplacesStreams) {
  auto root = Create();
  std::shared_ptr<Storage> source, target, inner;
  ASSERT_EQ(root->CreateStorage("source", kMakeNew, &source), Status::kOk);
  PutStream(*source, "INFO", Pattern(2, 300));
  PutStream(*source, "CONTENT", Pattern(3, 70000));
  ASSERT_EQ(source->CreateStorage("inner", kMakeNew, &inner), Status::kOk);
  PutStream(*inner, "x", "new x");
  inner.reset();
  ASSERT_EQ(root->CreateStorage("target", kMakeNew, &target), Status::kOk);
  PutStream(*target, "CONTENT", "old content");
  PutStream(*target, "other", "stays");
  ASSERT_EQ(target->CreateStorage("inner", kMakeNew, &inner), Status::kOk);
  PutStream(*inner, "y", "old y");
  inner.reset();

  // Two names clash, and each kind is treated differently: the stream CONTENT is replaced whole,
  // 11 bytes by 70000, while the storage inner is entered, gains x and keeps y.
  ASSERT_EQ(source->CopyTo(*target), Status::kOk);
  EXPECT_TRUE(GetStream(*target, "INFO") == Pattern(2, 300));
  EXPECT_TRUE(GetStream(*target, "CONTENT") == Pattern(3, 70000));
  EXPECT_EQ(GetStream(*target, "other"), "stays");
  ASSERT_EQ(target->OpenStorage("inner", kOpenRead, &inner), Status::kOk);
  EXPECT_EQ(GetStream(*inner, "x"), "new x");
  EXPECT_EQ(GetStream(*inner, "y"), "old y");
  inner.reset();

  // Into another file, and never into its own subtree.
  EXPECT_EQ(root->CopyTo(*target), Status::kInvalidArgument);
  EXPECT_EQ(source->CopyTo(*source), Status::kInvalidArgument);
  source.reset();
  target.reset();
  std::shared_ptr<Storage> other = Create("other.cfb");
  ASSERT_EQ(root->CopyTo(*other), Status::kOk);
  EXPECT_EQ(ListTree(*other), ListTree(*root));
}

TEST_F(StorageTest, NewStoragesHaveThePresentTimeAndChangedOnesAreStampedWhenReleased) {
  const FileTime before = FileTimeNow();
  auto root = Create();
  std::shared_ptr<Storage> item;
  ASSERT_EQ(root->CreateStorage("item", kMakeNew, &item), Status::kOk);
  ElementInfo info;
  ASSERT_EQ(item->Stat(&info), Status::kOk);
  EXPECT_GE(info.created, before);
  EXPECT_EQ(info.created, info.modified);
  EXPECT_LE(info.created, FileTimeNow());
  item.reset();

  // Explicit times stay while nothing changes the storage...
  const FileTime created = 116444736000000000ull + 10000000ull * 86400 * 365;
  // FileTime counts units of 100 nanoseconds, and the large constant is the start of 1970. So
  // created is 365 days later, the start of 1971, and modified is one hour after that.
  const FileTime modified = created + 10000000ull * 3600;
  ASSERT_EQ(root->SetElementTimes("item", &created, nullptr, &modified), Status::kOk);
  ASSERT_EQ(root->OpenStorage("item", kOpenWrite, &item), Status::kOk);
  item.reset();
  std::vector<ElementInfo> elements;
  ASSERT_EQ(root->List(&elements), Status::kOk);
  EXPECT_EQ(elements[0].created, created);
  EXPECT_EQ(elements[0].modified, modified);

  // ...a change stamps the release; times set after the release win.
  ASSERT_EQ(root->OpenStorage("item", kOpenWrite, &item), Status::kOk);
  // Read before the change, so the stamp of the release cannot be earlier. The time set above lies
  // in 1971 and would fail the comparison if no stamp were written.
  const FileTime before_change = FileTimeNow();
  PutStream(*item, "INFO", "changed");
  item.reset();
  ASSERT_EQ(root->List(&elements), Status::kOk);
  EXPECT_EQ(elements[0].created, created);
  EXPECT_GE(elements[0].modified, before_change);
  ASSERT_EQ(root->SetElementTimes("item", nullptr, nullptr, &modified), Status::kOk);
  ASSERT_EQ(root->List(&elements), Status::kOk);
  EXPECT_EQ(elements[0].modified, modified);
  EXPECT_EQ(root->SetElementTimes("absent", &created, nullptr, nullptr), Status::kNotFound);
}

TEST_F(StorageTest, AFileOpenedForWritingButNotChangedKeepsItsBytesAndModifyTime) {
  {
    auto root = Create();
    PutStream(*root, "INFO", Pattern(4, 1000));
    std::shared_ptr<Storage> item;
    ASSERT_EQ(root->CreateStorage("1", kMakeNew, &item), Status::kOk);
    PutStream(*item, "CONTENT", Pattern(5, 20000));
  }
  // This is 1000000000 seconds after the start of 1970, the same moment that st_mtim is compared
  // with below in Unix seconds.
  const FileTime past = 116444736000000000ull + 10000000ull * 1000000000;
  ASSERT_EQ(SetRootTimes(dir_.File("file.cfb"), nullptr, &past, &past), Status::kOk);
  // Taken after the times are set, so that whatever that call writes is part of the reference.
  const std::string bytes = qvtest::ReadFile(dir_.File("file.cfb"));
  {
    auto root = Open(kOpenWrite);
    ElementInfo info;
    ASSERT_EQ(root->Stat(&info), Status::kOk);
    EXPECT_EQ(info.type, ElementType::kRoot);
    EXPECT_EQ(info.modified, past);
    std::shared_ptr<Storage> item;
    // The root, the storage and the stream are all opened for writing, and setting a stream to the
    // size it already has is not a change.
    ASSERT_EQ(root->OpenStorage("1", kOpenWrite, &item), Status::kOk);
    std::unique_ptr<Stream> stream;
    ASSERT_EQ(item->OpenStream("CONTENT", kOpenWrite, &stream), Status::kOk);
    EXPECT_TRUE(ReadAll(*stream) == Pattern(5, 20000));
    EXPECT_EQ(stream->SetSize(20000), Status::kOk);
  }
  struct stat after;
  ASSERT_EQ(stat(dir_.File("file.cfb").c_str(), &after), 0);
  EXPECT_EQ(after.st_mtim.tv_sec, 1000000000);
  EXPECT_TRUE(qvtest::ReadFile(dir_.File("file.cfb")) == bytes);
  EXPECT_EQ(SetRootTimes(dir_.File("absent.cfb"), nullptr, nullptr, &past), Status::kNotFound);
}

TEST_F(StorageTest, AWriteThatTheDiskRefusesFailsAndLeavesTheFileReadable) {
  {
    auto root = Create();
    PutStream(*root, "INFO", Pattern(20, 700));
    PutStream(*root, "CONTENT", Pattern(21, 9000));
    PutStream(*root, "small", Pattern(23, 3000));
  }
  const std::string before = qvtest::ReadFile(dir_.File("file.cfb"));
  {
    auto root = Open();
    std::unique_ptr<Stream> stream, small;
    ASSERT_EQ(root->CreateStream("large", kMakeNew, &stream), Status::kOk);
    ASSERT_EQ(root->OpenStream("small", kOpenWrite, &small), Status::kOk);
    // The file system refuses to let the file grow by more than a few sectors.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit limit = saved;
    // 4096 bytes make room for eight sectors of 512 bytes, far less than the 200000 bytes written.
    // Only the soft limit is lowered, so it can be raised again without privileges.
    limit.rlim_cur = before.size() + 4096;
    // By default SIGXFSZ ends the process; ignored, it leaves the write to fail with an error that
    // the storage layer reports as kTooLarge.
    auto* old_handler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const std::string large = Pattern(22, 200000);
    uint32_t written = 0;
    const Status status = stream->Write(large.data(), static_cast<uint32_t>(large.size()), &written);
    // Growing a stream out of the mini stream fails the same way.
    ASSERT_EQ(small->Seek(0, Stream::Origin::kEnd, nullptr), Status::kOk);
    uint32_t small_written = 0;
    const Status small_status = small->Write(large.data(), static_cast<uint32_t>(large.size()), &small_written);
    // The limit binds the whole process, including any output of gtest to a file, so the results
    // are kept in variables and checked once it is lifted.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, old_handler);
    EXPECT_EQ(status, Status::kTooLarge);
    // A write fails as a whole: though some sectors would have fitted, no byte is reported as
    // written.
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(small_status, Status::kTooLarge);
    // The stream would have grown from 3000 to 203000 bytes, which means moving it to regular
    // sectors; the old place must stay valid until the move has succeeded.
    EXPECT_TRUE(ReadAll(*small) == Pattern(23, 3000));
    small.reset();
    // What was there before is untouched, and the layer goes on working.
    EXPECT_TRUE(GetStream(*root, "CONTENT") == Pattern(21, 9000));
    // The failed write left the position at 0. Had it moved, "after" would stand behind a gap of
    // zeros and the comparison of "large" at the end would fail.
    ASSERT_EQ(stream->SetSize(0), Status::kOk);
    WriteAll(*stream, "after");
  }
  bool refused = false;
  // olefile is a separate reader, so it judges the file by the format and not by this library's
  // own view. The four entries are INFO, CONTENT, small and large.
  const Listing listing = OlefileListing(dir_.File("file.cfb"), &refused);
  EXPECT_FALSE(refused);
  EXPECT_EQ(listing.size(), 4u);
  auto root = Open(kOpenRead);
  EXPECT_EQ(GetStream(*root, "large"), "after");
  EXPECT_TRUE(GetStream(*root, "INFO") == Pattern(20, 700));
  EXPECT_TRUE(GetStream(*root, "small") == Pattern(23, 3000));
}

TEST_F(StorageTest, ACreateThatTheDiskRefusesGivesNoObjectAndLeavesTheNameFree) {
  {
    auto root = Create();
    // With the root entry these fill the first directory sector.
    for (const char* name : {"a", "b", "c"}) PutStream(*root, name, "x");
  }
  // An entry takes 128 bytes, so the root and three streams fill a sector of 512 and a fifth entry
  // makes the file grow. The size is read while the file is closed and fully written.
  const uint64_t size = qvtest::ReadFile(dir_.File("file.cfb")).size();
  auto root = Open();
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit limit = saved;
  limit.rlim_cur = size;  // no room for another directory sector
  auto* old_handler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  std::unique_ptr<Stream> stream;
  const Status stream_status = root->CreateStream("new stream", kMakeNew, &stream);
  std::shared_ptr<Storage> storage;
  const Status storage_status = root->CreateStorage("new storage", kMakeNew, &storage);
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, old_handler);
  EXPECT_EQ(stream_status, Status::kTooLarge);
  EXPECT_EQ(stream, nullptr);
  EXPECT_EQ(storage_status, Status::kTooLarge);
  EXPECT_EQ(storage, nullptr);
  // Nothing holds the names: the next change writes no trace of them, and
  // with room again they are made as usual, without replacing anything.
  PutStream(*root, "other", "z");
  // An explicit release is needed: in root = Open() the call runs while the old root is still
  // held. Opening the file again shows what was written, not what is in memory.
  root.reset();
  root = Open();
  std::vector<ElementInfo> elements;
  ASSERT_EQ(root->List(&elements), Status::kOk);
  std::string names;
  for (const ElementInfo& e : elements) names += e.name + ",";
  EXPECT_EQ(names, "a,b,c,other,");
  // kOpenWrite has no kCreate, so a leftover entry would give kAlreadyExists here and not be
  // silently replaced.
  ASSERT_EQ(root->CreateStream("new stream", kOpenWrite, &stream), Status::kOk);
  WriteAll(*stream, "y");
  stream.reset();
  EXPECT_EQ(root->CreateStorage("new storage", kOpenWrite, &storage), Status::kOk);
  storage.reset();
  root.reset();
  root = Open(kOpenRead);
  EXPECT_EQ(GetStream(*root, "new stream"), "y");
  EXPECT_EQ(root->OpenStorage("new storage", kOpenRead, &storage), Status::kOk);
}

TEST_F(StorageTest, TemporaryFileHasNoNameAndVanishesWhenReleased) {
  qvtest::TempDir tmp;
  const char* saved = getenv("TMPDIR");
  // Copied, because setenv may overwrite the string that getenv points to.
  const std::string old = saved ? saved : "";
  setenv("TMPDIR", tmp.path().c_str(), 1);
  std::shared_ptr<Storage> root;
  ASSERT_EQ(Storage::CreateTemporary(kMakeNew | kDeleteOnRelease, &root), Status::kOk);
  // A variable that was not set is removed, as an empty value is not the same as none.
  if (saved) setenv("TMPDIR", old.c_str(), 1); else unsetenv("TMPDIR");
  PutStream(*root, "CONTENT", Pattern(6, 50000));
  EXPECT_TRUE(GetStream(*root, "CONTENT") == Pattern(6, 50000));
  EXPECT_TRUE(std::filesystem::is_empty(tmp.path()));
  // The open descriptor points to an unlinked file readable by its owner only.
  int found = 0;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const std::string target = std::filesystem::read_symlink(fd.path(), error).string();
    // Linux shows the target of an unlinked file as its old path followed by " (deleted)", so the
    // comparison is with the start of the string. Descriptors that point elsewhere or cannot be
    // read are skipped.
    if (error || target.rfind(tmp.path(), 0) != 0) continue;
    ++found;
    struct stat info;
    ASSERT_EQ(stat(fd.path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_nlink, 0u);
  }
  // The count keeps the test from passing when the loop matches no descriptor.
  EXPECT_EQ(found, 1);
  ElementInfo info;
  ASSERT_EQ(root->Stat(&info), Status::kOk);
  EXPECT_EQ(info.name, "");
  root.reset();
  EXPECT_TRUE(std::filesystem::is_empty(tmp.path()));
}

}  // namespace
}  // namespace cfbtest
