// Crafted mail written into pages by MESSAGE_CONTENT and the attachment
// tags, then read back by independent parsers (check_pages.py): html5lib
// builds each page's tree as a browser does, and headless Chromium runs the
// pages, whose hostile bodies try to set a canary on the page's body.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/html_message_content/content_fixture.h"

namespace contenttest {
namespace {

// Each hostile body sets data-canary on the page's body when any of it runs.
#define CANARY(what) "document.body.setAttribute('data-canary','" what "')"

const std::vector<Message> kCraftedMail = {
    {"Scripts",
     "<p>Hello</p><script>" CANARY("script") "</script><SCRIPT src=\"http://evil.example/x.js\"></SCRIPT>"
     "<scr<script>ipt>" CANARY("split") "</script>",
     true},
    {"Handlers",
     "<img src=\"nothing.gif\" onerror=\"" CANARY("onerror") "\"><b onmouseover=\"x()\">b</b>"
     "<svg onload=\"" CANARY("svg") "\"></svg><details open ontoggle=\"" CANARY("toggle") "\">d</details>"
     "<body onload=\"" CANARY("body") "\"><p style=\"x:expression(alert(1))\" ONCLICK=y>p</p>",
     true},
    {"Links",
     "<a href=\"javascript:" CANARY("link") "\">1</a><a href=\" JAVA&#x09;SCRIPT:alert(1)\">2</a>"
     "<a href=\"&#106;avascript:alert(1)\">3</a><a href=\"java\tscript:alert(1)\">4</a><img src=\"vbscript:msgbox(1)\">"
     "<a href=\"data:text/html,&lt;script&gt;alert(1)&lt;/script&gt;\">5</a><table background=\"javascript:alert(1)\">"
     "<tr><td>t</td></tr></table><a href=\"http://example.org/ok\">ok</a>",
     true},
    {"Refresh",
     "<meta http-equiv=\"refresh\" content=\"0;url=elsewhere.htm\"><base href=\"http://evil.example/\">"
     "<link rel=stylesheet href=\"http://evil.example/x.css\"><style>body{display:none}</style>text",
     true},
    {"Frames",
     "<iframe srcdoc=\"&lt;script&gt;parent." CANARY("iframe") "&lt;/script&gt;\"></iframe>"
     "<object data=\"javascript:alert(1)\"></object><embed src=\"javascript:alert(1)\">"
     "<form action=\"javascript:alert(1)\"><input autofocus onfocus=\"" CANARY("focus") "\">"
     "<button formaction=\"javascript:alert(1)\">b</button></form>",
     true},
    {"Unclosed",
     "<b>bold <i>italic <a href=\"page.htm\">open link <div>block <table><tr><td>cell <ul><li>item "
     "<textarea><plaintext><xmp><title>x <!-- open comment <",
     true},
    {"Raw text",
     "<noscript><p title=\"</noscript><img src=x onerror=\"" CANARY("noscript") "\">\"></noscript>"
     "<textarea><b title=\"</textarea><img src=x onerror=\"" CANARY("textarea") "\">\"></textarea>"
     "<xmp><i title=\"</xmp><img src=x onerror=\"" CANARY("xmp") "\">\"></xmp>"
     "<noembed><i title=\"</noembed><img src=x onerror=\"" CANARY("noembed") "\">\"></noembed>"
     "<template><img src=x onerror=\"" CANARY("template") "\"></template>"
     "<svg><![CDATA[ ]]><img src=x onerror=\"" CANARY("cdata") "\">]]></svg>"
     "<!-- --!><img src=x onerror=\"" CANARY("comment") "\">-->"
     "<img src=x title=\"a\"onerror=\"" CANARY("glued") "\"><a href='http://x'onmouseover=\"" CANARY("quote") "\">q</a>"
     "<a href=\" &#14; javascript:" CANARY("control") "\">c</a><img srcset=\"javascript:x\" src=y>"
     "<video poster=\"javascript:x\"></video><math><mtext><table><mglyph><style><img src=x onerror=\""
     CANARY("math") "\">",
     true},
    {"Breakout", "</a></div></td></tr></table></body></html><p>beyond</p></p></div><li>item<td>cell", true},
    {"Plain",
     "<script>" CANARY("plain") "</script>\n<img src=x onerror=\"" CANARY("plain image") "\">\n$DATE$ costs $5\n",
     false},
    {"Names",
     "See the attached files.",
     false,
     {{"qva_a\"b<c\td$e.txt", "text/plain", "<script>" CANARY("attachment") "</script>text & more"},
      {"qva1_x\" onmouseover=\"" CANARY("name") "\" y=\".gif", "image/gif"},
      {"qva2_<img src=x onerror=" CANARY("tag") ">.htm", "text/html",
       "<p onclick=x>page</p><script>" CANARY("html attachment") "</script>"}}},
};

// The page of one message: its body with the attachment list in #mail, the
// first text attachment's name as a link and its content in #chosen, and
// the template's own script, which must run.
std::string PageTemplate(const std::string& body, const std::string& chosen_name, const std::string& chosen_content) {
  return "<html><head><title>Crafted</title></head><body>\n<div id=\"mail\">" + body + "</div>\n"
         "<div id=\"chosen\"><a href=\"" + chosen_name + "\">" + chosen_name + "</a>" + chosen_content + "</div>\n"
         "<p id=\"after\">after</p>\n"
         "<script id=\"template\">document.body.setAttribute(\"data-template\", \"ran\")</script>\n"
         "</body></html>\n";
}

std::string Hex(const std::string& text) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : text) hex += {kDigits[c >> 4], kDigits[c & 15]};
  return hex;
}

