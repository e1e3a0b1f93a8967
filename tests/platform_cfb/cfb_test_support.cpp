/*
 * Builds and describes compound files so that tests can compare what was written with what
 * different readers find. ListTree walks a storage through the library itself, while
 * OlefileListing runs a Python script on the file and parses its output. Both give a map keyed by
 * escaped path with the same text per element, so plain equality compares them. Problems are
 * reported as test failures inside the helpers, not returned to the caller.
 */
#include "tests/platform_cfb/cfb_test_support.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/temp_dir.h"

namespace cfbtest {

std::string Pattern(uint32_t seed, std::size_t size) {
  std::string bytes(size, '\0');
  uint32_t x = seed * 2654435761u + 12345;
  for (char& c : bytes) {
    x = x * 1103515245u + 12345u;
    // Takes bits 23 to 30, because the low bits of such a generator repeat after very few steps.
    // The arithmetic wraps at 32 bits, so a seed gives the same bytes everywhere.
    c = static_cast<char>(x >> 23);
  }
  return bytes;
}

uint32_t Crc32(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (const char c : bytes) {
    crc ^= static_cast<unsigned char>(c);
    // Subtracting the low bit from zero gives a mask of all ones or all zeros, which applies the
    // polynomial without a branch. "123456789" yields cbf43926.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::string ReadAll(Stream& stream) {
  stream.Seek(0, Stream::Origin::kBegin, nullptr);
  std::string all;
  char chunk[65536];
  for (;;) {
    uint32_t got = 0;
    const Status status = stream.Read(chunk, sizeof chunk, &got);
    EXPECT_EQ(status, Status::kOk);
    all.append(chunk, got);
    // A short read is not the end; only a successful read of 0 bytes is. On an error the text
    // gathered so far is returned, with the failure already recorded.
    if (status != Status::kOk || got == 0) return all;
  }
}

void WriteAll(Stream& stream, const std::string& bytes) {
  uint32_t written = 0;
  // ASSERT leaves only this function, so the caller carries on after a failure. The length must
  // fit in 32 bits.
  ASSERT_EQ(stream.Write(bytes.data(), static_cast<uint32_t>(bytes.size()), &written), Status::kOk);
  ASSERT_EQ(written, bytes.size());
}

void PutStream(Storage& storage, const std::string& name, const std::string& bytes) {
  std::unique_ptr<Stream> stream;
  ASSERT_EQ(storage.CreateStream(name, kMakeNew, &stream), Status::kOk) << name;
  WriteAll(*stream, bytes);
}

std::string GetStream(Storage& storage, const std::string& name) {
  std::unique_ptr<Stream> stream;
  EXPECT_EQ(storage.OpenStream(name, kOpenRead, &stream), Status::kOk) << name;
  return stream ? ReadAll(*stream) : std::string();
}

namespace {

std::string Hex8(uint32_t value) {
  char text[9];
  snprintf(text, sizeof text, "%08x", value);
  return text;
}

}  // namespace

std::string Escape(const std::string& name) {
  std::string out;
  for (const char c : name) {
    const unsigned char b = static_cast<unsigned char>(c);
    // Blanks must be escaped because OlefileListing splits its lines at them: "a b" becomes
    // a\x20b. Escaping the backslash too keeps the result unambiguous.
    if (b >= 0x21 && b < 0x7F && b != 0x5C) {
      out.push_back(c);
    } else {
      char text[5];
      snprintf(text, sizeof text, "\\x%02x", b);
      out += text;
    }
  }
  return out;
}

namespace {

void ListInto(Storage& storage, const std::string& prefix, Listing* out) {
  std::vector<ElementInfo> elements;
  ASSERT_EQ(storage.List(&elements), Status::kOk);
  for (const ElementInfo& e : elements) {
    const std::string path = prefix + Escape(e.name);
    if (e.type == ElementType::kStream) {
      // Opening needs the raw name; the escaped one serves only for the listing.
      const std::string bytes = GetStream(storage, e.name);
      (*out)[path] = "stream " + path + " " + std::to_string(bytes.size()) + " " + Hex8(Crc32(bytes));
    } else {
      (*out)[path] = "storage " + path;
      std::shared_ptr<Storage> child;
      ASSERT_EQ(storage.OpenStorage(e.name, kOpenRead, &child), Status::kOk);
      ListInto(*child, path + "/", out);
    }
  }
}

}  // namespace

Listing ListTree(Storage& storage) {
  Listing out;
  ListInto(storage, "", &out);
  return out;
}

std::string Quote(const std::string& text) {
  std::string out = "'";
  for (const char c : text) {
    if (c == '\'') {
      // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one added
      // and a new one opened: it's becomes 'it'\''s'.
      out += "'\\''";
    } else {
      out.push_back(c);
    }
  }
  return out + "'";
}

std::string OlefileDump(const std::string& path, int* exit_code) {
  return qvtest::RunCommand("/usr/bin/python3 " QV_SOURCE_DIR "/tests/platform_cfb/olefile_dump.py " + Quote(path),
                            exit_code);
}

Listing OlefileListing(const std::string& path, bool* refused) {
  int code = 0;
  std::istringstream lines(OlefileDump(path, &code));
  if (refused != nullptr) *refused = code != 0;
  // A refusal fails the test even when the caller asked for the flag.
  EXPECT_EQ(code, 0) << "olefile refused " << path;
  Listing out;
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string kind, element;
    words >> kind >> element;
    if (kind == "storage") {
      out[element] = "storage " + element;
    } else if (kind == "stream") {
      // The line is kept whole, so the script must format size and checksum exactly as ListInto
      // does.
      out[element] = line;
    }
  }
  return out;
}

}  // namespace cfbtest
