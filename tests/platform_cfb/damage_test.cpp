// Damaged and hostile files: each fails to open, or fails the one read that
// meets the damage; none crashes, hangs or reads outside the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "tests/platform_cfb/cfb_test_support.h"
#include "tests/platform_cfb/raw_file.h"
#include "tests/platform_cfb/version4_file.h"
#include "tests/support/temp_dir.h"

namespace cfbtest {
namespace {

using namespace platform::cfb::format;

// A sound file: "small" (mini stream), "big" (sectors), "item"/"INFO".
std::string SoundFile(const std::string& path) {
  {
    // This block drops the storages before the file is read back, so anything they write on
    // release is in the returned bytes.
    std::shared_ptr<Storage> root;
    EXPECT_EQ(Storage::CreateFile(path, kMakeNew, &root), Status::kOk);
    // 300 bytes lie below the 4096-byte mini stream cutoff and take five 64-byte mini sectors; the
    // 6000 bytes of "big" lie above it and take twelve 512-byte sectors. The damage cases rely on
    // these two kinds of storage and on the length of the chain.
    PutStream(*root, "small", Pattern(1, 300));
    PutStream(*root, "big", Pattern(2, 6000));
    std::shared_ptr<Storage> item;
    EXPECT_EQ(root->CreateStorage("item", kMakeNew, &item), Status::kOk);
    PutStream(*item, "INFO", Pattern(3, 256));
  }
  return qvtest::ReadFile(path);
}

// The same elements in a version 4 file (4096-byte sectors, 64-bit sizes):
// the built file, changed by the layer, which keeps its version.
std::string SoundVersion4File(const std::string& path) {
  // "big" comes with the built file, and so does a ten-byte "small", which is replaced below to
  // match the contents of the version 3 file.
  qvtest::WriteFile(path, Version4File(Pattern(2, 6000)));
  {
    std::shared_ptr<Storage> root;
    EXPECT_EQ(Storage::OpenFile(path, kOpenWrite, &root), Status::kOk);
    PutStream(*root, "small", Pattern(1, 300));
    std::shared_ptr<Storage> item;
    EXPECT_EQ(root->CreateStorage("item", kMakeNew, &item), Status::kOk);
    PutStream(*item, "INFO", Pattern(3, 256));
  }
  return qvtest::ReadFile(path);
}

// Opens the file and reads everything in it; returns the first failure.
Status ReadEverything(const std::string& path) {
  std::shared_ptr<Storage> root;
  Status status = Storage::OpenFile(path, kOpenRead, &root);
  if (status != Status::kOk) return status;
  // Storages still to be listed are kept on an explicit stack, so deep nesting in a damaged file
  // doesn't become deep recursion here.
  std::vector<std::shared_ptr<Storage>> pending{root};
  while (!pending.empty()) {
    std::shared_ptr<Storage> storage = pending.back();
    pending.pop_back();
    std::vector<ElementInfo> elements;
    storage->List(&elements);
    for (const ElementInfo& e : elements) {
      if (e.type == ElementType::kStream) {
        std::unique_ptr<Stream> stream;
        if ((status = storage->OpenStream(e.name, kOpenRead, &stream)) != Status::kOk) return status;
        char chunk[1000];
        uint32_t got = 0;
        // Reads on until a read gives no bytes, because damage far along a chain shows up only
        // when the reading gets there. The first chunk of a stream may well be sound.
        do {
          if ((status = stream->Read(chunk, sizeof chunk, &got)) != Status::kOk) return status;
        } while (got > 0);
      } else {
        std::shared_ptr<Storage> child;
        if ((status = storage->OpenStorage(e.name, kOpenRead, &child)) != Status::kOk) return status;
        pending.push_back(child);
      }
    }
  }
  return Status::kOk;
}

// One way to break a sound file, with the results expected. Where the open fails, CheckDamage
// expects that same failure from ReadEverything and doesn't look at the last field, so such cases
// simply repeat the status.
struct DamageCase {
  const char* what;
  std::function<void(RawFile&)> damage;
  Status open;        // the open's result
  Status everything;  // reading everything, when the open succeeds
};

// Damages sound as each case says and checks what opening and reading give;
// neither may change the file.
void CheckDamage(const std::string& sound, const std::vector<DamageCase>& cases, qvtest::TempDir& dir) {
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh copy of the sound bytes, so damage doesn't add up from one
    // case to the next.
    RawFile file(sound);
    c.damage(file);
    const std::string path = dir.File("damaged.cfb");
    qvtest::WriteFile(path, file.bytes());
    std::shared_ptr<Storage> root;
    // The file is opened for writing although nothing is changed: only a writable open could alter
    // the damaged bytes, which the last check compares.
    EXPECT_EQ(Storage::OpenFile(path, kOpenWrite, &root), c.open);
    // Releasing the storage before the next open lets anything done on release happen ahead of the
    // final comparison, and leaves ReadEverything to open the file by itself.
    root.reset();
    EXPECT_EQ(ReadEverything(path), c.open == Status::kOk ? c.everything : c.open);
    EXPECT_TRUE(qvtest::ReadFile(path) == file.bytes()) << "a failed open or read changed the file";
  }
}

// Sizes that a version 4 entry can claim: 64 bits, of which the format can
// hold far fewer (sector numbers are 32 bits).
constexpr uint64_t kSizeNearWrap = ~0ull - 100;  // units counted carelessly wrap to 0
// 2^48 bytes would be 2^36 sectors of 4096 bytes, sixteen times what 32-bit sector numbers can
// tell apart. Unlike the size above, it doesn't wrap when rounded up to whole sectors, so it has
// to be refused for being too large.
constexpr uint64_t kSizeBeyondLimit = 0x1000000000000ull;

// The expected results record when each structure is checked. The header, the FAT and its DIFAT,
// the directory tree and the mini FAT chain are needed by every open, so damage there fails the
// open. A stream's own start, size and chain, and the chain of the mini stream, are met only by a
// read, so there the open succeeds and ReadEverything fails.
TEST(DamageTest, EachKindOfDamageFailsOpenOrTheReadThatMeetsIt) {
  qvtest::TempDir dir;
  const std::string sound = SoundFile(dir.File("sound.cfb"));
  // The cases depend on the layout SoundFile gets: sector 1 is the first directory sector, with
  // the root entry at its start, which is why several of them write at SectorOffset(1).
  const std::vector<DamageCase> cases = {
      {"signature", [](RawFile& f) { f.bytes()[0] = 'X'; }, Status::kCorrupt, Status::kCorrupt},
      {"version 5", [](RawFile& f) { f.bytes()[kHeaderMajorVersion] = 5; }, Status::kCorrupt, Status::kCorrupt},
      {"sector shift of version 4",
       [](RawFile& f) { f.bytes()[kHeaderSectorShift] = 12; }, Status::kCorrupt, Status::kCorrupt},
      {"mini cutoff", [](RawFile& f) { f.Put32(kHeaderMiniCutoff, 100); }, Status::kCorrupt, Status::kCorrupt},
      {"FAT count beyond the file", [](RawFile& f) { f.Put32(kHeaderFatSectorCount, 5000); }, Status::kCorrupt,
       Status::kCorrupt},
      {"FAT sector out of range", [](RawFile& f) { f.Put32(kHeaderDifat, 0x7FFFFFFF); }, Status::kCorrupt,
       Status::kCorrupt},
      {"DIFAT loop",
       [](RawFile& f) {
         // The header itself has room for 109 FAT sector numbers, so a count of 200 makes the
         // remaining 91 depend on DIFAT sectors, said here to start at sector 0.
         f.Put32(kHeaderFatSectorCount, 200);
         f.Put32(kHeaderFirstDifat, 0);
       },
       Status::kCorrupt, Status::kCorrupt},
      {"directory chain loop", [](RawFile& f) { f.SetFat(1, 1); }, Status::kCorrupt, Status::kCorrupt},
      {"directory start out of range", [](RawFile& f) { f.Put32(kHeaderFirstDirSector, 0xFFFFFF00); },
       Status::kCorrupt, Status::kCorrupt},
      {"root entry not a root", [](RawFile& f) { f.bytes()[f.SectorOffset(1) + kEntryType] = kEntryStream; },
       Status::kCorrupt, Status::kCorrupt},
      {"child link out of range",
       [](RawFile& f) { f.Put32(f.SectorOffset(1) + kEntryChild, 9999); }, Status::kCorrupt, Status::kCorrupt},
      {"sibling cycle",
       [](RawFile& f) {
         // The root's child link names the top of the sibling tree that holds "item". Pointing the
         // left link of "item" there leads back to an ancestor, or to "item" itself if it is the
         // top, so a walk without a check would never end.
         const RawEntry item = f.Entry("item");
         f.Put32(item.offset + kEntryLeft, f.Get32(f.SectorOffset(1) + kEntryChild));
       },
       Status::kCorrupt, Status::kCorrupt},
      {"link to a free entry",
       [](RawFile& f) {
         // The root and the four elements fill entries 0 to 4. Two directory sectors of four
         // entries each give eight, so entry 7 exists but is unused: the link is in range and
         // still wrong.
         const RawEntry item = f.Entry("item");
         f.Put32(item.offset + kEntryRight, 7);
       },
       Status::kCorrupt, Status::kCorrupt},
      {"stream start out of range",
       [](RawFile& f) { f.Put32(f.Entry("big").offset + kEntryStartSector, 0xFFFFFF00); }, Status::kOk,
       Status::kCorrupt},
      {"stream longer than its chain",
       [](RawFile& f) { f.Put32(f.Entry("big").offset + kEntryStreamSize, 60000); }, Status::kOk, Status::kCorrupt},
      {"stream chain loop",
       [](RawFile& f) {
         // The second sector points back to the first. A loop can supply the twelve sectors that
         // 6000 bytes need, so comparing the chain's length with the size isn't enough to notice
         // it; the repeated sector has to be found.
         const uint32_t start = f.Entry("big").start;
         f.SetFat(f.Fat(start), start);
       },
       Status::kOk, Status::kCorrupt},
      {"huge stream size", [](RawFile& f) { f.Put32(f.Entry("big").offset + kEntryStreamSize, 0xFFFFFFF0); },
       Status::kOk, Status::kCorrupt},
      {"mini stream chain broken",
       [](RawFile& f) { f.SetFat(f.Get32(f.SectorOffset(1) + kEntryStartSector), kFreeSector); }, Status::kOk,
       Status::kCorrupt},
      {"mini FAT loop", [](RawFile& f) { f.SetFat(f.Get32(kHeaderFirstMiniFat), f.Get32(kHeaderFirstMiniFat)); },
       Status::kCorrupt, Status::kCorrupt},
      {"mini stream start beyond the mini stream",
       [](RawFile& f) { f.Put32(f.Entry("small").offset + kEntryStartSector, 100000); }, Status::kOk,
       Status::kCorrupt},
      {"file cut in half", [](RawFile& f) { f.bytes().resize(f.bytes().size() / 2); }, Status::kCorrupt,
       Status::kCorrupt},
      {"header only", [](RawFile& f) { f.bytes().resize(512); }, Status::kCorrupt, Status::kCorrupt},
      {"empty file", [](RawFile& f) { f.bytes().clear(); }, Status::kCorrupt, Status::kCorrupt},
  };
  CheckDamage(sound, cases, dir);
}

// Repeats the main kinds of damage with 4096-byte sectors and adds sizes that need all 64 bits of
// the size field.
TEST(DamageTest, DamagedVersion4FilesFailOpenOrTheReadThatMeetsIt) {
  qvtest::TempDir dir;
  const std::string sound = SoundVersion4File(dir.File("sound.cfb"));
  // Guards the fixture: if the layer had rewritten the file as version 3 while adding elements,
  // the cases below would no longer test 64-bit sizes.
  ASSERT_EQ(RawFile(sound).Get16(kHeaderMajorVersion), kVersion4);
  // For kSizeNearWrap, rounding up to sectors by adding 4095 gives 3994 after the wrap, and 3994 /
  // 4096 is 0. A reader counting that way would find that no sectors are needed and accept the
  // stream.
  const std::vector<DamageCase> cases = {
      {"size within 4 KB of 2^64",
       [](RawFile& f) { f.Put64(f.Entry("big").offset + kEntryStreamSize, kSizeNearWrap); }, Status::kOk,
       Status::kCorrupt},
      {"size beyond the format's limit",
       [](RawFile& f) { f.Put64(f.Entry("big").offset + kEntryStreamSize, kSizeBeyondLimit); }, Status::kOk,
       Status::kCorrupt},
      {"mini stream size within 4 KB of 2^64",
       [](RawFile& f) { f.Put64(f.Entry("small").offset + kEntryStreamSize, kSizeNearWrap); }, Status::kOk,
       Status::kCorrupt},
      {"sector shift of version 3", [](RawFile& f) { f.bytes()[kHeaderSectorShift] = 9; }, Status::kCorrupt,
       Status::kCorrupt},
      {"FAT count beyond the file", [](RawFile& f) { f.Put32(kHeaderFatSectorCount, 5000); }, Status::kCorrupt,
       Status::kCorrupt},
      {"directory chain loop", [](RawFile& f) { f.SetFat(1, 1); }, Status::kCorrupt, Status::kCorrupt},
      {"stream chain loop",
       [](RawFile& f) {
         // Here 6000 bytes take just two sectors, so a loop from the second back to the first
         // could lie beyond what a read needs. Pointing the first sector at itself puts the damage
         // where the read must pass.
         const uint32_t start = f.Entry("big").start;
         f.SetFat(start, start);
       },
       Status::kOk, Status::kCorrupt},
      {"stream start out of range",
       [](RawFile& f) { f.Put32(f.Entry("big").offset + kEntryStartSector, 0xFFFFFF00); }, Status::kOk,
       Status::kCorrupt},
      {"file cut after the header", [](RawFile& f) { f.bytes().resize(4096); }, Status::kCorrupt,
       Status::kCorrupt},
  };
  CheckDamage(sound, cases, dir);
}

// Changing a damaged stream must report the damage, yet the stream can still be destroyed and its
// neighbour keeps its contents. Each case brings its own sound file because the two differ in
// format version.
TEST(DamageTest, WritesIntoADamagedStreamFailWithoutHarm) {
  qvtest::TempDir dir;
  const struct {
    const char* what;
    std::string sound;
    std::function<void(RawFile&)> damage;
  } cases[] = {
      {"chain loop", SoundFile(dir.File("sound.cfb")),
       [](RawFile& f) {
         const uint32_t start = f.Entry("big").start;
         f.SetFat(f.Fat(start), start);  // loop back after two sectors
       }},
      {"version 4 size within 4 KB of 2^64", SoundVersion4File(dir.File("sound4.cfb")),
       [](RawFile& f) { f.Put64(f.Entry("big").offset + kEntryStreamSize, kSizeNearWrap); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RawFile file(c.sound);
    c.damage(file);
    const std::string path = dir.File("damaged.cfb");
    qvtest::WriteFile(path, file.bytes());
    std::shared_ptr<Storage> root;
    ASSERT_EQ(Storage::OpenFile(path, kOpenWrite, &root), Status::kOk);
    std::unique_ptr<Stream> big;
    ASSERT_EQ(root->OpenStream("big", kOpenWrite, &big), Status::kOk);
    uint32_t done = 0;
    // Even one byte is refused, although the stream's first sector is itself intact in both cases.
    EXPECT_EQ(big->Write("x", 1, &done), Status::kCorrupt);
    // Ten bytes would fall below the mini stream cutoff, so this shrink would have to move data as
    // well as free sectors of the damaged chain.
    EXPECT_EQ(big->SetSize(10), Status::kCorrupt);
    big.reset();
    EXPECT_EQ(root->DestroyElement("big"), Status::kOk);  // frees what can be found
    // Freeing along a damaged chain must not have released or overwritten sectors that belong to
    // other streams.
    EXPECT_TRUE(GetStream(*root, "small") == Pattern(1, 300));
  }
}

TEST(DamageTest, AStreamReopenedAfterAnotherFreedItsSectorsReadsAsANewOpenWould) {
  // "b" starts at the second sector of "big", so the two share sectors.
  // Once "b" gives them back, reopening "big" must meet the broken chain,
  // as it does in the file opened anew, rather than read freed sectors
  // through the chain it had when it was open before.
  qvtest::TempDir dir;
  RawFile file(SoundFile(dir.File("sound.cfb")));
  const RawEntry big = file.Entry("big");
  const RawEntry small = file.Entry("small");
  // The FAT entry of the first sector of "big" holds the number of its second, which becomes the
  // start of "small".
  file.Put32(small.offset + kEntryStartSector, file.Fat(big.start));
  // A size of 5000 is above the mini stream cutoff, so the start set above is taken as a sector
  // number and not as a mini sector number. It needs ten sectors, and the shared chain has eleven.
  file.Put64(small.offset + kEntryStreamSize, 5000);
  const std::string path = dir.File("shared.cfb");
  qvtest::WriteFile(path, file.bytes());

  std::shared_ptr<Storage> root;
  ASSERT_EQ(Storage::OpenFile(path, kOpenWrite, &root), Status::kOk);
  // Reads "big" once while its chain is still whole, so that the same open of the file has already
  // walked the chain that is about to be broken.
  EXPECT_TRUE(GetStream(*root, "big") == Pattern(2, 6000));
  std::unique_ptr<Stream> shared;
  ASSERT_EQ(root->OpenStream("small", kOpenWrite, &shared), Status::kOk);
  // Emptying "small" frees the shared sectors, the second sector of "big" among them, while the
  // directory entry of "big" stays as it was.
  ASSERT_EQ(shared->SetSize(0), Status::kOk);
  shared.reset();
  // The first pass uses the storage that did the freeing, the second a new open of the file. Both
  // must give the same status and the same byte count.
  for (int reopened = 0; reopened < 2; ++reopened) {
    SCOPED_TRACE(reopened ? "in the file opened anew" : "in the same open of the file");
    std::unique_ptr<Stream> stream;
    ASSERT_EQ(root->OpenStream("big", kOpenRead, &stream), Status::kOk);
    char bytes[6000];
    uint32_t got = 0;
    EXPECT_EQ(stream->Read(bytes, sizeof bytes, &got), Status::kCorrupt);
    // Its first sector and the first one given back, whose table entry ends the walk.
    EXPECT_EQ(got, 1024u);
    stream.reset();
    // The old root has to go before the file is opened again, so that the second pass works from
    // what the file holds and not from tables already in memory.
    root.reset();
    ASSERT_EQ(Storage::OpenFile(path, kOpenWrite, &root), Status::kOk);
  }
}

// Throws random damage at both versions in turn, then reads and changes whatever still opens.
// Nearly any status is acceptable; what is tested is that every call returns.
TEST(DamageTest, RandomlyDamagedFilesNeverCrash) {
  qvtest::TempDir dir;
  const std::string sounds[] = {SoundFile(dir.File("sound.cfb")), SoundVersion4File(dir.File("sound4.cfb"))};
  // The fixed seed makes each run damage the same bytes, so a failing round can be reproduced.
  std::mt19937 random(11);
  const std::string path = dir.File("noise.cfb");
  int opened = 0;
  for (int round = 0; round < 600; ++round) {
    const std::string& sound = sounds[round % 2];
    std::string bytes = sound;
    const int flips = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < flips; ++i) {
      // Mostly the header, the tables and the directory at the start, where
      // damage matters (sizes included: a version 4 directory lies in 8-12 KB).
      const std::size_t at = random() % 2 ? random() % std::min<std::size_t>(bytes.size(), 12288)
                                          : random() % bytes.size();
      bytes[at] = static_cast<char>(random());
    }
    // One round in ten also cuts the file, to a length from 0 up to one byte less than it had.
    if (round % 10 == 0) bytes.resize(random() % bytes.size());
    qvtest::WriteFile(path, bytes);
    const Status status = ReadEverything(path);
    opened += status != Status::kCorrupt;
    // A damaged file may still take changes without harm to the process.
    std::shared_ptr<Storage> root;
    if (Storage::OpenFile(path, kOpenWrite, &root) == Status::kOk) {
      std::unique_ptr<Stream> stream;
      if (root->CreateStream("new", kMakeNew, &stream) == Status::kOk) {
        uint32_t written = 0;
        const std::string data = Pattern(round, 5000);
        // The result is left unchecked because the write may rightly succeed or fail, depending on
        // which bytes were hit.
        stream->Write(data.data(), static_cast<uint32_t>(data.size()), &written);
      }
      stream.reset();
      root->DestroyElement("big");
    }
  }
  // Some rounds must end in something other than kCorrupt; otherwise every file would have been
  // turned away and the deeper code hardly exercised.
  EXPECT_GT(opened, 0);
}

}  // namespace
}  // namespace cfbtest