class CraftedMail : public MessageContentTest {
 public:
  void SetUp() override {
    MessageContentTest::SetUp();
    AddMessages(kCraftedMail);
    std::string control_bodies;
    for (const Message& message : kCraftedMail) {
      const std::string tag = "$Crafted." + message.subject + ".MESSAGE_";
      const std::string page = Page(PageTemplate(tag + "CONTENT(Attachment)$", tag + "ATTACHMENT_FILENAME(text)$",
                                                 tag + "ATTACHMENT_CONTENT(text)$" + tag + "ATTACHMENT_CONTENT(htm)$"));
      qvtest::WriteFile(pages_.File(message.subject + ".htm"), page);
      if (message.subject == "Scripts" || message.subject == "Handlers" || message.subject == "Frames") {
        control_bodies += message.body;
      }
    }
    // The bodies that run scripts, as they came: the canary must show there.
    qvtest::WriteFile(pages_.File("control.htm"), PageTemplate(control_bodies, "", ""));
    // What the page of "Names" must link to: each saved name, as its list
    // shows it and as the chosen text attachment.
    const std::vector<Attachment>& names = kCraftedMail.back().attachments;
    const std::vector<std::pair<std::string, std::string>> links = {
        {names[0].saved_name, "a\"b<c\td$e.txt"},
        {names[1].saved_name, names[1].saved_name.substr(5)},
        {names[2].saved_name, names[2].saved_name.substr(5)},
        {names[0].saved_name, names[0].saved_name},
    };
    std::string tsv;
    for (const auto& [href, text] : links) tsv += "Names.htm\t" + Hex(href) + "\t" + Hex(text) + "\n";
    qvtest::WriteFile(pages_.File("links.tsv"), tsv);
  }

  // Runs check_pages.py in the given mode over the pages; its report.
  std::string Check(const std::string& mode, int* exit_code) {
    return qvtest::RunCommand("/usr/bin/python3 " QV_SOURCE_DIR "/tests/html_message_content/check_pages.py " + mode +
                                  " " + pages_.path() + " 2>&1",
                              exit_code);
  }

  qvtest::TempDir pages_;
};

TEST_F(CraftedMail, Html5libFindsNothingFromMailThatRunsOrEscapesItsPlace) {
  int exit_code = -1;
  const std::string report = Check("html5lib", &exit_code);
  EXPECT_EQ(exit_code, 0) << report;
  EXPECT_NE(report.find(std::to_string(kCraftedMail.size()) + " pages checked"), std::string::npos) << report;
}

TEST_F(CraftedMail, ChromiumRunsNoScriptFromMail) {
  int exit_code = -1;
  const std::string report = Check("chromium", &exit_code);
  EXPECT_EQ(exit_code, 0) << report;
  EXPECT_NE(report.find(std::to_string(kCraftedMail.size() + 1) + " pages checked"), std::string::npos) << report;
}

}  // namespace
}  // namespace contenttest
