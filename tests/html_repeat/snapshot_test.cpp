/*
 * Checks that a snapshot holds a document's rendered text together with the later of two times:
 * the template file's write time and the newest content time reported to the document. Each
 * snapshot test loads a document from a path, builds a snapshot from it and compares text, length
 * and time, the last as raw ticks. The last test drives the document's newest time alone, through
 * its start value, rises and clearing.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/html/html_file_document.h"
#include "engine/html/html_snapshot.h"
#include "platform/file_time.h"
#include "tests/store_text/zone_guard.h"
#include "tests/support/temp_dir.h"

namespace {

// Sets a file's last-write time to the given POSIX second (universal).
void SetWriteTime(const std::string& path, time_t seconds) {
  struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
  // A fatal assertion returns only from this helper, which must therefore return void; the calling
  // test goes on after a failure.
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TTime TimeOfFile(time_t seconds) { return TTime::FromTicks(platform::FileTimeFromTimespec({seconds, 0})); }

TEST(Snapshot, KeepsTheRenderedTemplateAndTheNewestTimeInUniversalTime) {
  // The zone is five hours behind universal time in November, so a stray local conversion of
  // 22:13:20 would give 17:13:20 and fail the tick comparison.
  ZoneGuard zone("EST5EDT,M3.2.0,M11.1.0");  // a zone of its own: nothing is converted to it
  qvtest::TempDir folder;
  const std::string path = folder.File("list.htm");
  qvtest::WriteFile(path, "<P>Hello , world</P>\r\n");
  const time_t written = 1700000000;  // 2023-11-14
  SetWriteTime(path, written);
  THTMLFileDocument document(path.c_str());

  // An older content time: the file's time wins, as it is.
  document.UpdateNewestTime(TTime(2001, 1, 1, 0, 0, 0));
  THTMLSnapshot older("C:/Templates/List.htm", document);
  // The template has a blank before the comma and the rendered text has none, so this is the
  // document's output, not a copy of the file's bytes.
  EXPECT_STREQ(older.text(), "<P>Hello, world</P>\r\n");
  // The length counts the terminating zero: 21 characters here give 22.
  EXPECT_EQ(older.length(), static_cast<int32_t>(std::strlen(older.text()) + 1));
  EXPECT_EQ(older.newest_time().Ticks(), TimeOfFile(written).Ticks());
  EXPECT_EQ(older.name(), "C:/Templates/List.htm");

  // A newer content time stays as it is.
  const TTime newer(2030, 6, 1, 12, 0, 0);
  document.UpdateNewestTime(newer);
  THTMLSnapshot newest("other.htm", document);
  EXPECT_EQ(newest.newest_time().Ticks(), newer.Ticks());

  THTMLSnapshotList list;
  list.push_back(std::make_unique<THTMLSnapshot>("C:/Templates/List.htm", document));
  list.push_back(std::make_unique<THTMLSnapshot>("other.htm", document));
  // The lookup ignores case and returns a pointer into the list, which keeps ownership.
  EXPECT_EQ(FindSnapshot(list, "c:/templates/LIST.HTM"), list[0].get());
  EXPECT_EQ(FindSnapshot(list, "OTHER.htm"), list[1].get());
  EXPECT_EQ(FindSnapshot(list, "missing.htm"), nullptr);
}

TEST(Snapshot, ADocumentThatReadNoFileKeepsItsOwnTime) {
  THTMLFileDocument document("/nonexistent/template.htm");
  EXPECT_EQ(document.loaded(), 0);
  THTMLSnapshot snapshot("t", document);
  EXPECT_STREQ(snapshot.text(), "");
  // Empty text still counts its terminating zero.
  EXPECT_EQ(snapshot.length(), 1);
  EXPECT_EQ(snapshot.newest_time().Ticks(), TTime(1900, 1, 1, 0, 0, 0).Ticks());
}

TEST(NewestTime, RisesOnlyToALaterTime) {
  THTMLDocument document;
  const TTime start = document.newest_time();
  EXPECT_EQ(start.Ticks(), TTime(1900, 1, 1, 0, 0, 0).Ticks());
  // 1850 lies before the 1900 start value, so even the first update can be ignored.
  document.UpdateNewestTime(TTime(1850, 1, 1, 0, 0, 0));
  EXPECT_EQ(document.newest_time().Ticks(), start.Ticks());
  const TTime later(2020, 2, 3, 4, 5, 6);
  document.UpdateNewestTime(later);
  document.UpdateNewestTime(later);
  document.UpdateNewestTime(TTime(2019, 1, 1, 0, 0, 0));
  EXPECT_EQ(document.newest_time().Ticks(), later.Ticks());
  document.Clear();
  EXPECT_EQ(document.newest_time().Ticks(), start.Ticks());
}

}  // namespace
