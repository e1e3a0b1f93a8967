// TStorage: files, sub-storages, temporary storages, element operations and
// element times, which are universal time on both sides whatever the zone.
#include <brontel/storage.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>

#include "platform/cfb/cfb.h"
#include "tests/support/temp_dir.h"

namespace {

// Runs a test in a chosen time zone.
class ZoneScope {
 public:
  // Copies the old value before setenv, which may invalidate the pointer getenv returned. The C
  // library takes up the new zone at tzset.
  explicit ZoneScope(const char* zone) {
    const char* old = getenv("TZ");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  // Scopes may nest: the later one is destroyed first and puts back the zone of the earlier one,
  // which then restores the zone from before the test.
  ~ZoneScope() {
    if (had_) {
      setenv("TZ", old_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  // Tells an unset TZ from an empty one, so that the destructor removes the variable instead of
  // setting it to "".
  bool had_ = false;
  std::string old_;
};
// Central European time: universal = local - 1 hour in winter, - 2 in summer.
constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";

// Each test gets a fixture object of its own and so a fresh folder. File() only names a path in
// it; the tests create the file by opening it with 0x1000.
class TStorageTest : public ::testing::Test {
 protected:
  std::string File() const { return dir_.File("forum.ztd"); }
  qvtest::TempDir dir_;
};

TEST_F(TStorageTest, FilesAreCreatedOpenedAndSharedExclusively) {
  TStorage file;
  // Close reports whether there was something to close: 0 here, 1 for the open file further down.
  EXPECT_EQ(file.Close(), 0);
  EXPECT_EQ(file.Open(File().c_str(), 2, 0, 0x10), 0);  // absent
  ASSERT_EQ(file.Open(File().c_str(), 2, 0x1000, 0x10), 1);
  EXPECT_EQ(file.Open(File().c_str(), 2, 0x1000, 0x10), 0);  // already open
  TStorage second;
  // While the first object holds the file, a second is refused both for plain opening and with the
  // creating flag. The same plain open succeeds once the first has closed.
  EXPECT_EQ(second.Open(File().c_str(), 0, 0, 0x10), 0);
  EXPECT_EQ(second.Open(File().c_str(), 2, 0x1000, 0x10), 0);
  EXPECT_EQ(file.Close(), 1);
  EXPECT_EQ(second.Open(File().c_str(), 0, 0, 0x10), 1);
  // The creating flag is given, so the 260-character name is refused for itself and not because
  // the file is absent.
  EXPECT_EQ(TStorage().Open(std::string(260, 'n').c_str(), 2, 0x1000, 0x10), 0);
  EXPECT_EQ(TStorage().Open(dir_.File("x.ztd").c_str(), 2, 0x1000, 0x20), 0);  // not exclusive
}

// An open item keeps the file open by itself, so the storage it came from may be destroyed first.
TEST_F(TStorageTest, SubStoragesKeepTheirParentUntilClosed) {
  TStorage item;
  {
    TStorage object(File().c_str(), 2, 0x1000, 0x10);
    ASSERT_TRUE(object.IsOpen());
    ASSERT_EQ(item.Open(object.Interface(), "1", 2, 0x1000, 0x10), 1);
    TStorage again;
    // An item can be held by one object at a time: "1" is refused here because item still has it
    // open.
    EXPECT_EQ(again.Open(object.Interface(), "1", 2, 0, 0x10), 0);
  }
  // The object is closed, yet the file stays open through the item.
  TStream info;
  ASSERT_EQ(info.Open(item.Interface(), "INFO", 2, 0x1000, 0x10), 1);
  EXPECT_EQ(info.Write("kept", 4), 4);
  // The file stays refused to others for as long as the item lives, although no object for the
  // file itself is left.
  EXPECT_EQ(TStorage().Open(File().c_str(), 0, 0, 0x10), 0);
  // Both must be closed before the next open: the item is what still holds the file.
  info.Close();
  item.Close();
  TStorage object(File().c_str(), 0, 0, 0x10);
  ASSERT_TRUE(object.IsOpen());
  TStorage reopened(object.Interface(), "1", 0, 0, 0x10);
  TStream stream(reopened.Interface(), "INFO", 0, 0, 0x10);
  char buffer[8];
  // Asks for 8 bytes and gets the 4 that were written, which shows that the write made after the
  // parent had gone reached the file.
  EXPECT_EQ(stream.Read(buffer, 8), 4);
}

// The results are 1 for done and 0 for anything else. Items are created in blocks of their own, so
// they are closed again before they are renamed or deleted.
TEST_F(TStorageTest, ElementOperationsReportOnlyCompleteSuccess) {
  TStorage object(File().c_str(), 2, 0x1000, 0x10);
  TStorage closed;
  EXPECT_EQ(closed.DeleteElement("1"), 0);
  EXPECT_EQ(closed.RenameElement("1", "2"), 0);
  EXPECT_EQ(closed.Copy(object.Interface()), 0);
  EXPECT_EQ(object.Copy(nullptr), 0);
  { TStorage item(object.Interface(), "1", 2, 0x1000, 0x10); }
  EXPECT_EQ(object.DeleteElement("absent"), 0);
  EXPECT_EQ(object.RenameElement("1", "2"), 1);
  // Fails because "1" has just become "2"; the old name no longer exists.
  EXPECT_EQ(object.RenameElement("1", "3"), 0);
  { TStorage item(object.Interface(), "3", 2, 0x1000, 0x10); }
  // "3" exists by now, and a rename does not replace an existing element. "2" is still there
  // afterwards, as the successful deletion shows.
  EXPECT_EQ(object.RenameElement("2", "3"), 0);
  EXPECT_EQ(object.DeleteElement("2"), 1);
  EXPECT_EQ(object.DeleteElement("2"), 0);
  // All three times may be null, in which case the result only tells whether the element exists.
  EXPECT_EQ(object.GetElementTimes("2", nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(object.GetElementTimes("3", nullptr, nullptr, nullptr), 1);
}

TEST_F(TStorageTest, TemporaryItemsAreCopiedIntoAnObject) {
  TStorage temporary;
  ASSERT_EQ(temporary.OpenTemporary(0x4000000), 1);
  EXPECT_EQ(temporary.CreationTime().Ticks(), 0u);  // the times are not read
  {
    // The block closes the stream before the temporary storage is copied.
    TStream content(temporary.Interface(), "CONTENT", 2, 0x1000, 0x10);
    ASSERT_EQ(content.Write("body", 4), 4);
  }
  TStorage object(File().c_str(), 2, 0x1000, 0x10);
  TStorage item(object.Interface(), "7", 2, 0x1000, 0x10);
  // Copy goes from the argument into the object it is called on, here from the temporary storage
  // into item "7".
  ASSERT_EQ(item.Copy(temporary.Interface()), 1);
  // The temporary storage is closed before the stream is read, so the 4 bytes found must be the
  // item's own copy.
  EXPECT_EQ(temporary.Close(), 1);
  TStream content(item.Interface(), "CONTENT", 0, 0, 0x10);
  EXPECT_EQ(content.Size(), 4u);
}

TEST_F(TStorageTest, ElementTimesAreTheUniversalTimesTheFileHolds) {
  ZoneScope zone(kCentralEurope);
  // Universal times; the second lies in the hour that local clocks repeat
  // when summer time ends (02:30 local occurs at 00:30 and 01:30 universal).
  const TTime created(2026, 1, 15, 10, 0, 0);
  // 00:30 universal and 01:30 universal both read 02:30 on the local clock, so a detour through
  // local time could bring this value back an hour late.
  const TTime modified(2026, 10, 25, 0, 30, 0);
  {
    TStorage object(File().c_str(), 2, 0x1000, 0x10);
    TStorage item(object.Interface(), "1", 2, 0x1000, 0x10);
    TStream info(item.Interface(), "INFO", 2, 0x1000, 0x10);
    info.Write("x", 1);
    info.Close();
    EXPECT_EQ(item.SetTimes(&created, nullptr, &modified), 1);
    // SetTimes leaves the times pending on the item. The parent is asked for them only after the
    // item has closed.
    EXPECT_NE(item.Flags() & TStorage::kTimesPending, 0u);
    EXPECT_EQ(item.Close(), 1);
    TTime back_created, back_modified;
    ASSERT_EQ(object.GetElementTimes("1", &back_created, nullptr, &back_modified), 1);
    EXPECT_EQ(back_created.Ticks(), created.Ticks());
    EXPECT_EQ(back_modified.Ticks(), modified.Ticks());
  }
  // The file holds exactly these times.
  std::shared_ptr<platform::cfb::Storage> root;
  // Reads the file through the lower layer, without TStorage, so that two equal conversion errors
  // in setting and getting cannot cancel out. The block above has released the file, which this
  // exclusive open needs.
  ASSERT_EQ(platform::cfb::Storage::OpenFile(File(), platform::cfb::kRead | platform::cfb::kShareExclusive, &root),
            platform::cfb::Status::kOk);
  std::vector<platform::cfb::ElementInfo> elements;
  root->List(&elements);
  ASSERT_EQ(elements.size(), 1u);
  EXPECT_EQ(elements[0].created, created.Ticks());
  EXPECT_EQ(elements[0].modified, modified.Ticks());
  // Gives up the exclusive hold; the TStorage below could not open the file otherwise.
  root.reset();
  // Reopened in another zone, the storage reads the same times back.
  ZoneScope other("EST5EDT,M3.2.0,M11.1.0");
  TStorage object(File().c_str(), 2, 0, 0x10);
  TStorage item(object.Interface(), "1", 2, 0, 0x10);
  EXPECT_EQ(item.CreationTime().Ticks(), created.Ticks());
  EXPECT_EQ(item.ModificationTime().Ticks(), modified.Ticks());
}

TEST_F(TStorageTest, ReleasingAChangedStorageStampsItButSetTimesWin) {
  TStorage object(File().c_str(), 2, 0x1000, 0x10);
  TTime before;
  // Taken before the item is created, as the lower bound for the stamps checked below.
  before.SetNowUTC();
  {
    TStorage item(object.Interface(), "1", 2, 0x1000, 0x10);
    // The slack of 10000000 ticks lets a stamp pass that lies slightly before the time taken
    // above.
    EXPECT_GE(item.CreationTime().Ticks() + 10000000, before.Ticks());
  }
  const TTime old(2001, 2, 3, 4, 5, 6);
  {
    TStorage item(object.Interface(), "1", 2, 0, 0x10);
    TStream info(item.Interface(), "INFO", 2, 0x1000, 0x10);  // a change
    info.Close();
    // Only the creation time is given, so the modification time is left to the stamp made on
    // release.
    item.SetTimes(&old, nullptr, nullptr);
  }
  TTime created, modified;
  ASSERT_EQ(object.GetElementTimes("1", &created, nullptr, &modified), 1);
  EXPECT_EQ(created.Ticks(), old.Ticks());
  EXPECT_GE(modified.Ticks() + 10000000, before.Ticks());  // stamped with the present on release
  {
    TStorage item(object.Interface(), "1", 2, 0, 0x10);
    TStream info(item.Interface(), "INFO", 2, 0, 0x10);
    info.Write("y", 1);
    info.Close();
    // The same kind of change, but now with a modification time given: the release must keep the
    // old date and not stamp the present over it.
    item.SetTimes(&old, nullptr, &old);
  }
  ASSERT_EQ(object.GetElementTimes("1", &created, nullptr, &modified), 1);
  EXPECT_EQ(modified.Ticks(), old.Ticks());
}

TEST_F(TStorageTest, TimesNotGivenToSetTimesAreWrittenBackUnchanged) {
  ZoneScope zone(kCentralEurope);
  // 00:30 universal is 02:30 local in summer time, the first of the two
  // 02:30s of that night: it goes back as it was, not moved by an hour.
  const platform::FileTime created = TTime(2026, 10, 25, 0, 30, 0).Ticks();
  namespace cfb = platform::cfb;
  {
    std::shared_ptr<cfb::Storage> root;
    // Sets up the file through the lower layer, so the creation time under test has not passed
    // through TStorage before.
    ASSERT_EQ(cfb::Storage::CreateFile(File(), cfb::kReadWrite | cfb::kShareExclusive | cfb::kCreate, &root),
              cfb::Status::kOk);
    std::shared_ptr<cfb::Storage> item;
    ASSERT_EQ(root->CreateStorage("1", cfb::kReadWrite | cfb::kShareExclusive | cfb::kCreate, &item),
              cfb::Status::kOk);
    item.reset();
    ASSERT_EQ(root->SetElementTimes("1", &created, nullptr, &created), cfb::Status::kOk);
  }
  const TTime modified(2026, 12, 1, 8, 0, 0);
  {
    TStorage object(File().c_str(), 2, 0, 0x10);
    TStorage item(object.Interface(), "1", 2, 0, 0x10);
    // The null creation time means "leave it", yet it may be written back with the modification
    // time. An hour's shift on the way would show as 01:30 universal.
    item.SetTimes(nullptr, nullptr, &modified);
  }
  std::shared_ptr<cfb::Storage> root;
  ASSERT_EQ(cfb::Storage::OpenFile(File(), cfb::kRead | cfb::kShareExclusive, &root), cfb::Status::kOk);
  std::vector<cfb::ElementInfo> elements;
  root->List(&elements);
  ASSERT_EQ(elements.size(), 1u);
  EXPECT_EQ(elements[0].created, created);
  EXPECT_EQ(elements[0].modified, modified.Ticks());
}

TEST_F(TStorageTest, TimesSetOnAFileGoToTheFileItself) {
  ZoneScope zone(kCentralEurope);
  // Noon universal on this day is 1591012800 seconds after 1970. Taken for local summer time, it
  // would be 7200 seconds less, 1591005600.
  const TTime when(2020, 6, 1, 12, 0, 0);
  {
    TStorage object(File().c_str(), 2, 0x1000, 0x10);
    TStream info(object.Interface(), "INFO", 2, 0x1000, 0x10);
    info.Write("x", 1);
    info.Close();
    // The object is the root of the file, so there is no parent element to hold its times; they go
    // to the file in the file system when the block ends.
    object.SetTimes(nullptr, &when, &when);
  }
  struct stat after;
  // Asked before the file is opened again, because reading a file can move its access time on.
  ASSERT_EQ(stat(File().c_str(), &after), 0);
  EXPECT_EQ(after.st_mtim.tv_sec, 1591012800);
  EXPECT_EQ(after.st_atim.tv_sec, 1591012800);
  TStorage object(File().c_str(), 0, 0, 0x10);
  EXPECT_EQ(object.ModificationTime().Ticks(), when.Ticks());
}

}  // namespace
