// The remote file table against its file, read back by Python's configparser.
#include <brontel/remote_fat.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "tests/platform_ini/configparser_dump.h"
#include "tests/support/temp_dir.h"

namespace {

using qvtest::ReadFile;
using qvtest::TempDir;
using qvtest::WriteFile;

std::unique_ptr<TRemoteFileRecord> Record(const char* name, uint32_t size, uint32_t checksum) {
  return std::make_unique<TRemoteFileRecord>(name, true, size, checksum);
}

// "name=size,checksum;" for each record of the directory, in order.
std::string Describe(const TRemoteDirectory& directory) {
  std::string text;
  for (const auto& record : directory.Records()) {
    text += record->Name() + "=" + std::to_string(record->Size()) + "," + std::to_string(record->Checksum()) + ";";
  }
  return text;
}

class RemoteFatTest : public ::testing::Test {
 protected:
  std::string Dump() const { return initest::ConfigparserDump(scratch_, table_); }

  TempDir folder_;
  TempDir scratch_;
  std::string table_ = folder_.File("ftp.example.fat");
};

TEST_F(RemoteFatTest, MissingFileIsAnEmptyTableAndUploadsAreWrittenAtTheEnd) {
  {
    TRemoteFAT table(table_.c_str());
    EXPECT_TRUE(table.Directories().empty());
    TRemoteDirectory* top = table.RemoteDirectoryRecord("/www/");
    EXPECT_FALSE(top->Changed());
    EXPECT_EQ(top, table.RemoteDirectoryRecord("/www/"));
    EXPECT_NE(top, table.RemoteDirectoryRecord("/WWW/"));
    top->Add(Record("index.htm", 2051, 4294967295u));
    table.RemoteDirectoryRecord("~guest/site/sub/")->Add(Record("Long Name.html", 0, 0));
    EXPECT_FALSE(std::ifstream(table_).good()) << "nothing is written before the table goes";
  }
  EXPECT_EQ(Dump(), "/www/|index.htm|2051,4294967295\n~guest/site/sub/|Long Name.html|0,0\n");

  TRemoteFAT again(table_.c_str());
  ASSERT_EQ(again.Directories().size(), 2u);  // the unchanged "/WWW/" was not written
  EXPECT_EQ(again.Directories()[0]->Name(), "/www/");
  EXPECT_EQ(Describe(*again.Directories()[0]), "index.htm=2051,4294967295;");
  EXPECT_FALSE(again.Directories()[0]->Changed());
  EXPECT_EQ(Describe(*again.Directories()[1]), "Long Name.html=0,0;");
}

TEST_F(RemoteFatTest, ValuesThatAreNotTwoNumbersCountTheMissingOnesAsZero) {
  WriteFile(table_,
            "[/www/]\r\n"
            "Both.HTM=7,9\r\n"
            "size.htm=5\r\n"
            "words.htm=x,3\r\n"
            "comma.htm=,3\r\n"
            "empty.htm=\r\n"
            "wide.htm=4294967296,1\r\n");
  TRemoteFAT table(table_.c_str());
  ASSERT_EQ(table.Directories().size(), 1u);
  EXPECT_EQ(Describe(*table.Directories()[0]),
            "Both.HTM=7,9;size.htm=5,0;words.htm=0,0;comma.htm=0,0;empty.htm=0,0;wide.htm=0,1;");
}

TEST_F(RemoteFatTest, SavingDeletesGoneKeysAndLeavesUnchangedSectionsAlone) {
  const std::string untouched = "[/other/]\r\n  keep.htm  =  1,2  ; as someone wrote it\r\n";
  WriteFile(table_, untouched + "[/www/]\r\na.htm=1,1\r\nb.htm=2,2\r\nc.htm=3,3\r\n");
  {
    TRemoteFAT table(table_.c_str());
    TRemoteDirectory* www = table.RemoteDirectoryRecord("/www/");
    www->Remove("b.htm");
    www->Replace(Record("a.htm", 10, 11));
    www->Remove("missing.htm");
    EXPECT_EQ(Describe(*www), "c.htm=3,3;a.htm=10,11;");
  }
  const std::string text = ReadFile(table_);
  EXPECT_EQ(text.substr(0, untouched.size()), untouched);
  EXPECT_EQ(Dump(), "/other/|keep.htm|1,2  ; as someone wrote it\n/www/|a.htm|10,11\n/www/|c.htm|3,3\n");
}

TEST_F(RemoteFatTest, ADirectoryWhoseFilesAllWentKeepsItsSection) {
  WriteFile(table_, "[/www/]\r\na.htm=1,1\r\n");
  { TRemoteFAT(table_.c_str()).RemoteDirectoryRecord("/www/")->Remove("a.htm"); }
  TRemoteFAT table(table_.c_str());
  ASSERT_EQ(table.Directories().size(), 1u);
  EXPECT_EQ(table.Directories()[0]->Name(), "/www/");
  EXPECT_TRUE(table.Directories()[0]->Records().empty());
}

TEST_F(RemoteFatTest, NamesDifferingOnlyInCaseBecomeOneKeyWithTheLastValue) {
  {
    TRemoteFAT table(table_.c_str());
    TRemoteDirectory* www = table.RemoteDirectoryRecord("/www/");
    www->Add(Record("Page.htm", 1, 1));
    www->Add(Record("page.htm", 2, 2));
    EXPECT_EQ(www->Find("page.htm"), 1);
    EXPECT_EQ(www->Find("PAGE.HTM"), -1);
  }
  const std::string dump = Dump();
  EXPECT_NE(dump.find("|2,2\n"), std::string::npos) << dump;
  EXPECT_EQ(dump.find("|1,1\n"), std::string::npos) << dump;
}

TEST_F(RemoteFatTest, ANameThatCannotBeAKeyIsLeftOutAndTheRestIsWritten) {
  {
    TRemoteFAT table(table_.c_str());
    TRemoteDirectory* www = table.RemoteDirectoryRecord("/www/");
    for (const char* bad : {"a=b.htm", "[x].htm", ";x.htm", "line\nbreak.htm"}) www->Add(Record(bad, 9, 9));
    www->Add(Record("good.htm", 1, 2));
  }
  EXPECT_EQ(Dump(), "/www/|good.htm|1,2\n");
}

TEST_F(RemoteFatTest, TablesLongerThanOneListBufferAreReadCompletely) {
  std::string text;
  for (int s = 0; s < 300; ++s) {
    text += "[/site/folder-with-a-long-name-" + std::to_string(s) + "/]\r\n";
    if (s == 0) {
      for (int k = 0; k < 400; ++k) text += "file-with-a-long-name-" + std::to_string(k) + ".html=" + std::to_string(k) + ",1\r\n";
    }
  }
  WriteFile(table_, text);
  TRemoteFAT table(table_.c_str());
  ASSERT_EQ(table.Directories().size(), 300u);
  EXPECT_EQ(table.Directories()[299]->Name(), "/site/folder-with-a-long-name-299/");
  const auto& records = table.Directories()[0]->Records();
  ASSERT_EQ(records.size(), 400u);
  EXPECT_EQ(records[399]->Name(), "file-with-a-long-name-399.html");
  EXPECT_EQ(records[399]->Size(), 399u);
}

TEST(RemoteFileRecordTest, LowersOnlyTheLettersAToZUnlessItKeepsCase) {
  EXPECT_EQ(TRemoteFileRecord("INDEX.HTM", false, 0, 0).Name(), "index.htm");
  EXPECT_EQ(TRemoteFileRecord("Caf\xC9-A.HTM", false, 0, 0).Name(), "caf\xC9-a.htm");
  EXPECT_EQ(TRemoteFileRecord("INDEX.HTM", true, 0, 0).Name(), "INDEX.HTM");
  EXPECT_EQ(TRemoteDirectory("Site", false).Name(), "site");
  const TRemoteFileRecord copy(TRemoteFileRecord("Long Name", true, 3, 4));
  EXPECT_EQ(copy.Name(), "Long Name");
  EXPECT_EQ(copy.Size(), 3u);
  EXPECT_EQ(copy.Checksum(), 4u);
}

}  // namespace
