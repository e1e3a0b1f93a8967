/*
 * Checks that a file found ignoring case is mapped whole and read-back bytes agree, that an empty
 * file still counts as mapped, and that a failed Map leaves a null pointer and size 0.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <utility>

#include "platform/mapped_file.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(MappedFile, MapsTheWholeFile) {
  qvtest::TempDir dir;
  std::string bytes(100000, '\0');
  // The bytes repeat every 256 positions, which is enough to show shifted data. The last is 699993
  // modulo 256, or 89.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  qvtest::WriteFile(dir.File("Data.bin"), bytes);
  platform::MappedFile mapping;
  ASSERT_TRUE(mapping.Map(dir.File("data.BIN").c_str()));
  ASSERT_EQ(mapping.size(), bytes.size());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(mapping.data()), mapping.size()), bytes);
  // The view outlives the name.
  ASSERT_EQ(unlink(dir.File("Data.bin").c_str()), 0);
  platform::MappedFile moved(std::move(mapping));
  // Moving hands over the view, so a single object unmaps it.
  EXPECT_FALSE(mapping.IsMapped());
  EXPECT_EQ(moved.data()[99999], static_cast<unsigned char>(99999 * 7));
}

TEST(MappedFile, EmptyFileMapsAsEmptyView) {
  qvtest::TempDir dir;
  qvtest::WriteFile(dir.File("empty"), "");
  platform::MappedFile mapping;
  ASSERT_TRUE(mapping.Map(dir.File("empty").c_str()));
  EXPECT_TRUE(mapping.IsMapped());
  // mmap refuses a length of 0, so an empty file needs its own treatment, and its pointer must
  // differ from that of an unmapped object.
  EXPECT_NE(mapping.data(), nullptr);
  EXPECT_EQ(mapping.size(), 0u);
  mapping.Unmap();
  EXPECT_FALSE(mapping.IsMapped());
}

TEST(MappedFile, MissingFilesAndFoldersAreNotMapped) {
  qvtest::TempDir dir;
  platform::MappedFile mapping;
  EXPECT_FALSE(mapping.Map(dir.File("missing").c_str()));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(mapping.Map(dir.path().c_str()));
  EXPECT_EQ(mapping.data(), nullptr);
  EXPECT_EQ(mapping.size(), 0u);
}

}  // namespace
