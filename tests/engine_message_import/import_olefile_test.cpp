// An imported message inserted into a forum file, read back by an
// independent compound-file reader (python3-olefile): its values, its body
// and its attachment list are in the stored format.
#include <brontel/forum.h>
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "tests/engine_message_import/import_fixture.h"

namespace importtest {
namespace {

using ImportOlefile = ImportTest;

TEST_F(ImportOlefile, TheStoredItemReadsBack) {
  Imported imported = Import(Multipart(
      {"From: \"Ann Example\" <ann@example.org>", "To: Talk <talk@example.org>", "Subject: Pictures",
       "Date: Tue, 3 Mar 1998 10:15:00 +0000"},
      {"Content-Type: text/html; charset=\"utf-8\"\r\n\r\n<body>See <img src=\"cid:p1\"></body>",
       "Content-Type: image/png\r\nContent-ID: <p1>\r\nContent-Transfer-Encoding: base64\r\n\r\niVBORw0KGgo=",
       "Content-Type: application/pdf\r\nContent-Disposition: attachment; filename=\"Report 1998.pdf\"\r\n\r\n%PDF"}));
  ASSERT_EQ(imported.result, 1);
  const std::string data = root_.path() + "/";
  {
    TForum forum;
    ASSERT_EQ(forum.Open("Talk", data.c_str(), 0x2, 0x1000, 0x10), 1);
    ASSERT_EQ(forum.InsertMessage(*imported.item), 1u);
  }
  int exit_code = -1;
  const std::string output = qvtest::RunCommand("/usr/bin/python3 " QV_SOURCE_DIR "/tests/store_forum/forum_dump.py '" +
                                                    data + "Talk.ztd' INFO=128 ATTACHMENT=128",
                                                &exit_code);
  ASSERT_EQ(exit_code, 0) << output;
  std::set<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) lines.insert(line);
  for (const std::string& expected : {
           std::string("record 1/INFO SUBJECT=Pictures"),
           std::string("record 1/INFO FROM=\"Ann Example\" <ann@example.org>"),
           std::string("record 1/INFO TO=Talk <talk@example.org>"),
           std::string("record 1/INFO CHARSET=utf-8"),
           std::string("record 1/INFO Document Type=text/html"),
           std::string("record 1/ATTACHMENT qva_Report_1998.pdf=application/pdf"),
           std::string("body 1/CONTENT b'<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" width=\"100%\">"
                       "<tr><td width=\"100%\">See <img src=\"qva_temp.png\"></td></tr></table>'"),
       }) {
    EXPECT_EQ(lines.count(expected), 1u) << expected << "\n" << output;
  }
  EXPECT_EQ(output.find("ATTACHMENT qva_temp.png"), std::string::npos);
}

}  // namespace
}  // namespace importtest
