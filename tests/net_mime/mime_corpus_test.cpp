// Python's email test corpus read part by part: every part's decoded body
// equals what Python's email package decodes, however the message is cut
// into pieces and however much each read asks for.
#include <gtest/gtest.h>

#include <random>

#include "engine/net/mime_text_reader.h"
#include "tests/net_mime/mime_parts.h"

namespace {

using mimetest::Part;

// Compares the parts read with Python's; returns the number compared.
// A message Python finds broken is only read (the broken-MIME tests say
// what the reader makes of such messages).
int ExpectSameParts(const std::string& name, const std::vector<Part>& read, const mimetest::PythonView& view) {
  if (view.broken) return 0;
  const std::vector<Part>& python = view.parts;
  EXPECT_EQ(read.size(), python.size()) << name;
  int compared = 0;
  for (size_t index = 0; index < std::min(read.size(), python.size()); ++index) {
    if (!python[index].compared) continue;
    // Sizes only: a payload may be megabytes.
    EXPECT_TRUE(read[index].payload == python[index].payload)
        << name << " part " << index + 1 << ": " << read[index].payload.size() << " bytes read, "
        << python[index].payload.size() << " decoded by Python";
    ++compared;
  }
  return compared;
}

TEST(MimeCorpus, EveryPartDecodesAsPythonDecodesIt) {
  const auto corpus = mimetest::PythonCorpus();
  ASSERT_GE(corpus.size(), 40u) << "libpython3.11-testsuite is not installed";
  std::mt19937 random(2045);
  int compared = 0;
  int broken = 0;
  for (const auto& [name, message] : corpus) {
    const auto python = mimetest::PythonParts(message);
    broken += python.broken ? 1 : 0;
    TMIMETextReader whole(message);
    whole.ReadHeaderBlock();
    compared += ExpectSameParts(name, mimetest::ReadParts(whole), python);

    // Pieces of 1 to 80 bytes from the source, reads of 1 to 100 bytes.
    TMIMETextReader cut(message, [&] { return std::uniform_int_distribution<int32_t>(1, 80)(random); });
    cut.ReadHeaderBlock();
    ExpectSameParts(name + " (random sizes)",
                    mimetest::ReadParts(cut, [&] { return std::uniform_int_distribution<int32_t>(1, 100)(random); }),
                    python);
  }
  EXPECT_GE(compared, 70);
  std::printf("%zu messages (%d with a broken structure, only read), %d parts compared\n", corpus.size(), broken,
              compared);
}

TEST(MimeCorpus, CrLfLineEndsDecodeAsPythonDecodesThem) {
  for (const auto& [name, message] : mimetest::PythonCorpus()) {
    const std::string crlf = mimetest::WithCrLf(message);
    TMIMETextReader reader(crlf);
    reader.ReadHeaderBlock();
    ExpectSameParts(name + " (CR LF)", mimetest::ReadParts(reader), mimetest::PythonParts(crlf));
  }
}

}  // namespace
