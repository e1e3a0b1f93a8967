// What the layer writes at the byte level: valid sibling trees, reuse of
// space, the DIFAT of large files; and reading version 4 files.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "tests/platform_cfb/cfb_test_support.h"
#include "tests/platform_cfb/raw_file.h"
#include "tests/platform_cfb/version4_file.h"
#include "tests/support/temp_dir.h"

namespace cfbtest {
namespace {

using namespace platform::cfb::format;

// Mixes inserts, deletes and renames at random over 300 names, so the same names come up
// repeatedly and the tree is rebalanced in many shapes. The set mirrors what the storage should
// hold.
TEST(FormatTest, SiblingTreesStayRedBlackThroughInsertsRenamesAndDeletes) {
  qvtest::TempDir dir;
  const std::string path = dir.File("tree.cfb");
  std::shared_ptr<Storage> root;
  ASSERT_EQ(Storage::CreateFile(path, kMakeNew, &root), Status::kOk);
  std::mt19937 random(7);
  std::set<std::string> names;
  for (int step = 0; step < 600; ++step) {
    const std::string name = "n" + std::to_string(random() % 300);
    const int action = static_cast<int>(random() % 4);
    // Half the steps put a stream, which replaces it if the name is present. The others delete or
    // rename, and do nothing when the drawn name is absent.
    if (action < 2 || names.empty()) {
      PutStream(*root, name, "x");
      names.insert(name);
    } else if (action == 2 && names.count(name)) {
      ASSERT_EQ(root->DestroyElement(name), Status::kOk);
      names.erase(name);
    } else if (names.count(name)) {
      const std::string to = "R" + name;
      // Renames onto a name already in use are left out, since the set could not tell the two
      // elements apart.
      if (!names.count(to) && root->RenameElement(name, to) == Status::kOk) {
        names.erase(name);
        names.insert(to);
      }
    }
    if (step % 50 == 0) {
      // The file is read while the storage is still open, so the tree on disk has to be valid
      // between changes and not just after the release.
      RawFile raw(qvtest::ReadFile(path));
      ASSERT_EQ(CheckTrees(raw.Entries()), "") << "after step " << step;
    }
  }
  root.reset();
  RawFile raw(qvtest::ReadFile(path));
  EXPECT_EQ(CheckTrees(raw.Entries()), "");
  // An independent reader must find as many elements as the set holds, so none was lost from the
  // tree or left behind in it.
  EXPECT_EQ(OlefileListing(path).size(), names.size());
}

TEST(FormatTest, FreedEntriesAndSectorsAreReused) {
  qvtest::TempDir dir;
  const std::string path = dir.File("reuse.cfb");
  // One cycle adds thirty storages with two streams each and destroys them all within a single
  // open. Names start from seed * 100, so no two cycles share one and reuse can't come from
  // matching names.
  auto cycle = [&](uint32_t seed) {
    std::shared_ptr<Storage> root;
    ASSERT_EQ(Storage::OpenFile(path, kOpenWrite, &root), Status::kOk);
    for (int i = 0; i < 30; ++i) {
      std::shared_ptr<Storage> item;
      ASSERT_EQ(root->CreateStorage(std::to_string(seed * 100 + i), kMakeNew, &item), Status::kOk);
      PutStream(*item, "INFO", Pattern(seed + i, 128 * 5));
      // Odd items get 9000 bytes, kept in sectors, and even ones 2000, kept in the mini stream, so
      // both kinds of space are freed and taken again.
      PutStream(*item, "CONTENT", Pattern(seed + i, i % 2 ? 9000 : 2000));
    }
    for (int i = 0; i < 30; ++i) ASSERT_EQ(root->DestroyElement(std::to_string(seed * 100 + i)), Status::kOk);
  };
  {
    std::shared_ptr<Storage> root;
    ASSERT_EQ(Storage::CreateFile(path, kMakeNew, &root), Status::kOk);
    PutStream(*root, "INFO", "keep");
  }
  // The first cycle sets the size the file needs at its fullest; the six that follow have to fit
  // into the space it freed.
  cycle(1);
  const std::size_t after_first = qvtest::ReadFile(path).size();
  for (uint32_t seed = 2; seed < 8; ++seed) cycle(seed);
  EXPECT_LE(qvtest::ReadFile(path).size(), after_first);
  RawFile raw(qvtest::ReadFile(path));
  // The peak is 92 entries: the root, the kept "INFO" and thirty times three. Without reuse, seven
  // cycles would need 632.
  EXPECT_LE(raw.Entries().size(), 128u);
  EXPECT_EQ(OlefileListing(path).size(), 1u);
}

TEST(FormatTest, DirectoryEntriesHoldOnlyTheFieldsOfTheirType) {
  qvtest::TempDir dir;
  const std::string path = dir.File("fields.cfb");
  {
    std::shared_ptr<Storage> root;
    ASSERT_EQ(Storage::CreateFile(path, kMakeNew, &root), Status::kOk);
    std::shared_ptr<Storage> item;
    ASSERT_EQ(root->CreateStorage("1", kMakeNew, &item), Status::kOk);
    PutStream(*item, "INFO", Pattern(1, 200));
    PutStream(*item, "empty", "");
    std::shared_ptr<Storage> nested;
    ASSERT_EQ(item->CreateStorage("nested", kMakeNew, &nested), Status::kOk);
    // Creating and destroying a stream leaves an entry that was once in use, so the check of
    // unused entries also shows that freeing clears the old fields.
    PutStream(*root, "gone", "x");
    ASSERT_EQ(root->DestroyElement("gone"), Status::kOk);
  }
  RawFile raw(qvtest::ReadFile(path));
  EXPECT_EQ(raw.Get32(kHeaderDirSectorCount), 0u);  // version 3 keeps no count
  auto zero = [&](std::size_t at, std::size_t length) {
    return raw.bytes().substr(at, length) == std::string(length, '\0');
  };
  int storages = 0;
  for (const RawEntry& e : raw.Entries()) {
    SCOPED_TRACE(std::string(e.name.begin(), e.name.end()) + " at " + std::to_string(e.offset));
    switch (e.type) {
      case kEntryRoot:
        EXPECT_TRUE(zero(e.offset + kEntryCreated, 8));
        break;
      case kEntryStorage:  // no sectors and no size
        ++storages;
        EXPECT_EQ(e.start, 0u);
        EXPECT_EQ(e.size, 0u);
        break;
      case kEntryStream:  // no times; an empty stream has no chain
        EXPECT_TRUE(zero(e.offset + kEntryCreated, 16));
        if (e.size == 0) {
          EXPECT_EQ(e.start, kEndOfChain);
        }
        break;
      default:  // unused: all zeros but the three links, which are absent
        EXPECT_EQ(e.left, kNoEntry);
        EXPECT_EQ(e.right, kNoEntry);
        EXPECT_EQ(e.child, kNoEntry);
        // The two ranges together cover the whole entry except the three links between them, which
        // were checked above.
        EXPECT_TRUE(zero(e.offset, kEntryLeft));
        EXPECT_TRUE(zero(e.offset + kEntryClassId, kEntrySize - kEntryClassId));
    }
  }
  // "1" and "nested"; the root has a type of its own and isn't counted.
  EXPECT_EQ(storages, 2);
}

// Items come and go among many siblings: each change reworks a path of the
// sibling tree, not the whole tree.
TEST(FormatTest, DestroyingOneOfManySiblingsRewritesFewEntries) {
  qvtest::TempDir dir;
  const std::string path = dir.File("siblings.cfb");
  constexpr int kSiblings = 400;
  {
    std::shared_ptr<Storage> root;
    ASSERT_EQ(Storage::CreateFile(path, kMakeNew, &root), Status::kOk);
    for (int i = 1; i <= kSiblings; ++i) PutStream(*root, std::to_string(i), "x");
  }
  std::set<std::string> left;
  for (int i = 1; i <= kSiblings; ++i) left.insert(std::to_string(i));
  std::mt19937 random(5);
  for (int round = 0; round < 40; ++round) {
    const std::string before = qvtest::ReadFile(path);
    auto victim = left.begin();
    std::advance(victim, random() % left.size());
    {
      std::shared_ptr<Storage> root;
      // Each round opens and releases the file anew, so the comparison covers everything that one
      // destroy writes.
      ASSERT_EQ(Storage::OpenFile(path, kOpenWrite, &root), Status::kOk);
      ASSERT_EQ(root->DestroyElement(*victim), Status::kOk);
    }
    left.erase(victim);
    RawFile raw(qvtest::ReadFile(path));
    ASSERT_EQ(CheckTrees(raw.Entries()), "") << "round " << round;
    int changed = 0;
    for (const RawEntry& e : raw.Entries()) {
      // An entry beyond the end of the old file counts as changed. Testing that first also keeps
      // compare from being given a position past the end of the old bytes, for which it throws.
      changed += e.offset + kEntrySize > before.size() ||
                 raw.bytes().compare(e.offset, kEntrySize, before, e.offset, kEntrySize) != 0;
    }
    // A red-black tree of 400 nodes is at most 17 levels deep, so 40 leaves room for the path and
    // its rotations, while rebuilding the tree could touch some 400 entries.
    EXPECT_LE(changed, 40) << "round " << round;
  }
  EXPECT_EQ(OlefileListing(path).size(), left.size());
}

// 10 MiB is 20480 sectors of 512 bytes. A FAT sector describes 128 of them, so at least 160 FAT
// sectors are needed, more than the 109 the header can list.
TEST(FormatTest, LargeFilesListTheirFatSectorsInDifatSectors) {
  qvtest::TempDir dir;
  const std::string path = dir.File("large.cfb");
  {
    std::shared_ptr<Storage> root;
    ASSERT_EQ(Storage::CreateFile(path, kMakeNew, &root), Status::kOk);
    // In pieces, so the tables are written out many times as they grow.
    const std::string bytes = Pattern(1, 10 * 1024 * 1024);
    std::unique_ptr<Stream> stream;
    ASSERT_EQ(root->CreateStream("big", kMakeNew, &stream), Status::kOk);
    for (std::size_t at = 0; at < bytes.size(); at += 65536) WriteAll(*stream, bytes.substr(at, 65536));
  }
  {
    std::shared_ptr<Storage> root;
    ASSERT_EQ(Storage::OpenFile(path, kOpenRead, &root), Status::kOk);
    EXPECT_TRUE(GetStream(*root, "big") == Pattern(1, 10 * 1024 * 1024));
  }
  RawFile raw(qvtest::ReadFile(path));
  EXPECT_EQ(raw.Get16(kHeaderMajorVersion), 3);
  EXPECT_GT(raw.Get32(kHeaderFatSectorCount), kHeaderDifatEntries);
  EXPECT_GE(raw.Get32(kHeaderDifatCount), 1u);
  const Listing listing = OlefileListing(path);
  ASSERT_EQ(listing.count("big"), 1u);
  char crc[9];
  // Eight hexadecimal digits and the terminating null fill the nine bytes exactly.
  snprintf(crc, sizeof crc, "%08x", Crc32(Pattern(1, 10 * 1024 * 1024)));
  EXPECT_EQ(listing.at("big"), "stream big 10485760 " + std::string(crc));
}

TEST(FormatTest, Version4FilesAreReadAndCanBeChanged) {
  qvtest::TempDir dir;
  const std::string path = dir.File("v4.cfb");
  qvtest::WriteFile(path, Version4File(Pattern(44, 5000)));
  ASSERT_EQ(OlefileListing(path).size(), 2u);  // the fixture itself is sound
  {
    std::shared_ptr<Storage> root;
    ASSERT_EQ(Storage::OpenFile(path, kOpenWrite, &root), Status::kOk);
    EXPECT_EQ(GetStream(*root, "small"), "0123456789");
    EXPECT_TRUE(GetStream(*root, "big") == Pattern(44, 5000));
    PutStream(*root, "added", Pattern(45, 100));
    std::unique_ptr<Stream> big;
    ASSERT_EQ(root->OpenStream("big", kOpenWrite, &big), Status::kOk);
    ASSERT_EQ(big->Seek(0, Stream::Origin::kEnd, nullptr), Status::kOk);
    // Grows the stream from 5000 to 25000 bytes, from two sectors of 4096 bytes to seven, so its
    // chain has to be extended as well as its last sector filled.
    WriteAll(*big, Pattern(46, 20000));
    // More entries than one 4096-byte directory sector holds.
    for (int i = 0; i < 40; ++i) PutStream(*root, "s" + std::to_string(i), Pattern(i, 10));
  }
  const Listing listing = OlefileListing(path);
  std::shared_ptr<Storage> root;
  ASSERT_EQ(Storage::OpenFile(path, kOpenRead, &root), Status::kOk);
  EXPECT_EQ(listing, ListTree(*root));
  EXPECT_TRUE(GetStream(*root, "big") == Pattern(44, 5000) + Pattern(46, 20000));
  RawFile raw(qvtest::ReadFile(path));
  EXPECT_EQ(raw.Get16(kHeaderMajorVersion), 4);
  // Version 4 keeps this count in the header, where version 3 leaves 0. The root, "small", "big",
  // "added" and the forty others make 44 entries; at 32 to a sector they need two.
  EXPECT_EQ(raw.Get32(kHeaderDirSectorCount), raw.Entries().size() / (4096 / kEntrySize));
  EXPECT_EQ(raw.Get32(kHeaderDirSectorCount), 2u);
}

}  // namespace
}  // namespace cfbtest
