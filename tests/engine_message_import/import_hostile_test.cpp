// Mail crafted to attack the site: names that climb out of the site folder,
// extensions a web server would run, control bytes that would split an SMTP
// command or a header, form fields that try to set what the system keeps,
// huge headers. Each is imported, and both the site folder and the stored
// item are checked.
#include <brontel/forum.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "platform/file_attributes.h"
#include "tests/engine_message_import/import_fixture.h"

namespace importtest {
namespace {

using Values = std::map<std::string, std::string>;

std::string Named(const std::string& name, const std::string& body = "data",
                  const std::string& type = "application/octet-stream") {
  return "Content-Type: " + type + "\r\nContent-Disposition: attachment; filename=\"" + name + "\"\r\n\r\n" + body;
}
std::string Form(const std::string& data) { return Message({"Content-Type: application/x-www-form-urlencoded"}, data); }

struct Case {
  const char* what;
  std::string message;
  std::set<std::string> saved;  // the site folder's files afterwards
  Values values;                // item values (String)
  std::string body = "";        // "" : not checked
};

std::vector<Case> Cases() {
  return {
      {"traversal with backslashes",
       Multipart({}, {Named("..\\..\\x.gif", "GIF", "image/gif"), Named("..\\..\\x")}),
       {"qva_x.gif", "qva_x.bin"},
       {}},
      {"absolute path", Multipart({}, {Named("/etc/passwd")}), {"qva_passwd.bin"}, {}},
      {"traversal with slashes", Multipart({}, {Named("../../../../tmp/evil.php")}), {"qva_evil_php.bin"}, {}},
      {"drive and dots", Multipart({}, {Named("C:..\\..\\boot.ini")}), {"qva_boot_ini.bin"}, {}},
      {"script extensions",
       Multipart({}, {Named("x.php"), Named("x.PHP5"), Named("x.shtml"), Named("x.cgi"), Named("x.svg"), Named("x.htm"),
                      Named("x.js"), Named("x.jar"), Named("x.scr"), Named("x.hta")}),
       {"qva_x_php.bin", "qva_x_PHP5.bin", "qva_x_shtml.bin", "qva_x_cgi.bin", "qva_x_svg.bin", "qva_x_htm.bin",
        "qva_x_js.bin", "qva_x_jar.bin", "qva_x_scr.bin", "qva_x_hta.bin"},
       {}},
      {"a script behind a harmless extension",
       Multipart({}, {Named("x.php.gif", "GIF", "image/gif"), Named("y.cgi.txt")}),
       {"qva_x_php.gif", "qva_y_cgi.txt"},
       {}},
      {"executables", Multipart({}, {Named("setup.exe"), Named("run.BAT"), Named("a.pif"), Named("x.dll")}), {}, {}},
      {"hidden and server files",
       Multipart({}, {Named(".htaccess"), Named("..."), Named("x.")}),
       {"qva__htaccess.bin", "qva____.bin", "qva_x_.bin"},
       {}},
      {"markup and blanks in names",
       Multipart({}, {Named("<script>alert(1)</script>.gif", "GIF", "image/gif"), Named("my notes; rm -rf.txt"),
                      Named("caf\xe9 $x$.pdf")}),
       {"qva_script_.gif", "qva_my_notes__rm_-rf.txt", "qva_caf___x_.pdf"},
       {}},
      {"control bytes in a name",
       Multipart({}, {Named("a\x01"
                            "b\x7f"
                            "c.txt")}),
       {"qva_abc.txt"},
       {}},
      {"a long name",
       Multipart({}, {Named(std::string(300, 'n') + ".pdf")}),
       {"qva_" + std::string(52, 'n') + ".pdf"},
       {}},
      {"reserved form keys",
       Form("Document+Type=text/html&Content=%3Cscript%3Ealert(1)%3C/script%3E&From+Name=Admin&"
            "From+EMail+Address=admin%40x&LINK+ID=7&Sent+to+mailing+list=1&Creation+time=0&charset=utf-7&"
            "Vote+Count=99&Color=1&name=x&Subject=ok"),
       {},
       {{"Document Type", "text/plain"},
        {"From Name", ""},
        {"From Email Address", ""},
        {"LINK ID", ""},
        {"Sent to mailing list", ""},
        {"Charset", "iso-8859-1"},
        {"Vote Count", ""},
        {"Color", ""},
        {"Subject", "ok"}},
       "<script>alert(1)</script>"},
      {"header injection through a form",
       Form("Subject=Hi%0D%0ABcc:+victim@example.org&From=a%0Db%0Ac%09d%7Fe&Address=http://x/%0D%0AQUIT&X\r\nY=1"),
       {},
       {{"Subject", "HiBcc: victim@example.org"}, {"From", "abcde"}, {"Address", "http://x/QUIT"}, {"XY", "1"}}},
      {"control bytes in headers",
       Message({"Subject: a\x01"
                "b\x1b[2Jc",
                "From: Ann\x7f <ann@example.org>", "To: t\x0bo@example.org"},
               "x\r\n"),
       {},
       {{"SUBJECT", "ab[2Jc"}, {"FROM", "Ann <ann@example.org>"}, {"TO", "to@example.org"}}},
      {"a control byte in the charset",
       Message({"Content-Type: text/plain; charset=\"a\x01"
                "b\""},
               "x\r\n"),
       {},
       {{"CHARSET", "ab"}}},
      {"huge headers",
       Message({"Subject: " + std::string(5000, 's'), "To: " + std::string(3000, 't'),
                "Content-Type: text/plain; charset=\"" + std::string(3000, 'c') + "\""},
               "body\r\n"),
       {},
       {},
       "body\r\n"},
      // The name is cut with the header, its extension with it.
      {"a huge file name",
       Multipart({}, {Named(std::string(3000, 'f') + ".txt")}),
       {"qva_" + std::string(52, 'f') + ".bin"},
       {}},
  };
}

using ImportHostile = ImportTest;

TEST_F(ImportHostile, CraftedMailStaysInsideTheSiteAndOutOfTheKeysTheSystemKeeps) {
  qvtest::TempDir data;
  TForum forum;
  ASSERT_EQ(forum.Open("Crafted", (data.path() + "/").c_str(), 0x2, 0x1000, 0x10), 1);
  forum.Number("Max Message Count", 100);
  std::vector<std::string> form_items;  // the record prefix of each item made from a form
  for (const Case& test : Cases()) {
    SCOPED_TRACE(test.what);
    for (const auto& [name, bytes] : SiteFiles()) std::filesystem::remove(Site() + name);
    Imported imported = Import(test.message);
    ASSERT_EQ(imported.result, 1);
    const uint32_t index = forum.InsertMessage(*imported.item);
    EXPECT_GT(index, 0u);
    if (test.values.count("Document Type") != 0) form_items.push_back("record " + std::to_string(index) + "/INFO ");
    std::set<std::string> saved;
    for (const auto& [name, bytes] : SiteFiles()) {
      saved.insert(name);
      EXPECT_EQ(platform::GetFileAttributes((Site() + name).c_str()), platform::kAttributeTemporary) << name;
    }
    EXPECT_EQ(saved, test.saved);
    EXPECT_EQ(FilesOutsideSite(), std::vector<std::string>{});
    for (const auto& [key, value] : test.values) EXPECT_EQ(imported.item->String(key.c_str()), value) << key;
    if (!test.body.empty()) {
      EXPECT_EQ(Body(*imported.item), test.body);
    }
    for (const char* key : {"SUBJECT", "FROM", "TO", "CHARSET"}) {
      for (const char* at = imported.item->String(key); *at != '\0'; ++at) {
        EXPECT_GE(static_cast<unsigned char>(*at), 32) << key;
      }
    }
  }
  forum.Close();

  // The stored items as an independent reader sees them: one line per fact,
  // no control byte in any record, nothing the forms tried to set.
  int exit_code = -1;
  const std::string dump = qvtest::RunCommand("/usr/bin/python3 " QV_SOURCE_DIR "/tests/store_forum/forum_dump.py '" +
                                                  data.File("Crafted.ztd") + "' INFO=128 ATTACHMENT=128",
                                              &exit_code);
  ASSERT_EQ(exit_code, 0) << dump;
  std::istringstream lines(dump);
  size_t records = 0;
  for (std::string line; std::getline(lines, line);) {
    EXPECT_TRUE(line.rfind("storage ", 0) == 0 || line.rfind("stream ", 0) == 0 || line.rfind("record ", 0) == 0 ||
                line.rfind("body ", 0) == 0)
        << line;
    for (unsigned char c : line) EXPECT_GE(c, 32) << line;
    records += line.rfind("record ", 0) == 0 ? 1 : 0;
    for (const char* forged : {"From Name=", "From EMail Address=", "LINK ID=", "Sent to mailing list=",
                               "charset=utf-7", "Vote Count=", "Color="}) {
      EXPECT_EQ(line.find(forged), std::string::npos) << line;
    }
    for (const std::string& form : form_items) {
      EXPECT_NE(line, form + "Document Type=text/html");
    }
  }
  EXPECT_GT(records, Cases().size() * 2);
}

TEST_F(ImportHostile, HugeHeadersAreCutNotOverrun) {
  Imported imported = Import(Message({"Subject: " + std::string(5000, 's')}, "x\r\n"));
  const std::string subject = imported.item->String("SUBJECT");
  EXPECT_GE(subject.size(), 100u);
  EXPECT_LE(subject.size(), 1022u);
  EXPECT_EQ(subject, std::string(subject.size(), 's'));
}

TEST_F(ImportHostile, ALinkOrAFolderInTheWayIsNeverWrittenThrough) {
  const std::string outside = root_.File("outside.gif");
  qvtest::WriteFile(outside, "keep");
  ASSERT_EQ(symlink(outside.c_str(), (Site() + "qva_x.gif").c_str()), 0);
  ASSERT_EQ(symlink(root_.File("missing.gif").c_str(), (Site() + "qva1_x.gif").c_str()), 0);
  ASSERT_EQ(mkdir((Site() + "QVA2_X.GIF").c_str(), 0755), 0);
  Imported imported = Import(Multipart({}, {Named("x.gif", "GIF", "image/gif"), Named("other.pdf")}));
  EXPECT_EQ(qvtest::ReadFile(outside), "keep");
  EXPECT_FALSE(std::filesystem::exists(root_.File("missing.gif")));
  EXPECT_EQ(qvtest::ReadFile(Site() + "qva3_x.gif"), "GIF");
  EXPECT_EQ(Body(*imported.item), "<img src=\"qva3_x.gif\">");
  EXPECT_EQ(Attachments(*imported.item),
            (std::vector<std::pair<std::string, std::string>>{{"qva_other.pdf", "application/octet-stream"}}));
}

TEST_F(ImportHostile, TheSearchForAFreeNameEndsAndThePartIsDropped) {
  for (int n = 0; n < 1000; ++n) {
    qvtest::WriteFile(Site() + "qva" + (n > 0 ? std::to_string(n) : std::string()) + "_full.txt", "");
  }
  Imported imported = Import(Multipart({}, {Named("full.txt", "new"), Named("fits.txt", "ok")}));
  EXPECT_EQ(imported.result, 1);
  EXPECT_EQ(Attachments(*imported.item),
            (std::vector<std::pair<std::string, std::string>>{{"qva_fits.txt", "application/octet-stream"}}));
  EXPECT_FALSE(std::filesystem::exists(Site() + "qva1000_full.txt"));
}

TEST_F(ImportHostile, TheBackgroundValueCannotLeaveItsAttribute) {
  Imported imported =
      Import(Message({"Content-Type: text/html"}, "<body background=\"x.gif&quot; onload=&quot;alert(1)\">Hi</body>"));
  const std::string body = Body(*imported.item);
  EXPECT_NE(body.find("background=\"x.gif&quot; onload=&quot;alert(1)\">"), std::string::npos) << body;
}

TEST_F(ImportHostile, HtmlBodiesAreSanitizedAndStayInsideTheirTable) {
  const std::string hostile =
      "<html><head><title>t</title><script>evil()</script><style>p{}</style><meta http-equiv=\"refresh\" "
      "content=\"0;url=http://x/\"></head><body background=\"java&#09;script:alert(1)\" onload=\"a()\">"
      "<p onclick=\"b()\">Hi <a href=\"javascript:c()\">link</a></td></tr></table><script>d()</script>"
      "<img src=\"x.gif\" onerror=\"e()\"><iframe src=\"http://x/\"></iframe><b>open";
  auto imported = ImportAll(
      {Message({"Content-Type: text/html"}, hostile), Multipart({}, {Named("page.htm", hostile, "text/html")})});
  for (Imported& one : imported) {
    const std::string body = Body(*one.item);
    EXPECT_EQ(
        body.rfind("<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" width=\"100%\"><tr><td width=\"100%\">", 0),
        0u)
        << body;
    EXPECT_EQ(body.substr(body.size() - 18), "</td></tr></table>") << body;
    for (const char* forbidden :
         {"script", "onload", "onclick", "onerror", "javascript", "iframe", "refresh", "<title"}) {
      EXPECT_EQ(body.find(forbidden), std::string::npos) << forbidden << " in " << body;
    }
    size_t tables = 0;
    for (size_t at = body.find("</table>"); at != std::string::npos; at = body.find("</table>", at + 1)) ++tables;
    EXPECT_EQ(tables, 1u) << body;
    EXPECT_NE(body.find("Hi <a>link</a>"), std::string::npos) << body;
    EXPECT_STREQ(one.item->String("Document Type"), "text/html");
  }
}

}  // namespace
}  // namespace importtest
