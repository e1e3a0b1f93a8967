// Python's email test corpus, and a message carrying its pictures and
// sounds, imported through Dovecot: nothing crashes, every message is read to
// its end, and every file saved holds exactly the bytes of a part that
// Python's email package decodes from the same message.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "tests/engine_message_import/import_fixture.h"
#include "tests/net_mime/mime_parts.h"

namespace importtest {
namespace {

constexpr char kScript[] = "/usr/bin/python3 " QV_SOURCE_DIR "/tests/engine_message_import/python_attachments.py";
// Tied to the folder of Python 3.11's test suite; another Python version needs another path here.
constexpr char kData[] = "/usr/lib/python3.11/test/test_email/data/";

using ImportCorpus = ImportTest;

// Imports the messages in one session and writes a manifest, which the Python script then checks
// against its own decoding. names and messages run in parallel, and their index is also the order
// of the report.
TEST_F(ImportCorpus, SavedFilesAreThePartsPythonDecodes) {
  std::vector<std::string> names, messages;
  for (const auto& [name, bytes] : mimetest::PythonCorpus()) {
    names.push_back(name);
    messages.push_back(mimetest::WithCrLf(bytes));
  }
  // Without a minimum, a missing corpus would leave almost nothing to compare and the test would
  // pass.
  ASSERT_GE(messages.size(), 40u) << "libpython3.11-testsuite is not installed";
  const std::string composed = root_.File("files.eml");
  qvtest::RunCommand(std::string(kScript) + " compose '" + composed + "' " + kData + "python.gif " + kData +
                     "python.jpg " + kData + "python.png " + kData + "python.bmp " + kData + "python.tiff " + kData +
                     "python.webp " + kData + "sndhdr.wav " + kData + "sndhdr.au " + kData + "python.exr");
  names.push_back("files.eml");
  messages.push_back(qvtest::ReadFile(composed));
  ASSERT_FALSE(messages.back().empty());

  std::set<std::string> seen;
  std::string manifest;
  ImportAll(messages, true, [&](size_t index, Imported& imported) {
    EXPECT_EQ(imported.result, 1) << names[index];
    const std::string copy = root_.File("message-" + std::to_string(index));
    qvtest::WriteFile(copy, messages[index]);
    manifest += "MESSAGE " + copy + "\n";
    for (const auto& [name, bytes] : SiteFiles()) {
      // The site folder is not emptied between messages, so a name seen for the first time belongs
      // to the message just imported. It is listed under that message's line.
      if (seen.insert(name).second) manifest += "SAVED " + Site() + name + "\n";
    }
  });
  qvtest::WriteFile(root_.File("manifest"), manifest);
  int exit_code = -1;
  std::istringstream report(
      qvtest::RunCommand(std::string(kScript) + " check '" + root_.File("manifest") + "'", &exit_code));
  ASSERT_EQ(exit_code, 0);
  size_t index = 0, files = 0;
  // Reads five words per message, so paths must contain no spaces. Reading stops at the first
  // incomplete record, which the count after the loop catches.
  for (std::string path, broken, saved, expected, unmatched; report >> path >> broken >> saved >> expected >> unmatched;
       ++index) {
    ASSERT_LT(index, names.size());
    SCOPED_TRACE(names[index]);
    // Position 6 skips "saved=", as position 9 below skips "expected=". Files of broken messages
    // enter this total before the comparison is skipped for them.
    files += std::stoul(saved.substr(6));
    if (broken == "broken=1") continue;
    EXPECT_EQ(unmatched, "unmatched=");
    EXPECT_EQ(saved.substr(6), expected.substr(9));
  }
  EXPECT_EQ(index, messages.size());
  EXPECT_GE(files, 15u);
  std::printf("%zu messages imported, %zu files saved\n", index, files);
}

}  // namespace
}  // namespace importtest
