/*
 * Checks UpdateCrc, BuildCrcTable and FileChecksum against fixed values, against each other and
 * against the system's cksum command, then checks the view of a file that TMappedFile gives.
 * ChecksumOf works on bytes in memory, so a file's checksum can be compared with that of its
 * contents, and CksumFromRegister carries the result on to the number cksum prints. Generated
 * contents come from fixed seeds, so each run tests the same bytes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/store/files/file_checksum.h"
#include "engine/store/files/mapped_file.h"
#include "tests/support/temp_dir.h"

namespace {

// Starts from a register of 0 and does not invert the result, so no bytes give 0.
uint32_t ChecksumOf(const std::string& bytes) {
  return UpdateCrc(0, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int32_t>(bytes.size()));
}

// What coreutils cksum prints first, computed from our register: cksum goes
// on over the length in bytes, least significant first, as many bytes as the
// length needs, then inverts.
uint32_t CksumFromRegister(uint32_t crc, uint64_t length) {
  // A length of 300 (0x012C) feeds 0x2C, then 0x01. A length of 0 feeds nothing, so an empty file
  // ends as the plain inverse of 0.
  for (uint64_t n = length; n != 0; n >>= 8) {
    const unsigned char byte = static_cast<unsigned char>(n & 0xFF);
    crc = UpdateCrc(crc, &byte, 1);
  }
  return ~crc;
}

std::string PseudoRandomBytes(std::size_t count, uint32_t seed) {
  std::string bytes(count, '\0');
  for (char& b : bytes) {
    seed = seed * 1103515245u + 12345u;
    // Takes bits 16 to 23 of the state, since the lowest bits of such a generator repeat after
    // very few steps.
    b = static_cast<char>(seed >> 16);
  }
  return bytes;
}

TEST(FileChecksum, CheckValues) {
  EXPECT_EQ(ChecksumOf("123456789"), 0x89A1897Fu);
  EXPECT_EQ(ChecksumOf("abc"), 0x2C17398Cu);
  EXPECT_EQ(ChecksumOf(""), 0u);
  // With a length of zero or less the register comes back unchanged, even for a null pointer.
  EXPECT_EQ(UpdateCrc(0x1234u, nullptr, 0), 0x1234u);
  EXPECT_EQ(UpdateCrc(0x1234u, nullptr, -3), 0x1234u);
}

TEST(FileChecksum, BuildCrcTableFillsTheByteWiseTable) {
  uint32_t table[256];
  BuildCrcTable(table);
  EXPECT_EQ(table[0], 0u);
  // Entry 1 is the polynomial itself, as in a table that shifts the highest bit out first; a
  // bit-reversed table would hold its polynomial at entry 128.
  EXPECT_EQ(table[1], 0x04C11DB7u);
  EXPECT_EQ(table[128], 0x690CE0EEu);
  EXPECT_EQ(table[255], 0xB1F740B4u);
}

TEST(FileChecksum, AgreesWithCoreutilsCksum) {
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"one byte", "x"},
      {"check string", "123456789"},
      {"abc", "abc"},
      {"a page", "<html><body>Hello</body></html>\r\n"},
      {"length of two bytes", PseudoRandomBytes(300, 1)},
      {"length of three bytes", PseudoRandomBytes(70000, 2)},
      {"one megabyte", PseudoRandomBytes(1 << 20, 3)},
  };
  qvtest::TempDir dir;
  for (const Case& c : cases) {
    const std::string path = dir.File("file");
    qvtest::WriteFile(path, c.bytes);
    const uint32_t ours = FileChecksum(path.c_str());
    EXPECT_EQ(ours, ChecksumOf(c.bytes)) << c.name;
    int code = -1;
    const std::string printed = qvtest::RunCommand("cksum < '" + path + "'", &code);
    ASSERT_EQ(code, 0);
    // stoul stops at the space after the first number, so the byte count that cksum prints next is
    // ignored.
    const uint32_t theirs = static_cast<uint32_t>(std::stoul(printed));
    EXPECT_EQ(CksumFromRegister(ours, c.bytes.size()), theirs) << c.name << ": cksum printed " << printed;
  }
}

// A result of 0 therefore does not tell an empty file from one that could not be read.
TEST(FileChecksum, MissingEmptyAndFolderAreZero) {
  qvtest::TempDir dir;
  qvtest::WriteFile(dir.File("empty"), "");
  EXPECT_EQ(FileChecksum(dir.File("empty").c_str()), 0u);
  EXPECT_EQ(FileChecksum(dir.File("missing").c_str()), 0u);
  EXPECT_EQ(FileChecksum(dir.path().c_str()), 0u);
}

TEST(FileChecksum, ChangesWithOneByteAndDependsOnlyOnTheBytes) {
  qvtest::TempDir dir;
  const std::string bytes = PseudoRandomBytes(5000, 9);
  std::string changed = bytes;
  // Flips a single bit and keeps the length. A CRC changes with any single-bit difference, so the
  // inequality below cannot fail by chance collision.
  changed[2500] ^= 0x01;
  qvtest::WriteFile(dir.File("a"), bytes);
  qvtest::WriteFile(dir.File("b"), bytes);
  qvtest::WriteFile(dir.File("c"), changed);
  EXPECT_EQ(FileChecksum(dir.File("a").c_str()), FileChecksum(dir.File("b").c_str()));
  EXPECT_NE(FileChecksum(dir.File("a").c_str()), FileChecksum(dir.File("c").c_str()));
  // Found ignoring case, like every existing name.
  EXPECT_EQ(FileChecksum(dir.File("A").c_str()), FileChecksum(dir.File("a").c_str()));
}

TEST(TMappedFile, ViewsTheWholeFile) {
  qvtest::TempDir dir;
  qvtest::WriteFile(dir.File("fragment.htf"), "<b>graph</b>");
  qvtest::WriteFile(dir.File("empty.htf"), "");
  const TMappedFile full(dir.File("fragment.htf").c_str());
  ASSERT_NE(full.View(), nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(full.View()), full.Size()), "<b>graph</b>");
  // Size is 0 for both an empty and a missing file; only the view tells them apart, being null for
  // the missing one.
  const TMappedFile empty(dir.File("empty.htf").c_str());
  EXPECT_NE(empty.View(), nullptr);
  EXPECT_EQ(empty.Size(), 0u);
  const TMappedFile missing(dir.File("missing.htf").c_str());
  EXPECT_EQ(missing.View(), nullptr);
  EXPECT_EQ(missing.Size(), 0u);
}

}  // namespace
