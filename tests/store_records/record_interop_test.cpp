// Record streams as an independent reader sees them: python3-olefile reads
// the raw bytes of a content file written here and takes the records apart.
#include <gtest/gtest.h>

#include "engine/store/content/record_layout.h"
#include "engine/store/content/record_message_index.h"
#include "engine/store/content/record_stream.h"
#include "tests/support/temp_dir.h"

namespace {

// Prints each record of a stream as "key|value", after checking that the
// stream is whole records and that every record is key, zero, value, zeros.
constexpr const char* kReader = R"(
import sys, olefile
path, stream, size = sys.argv[1], sys.argv[2].split('/'), int(sys.argv[3])
data = olefile.OleFileIO(path).openstream(stream).read()
assert len(data) % size == 0, 'length %d' % len(data)
for at in range(0, len(data), size):
    record = data[at:at + size]
    key, rest = record.split(b'\0', 1)
    value, padding = rest.split(b'\0', 1)
    assert padding == b'\0' * len(padding), 'padding'
    print('%s|%s' % (key.decode('cp1252'), value.decode('cp1252')))
)";

// Writes the reader script to a temporary directory that lasts until this function returns, runs
// it, and returns what it prints. Its error output is merged in, so a failed assertion in the
// script shows up in the test's message. Path and stream are wrapped in single quotes because
// stream names contain spaces; neither may contain a single quote itself.
std::string ReadWithOlefile(const std::string& path, const std::string& stream, int size) {
  qvtest::TempDir scripts;
  qvtest::WriteFile(scripts.File("records.py"), kReader);
  int code = 0;
  const std::string out = qvtest::RunCommand("/usr/bin/python3 " + scripts.File("records.py") + " '" + path + "' '" +
                                                 stream + "' " + std::to_string(size) + " 2>&1",
                                             &code);
  EXPECT_EQ(code, 0) << out;
  return out;
}

TEST(RecordInteropTest, OlefileReadsTheRecordLayout) {
  qvtest::TempDir dir;
  const std::string path = dir.File("forum.ztd");
  {
    // The enclosing block ends before the first read, so the streams and storages are destroyed,
    // in reverse order of declaration, before another process opens the file.
    TStorage object(path.c_str(), 2, 0x1000, 0x10);
    TStream info(object.Interface(), record_layout::kInfo, 2, 0x1000, 0x10);
    WriteRecord(info, "Version", "3", -1, 128, RecordMatch::kWildcard);
    // The byte E9 is stored as it is; the script decodes it as cp1252 and prints it as UTF-8,
    // which is why C3 A9 is expected below.
    WriteRecord(info, "DESCRIPTION", "Caf\xE9 talk", -1, 128, RecordMatch::kWildcard);
    WriteRecord(info, "Max Message Count", "16", -1, 128, RecordMatch::kWildcard);
    WriteRecord(info, "Version", "4", -1, 128, RecordMatch::kWildcard);  // in place
    RemoveRecord(info, "Max Message Count", 128, RecordMatch::kWildcard);
    TStream index(object.Interface(), record_layout::kMessageList, 2, 0x1000, 0x10);
    WriteMessageInfo(index, 1, 0, "Hello");
    WriteMessageInfo(index, 2, 1, "Re: Hello");
    TStream mailing(object.Interface(), record_layout::kMailingList, 2, 0x1000, 0x10);
    // This stream uses records of 256 bytes, so the reader must be given 256 too. With an empty
    // value, everything after the key is zeros.
    WriteRecord(mailing, "a@example.org", "", -1, 256, RecordMatch::kWildcard);
    TStorage item(object.Interface(), "2", 2, 0x1000, 0x10);
    TStream item_info(item.Interface(), record_layout::kInfo, 2, 0x1000, 0x10);
    // The value is cut to 128 - 7 - 2 = 119 characters: the record less the key and two
    // terminators.
    WriteRecord(item_info, "SUBJECT", std::string(200, 's').c_str(), -1, 128, RecordMatch::kWholeKey);
  }
  EXPECT_EQ(ReadWithOlefile(path, "INFO", 128), "Version|4\nDESCRIPTION|Caf\xC3\xA9 talk\n");
  EXPECT_EQ(ReadWithOlefile(path, "MESSAGE LIST", 128), "1:0|Hello\n2:1|Re: Hello\n");
  EXPECT_EQ(ReadWithOlefile(path, "MAILING LIST", 256), "a@example.org|\n");
  // The script splits the name at the slash to reach the INFO stream inside storage "2".
  EXPECT_EQ(ReadWithOlefile(path, "2/INFO", 128), "SUBJECT|" + std::string(119, 's') + "\n");
}

}  // namespace
