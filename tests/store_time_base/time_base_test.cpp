// The one time base: every input that page generation compares (content
// times, file times, the settings file's time, "Last Site Update Time") is
// universal time, so they compare in their true order also in the hour that
// local clocks repeat when daylight saving time ends.
#include <brontel/content.h>
#include <brontel/setup.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <string>

#include "engine/store/files/file_searcher.h"
#include "engine/store/files/tfile.h"
#include "platform/file_time.h"
#include "tests/store_settings/store_fixture.h"
#include "tests/store_text/zone_guard.h"

namespace {

// New York: on 2026-11-01 at 06:00 universal the clocks go back from 02:00
// EDT to 01:00 EST, so 01:00 to 02:00 local happens twice.
constexpr const char* kNewYork = "EST5EDT,M3.2.0,M11.1.0";

// 2026-11-01 at hour:minute universal time.
TTime Universal(uint16_t hour, uint16_t minute) { return TTime(2026, 11, 1, hour, minute, 0); }

class TimeBaseTest : public StoreTest {
 protected:
  std::string Folder() const { return dir_.path() + "/"; }

  // Gives the file the last-write time, as a write at that moment would.
  void SetWriteTime(const std::string& path, const TTime& time) {
    struct timespec times[2];
    times[0] = platform::TimespecFromFileTime(time.Ticks());
    times[1] = times[0];
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }
};

// What happened, in universal time and New York's local clock:
//   05:40 (01:40 EDT) the page was written,
//   05:50 (01:50 EDT) the site was last generated,
//   06:10 (01:10 EST) a setting changed,
//   06:20 (01:20 EST) a message changed.
// Read in local time, the two later events would look 40 minutes older
// than the site update, and the page would not be generated again.
TEST_F(TimeBaseTest, PageInputsCompareInTheirTrueOrderAcrossTheRepeatedHour) {
  ZoneGuard zone(kNewYork);
  TPersistentState state("state.ini");
  ASSERT_EQ(state.Time("Last Site Update Time", Universal(5, 50)), 1);
  TSetup setup("setup.ini");
  ASSERT_EQ(setup.String("Local Directory", Folder().c_str()), 1);
  SetWriteTime(File("setup.ini"), Universal(6, 10));

  TForum* forum = _CreateForum("Talk", Folder().c_str());
  ASSERT_NE(forum, nullptr);
  TMail* message = _OpenMessage(0, nullptr);
  ASSERT_NE(message, nullptr);
  message->String("SUBJECT", "Hello");
  ASSERT_EQ(_InsertMessage(message, forum), 1u);
  _CloseMessage(message);
  message = _OpenMessage(1, forum);
  ASSERT_NE(message, nullptr);
  message->SetTime(Universal(6, 20));
  _CloseMessage(message);

  qvtest::WriteFile(File("index.htm"), "<html></html>");
  SetWriteTime(File("index.htm"), Universal(5, 40));

  // Read back as page generation reads each of them.
  const TTime site_update = state.Time("Last Site Update Time");
  const TTime settings = setup.LastModifyTime();
  TTime content;
  ASSERT_EQ(forum->GetMessageTimes(1, &content, nullptr, nullptr), 1);
  message = _OpenMessage(1, forum);
  ASSERT_NE(message, nullptr);
  const int32_t content_seconds = message->Number("Last Modify Time");
  const TTime content_slot = message->Time("Last Modify Time");
  _CloseMessage(message);
  TFile page_file(File("index.htm").c_str(), platform::kAccessRead, platform::Disposition::kOpenExisting,
                  platform::kShareRead, 0);
  ASSERT_TRUE(page_file.IsOpen());
  const TTime page = page_file.LastWriteTime();
  TFileSearcher search((Folder() + "*.htm").c_str(), 0, 0);
  ASSERT_TRUE(search.GetFirst());
  const TTime page_found = TTime::FromTicks(search.Data().last_write_time);

  EXPECT_EQ(site_update.Ticks(), Universal(5, 50).Ticks());
  EXPECT_EQ(settings.Ticks(), Universal(6, 10).Ticks());
  EXPECT_EQ(content.Ticks(), Universal(6, 20).Ticks());
  EXPECT_EQ(content_slot.Ticks(), Universal(6, 20).Ticks());
  EXPECT_EQ(page.Ticks(), Universal(5, 40).Ticks());
  EXPECT_EQ(page_found.Ticks(), Universal(5, 40).Ticks());

  EXPECT_EQ(CompareFileTime(site_update, settings), -1) << "the setting changed after the update";
  EXPECT_EQ(CompareFileTime(site_update, content), -1) << "the message changed after the update";
  EXPECT_EQ(CompareFileTime(page, content), -1) << "the page is older than its message";
  EXPECT_EQ(CompareFileTime(page, site_update), -1);
  EXPECT_LT(state.Number("Last Site Update Time"), content_seconds) << "the stored seconds compare as well";
  _CloseForum(forum);
}

// The present that the store gives a new temporary item and a touched item
// is universal time: the seconds equal the system clock's, whatever the zone.
TEST_F(TimeBaseTest, TheTimesTheStoreTakesFromTheClockAreUniversal) {
  ZoneGuard zone("JST-9");
  const int32_t before = static_cast<int32_t>(std::time(nullptr));
  TMail* message = _OpenMessage(0, nullptr);
  ASSERT_NE(message, nullptr);
  EXPECT_GE(message->Number("Creation time"), before - 1);
  EXPECT_LE(message->Number("Creation time"), static_cast<int32_t>(std::time(nullptr)) + 1);
  _CloseMessage(message);

  TForum* forum = _CreateForum("Talk", Folder().c_str());
  ASSERT_NE(forum, nullptr);
  for (const char* subject : {"first", "second"}) {
    message = _OpenMessage(0, nullptr);
    message->String("SUBJECT", subject);
    message->SetTime(Universal(3, 0));
    EXPECT_NE(_InsertMessage(message, forum), 0u);
    _CloseMessage(message);
  }
  TTime touched;  // the first item, touched when the second came
  ASSERT_EQ(forum->GetMessageTimes(1, &touched, nullptr, nullptr), 1);
  EXPECT_GE(FileTimeToTime(touched), before - 1);
  EXPECT_LE(FileTimeToTime(touched), static_cast<int32_t>(std::time(nullptr)) + 1);
  _CloseForum(forum);
}

}  // namespace
