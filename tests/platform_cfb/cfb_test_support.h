// Helpers shared by the compound-file tests: modes, whole-stream reads and
// writes, checksums, and the independent readers (python3-olefile, gsf).
#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <memory>
#include <string>

#include "platform/cfb/cfb.h"

namespace cfbtest {

using namespace platform::cfb;

constexpr uint32_t kMakeNew = kReadWrite | kShareExclusive | kCreate;
constexpr uint32_t kOpenWrite = kReadWrite | kShareExclusive;
constexpr uint32_t kOpenRead = kRead | kShareExclusive;

// Bytes of a given length that differ with the seed.
std::string Pattern(uint32_t seed, std::size_t size);
uint32_t Crc32(const std::string& bytes);

// The whole stream from its start (the position is left at the end).
std::string ReadAll(Stream& stream);
// Writes bytes at the position; fails the test when not all were written.
void WriteAll(Stream& stream, const std::string& bytes);

// Creates (or replaces) stream name in storage with these bytes.
void PutStream(Storage& storage, const std::string& name, const std::string& bytes);
// The bytes of stream name in storage; fails the test when it cannot be read.
std::string GetStream(Storage& storage, const std::string& name);

// A path as the listings show it ("/" between names): bytes outside printable ASCII, blanks
// and backslashes as \xNN.
std::string Escape(const std::string& path);

// What an independent reader should list: "storage <path>" or
// "stream <path> <size> <crc32>" per element, keyed by path.
using Listing = std::map<std::string, std::string>;
// Every element of storage, recursively, in that form.
Listing ListTree(Storage& storage);
// The same as python3-olefile reads the file (times left out); *refused set
// when olefile rejects the file.
Listing OlefileListing(const std::string& path, bool* refused = nullptr);
// The raw output lines of the olefile dump script.
std::string OlefileDump(const std::string& path, int* exit_code = nullptr);

// A shell word for a path.
std::string Quote(const std::string& text);

}  // namespace cfbtest

namespace platform::cfb {
// Status names in test failure messages.
inline void PrintTo(Status status, std::ostream* out) { *out << StatusText(status); }
}  // namespace platform::cfb
