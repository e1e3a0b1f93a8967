// Strangers' values in generated pages: subjects, senders and link
// addresses made to break the page or the mail a visitor writes. The pages
// are read by independent parsers: html5lib as a browser builds the page,
// urllib as a mail program reads a mailto link.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/store/text/routing_tag.h"
#include "tests/html_vocabulary/vocabulary_fixture.h"

namespace {

using vocabtest::VocabularyTest;

// One stranger's message. The subject is a std::string because one entry is built from repeated
// characters; SetUp stores it as the charset too.
struct Hostile {
  std::string subject;
  const char* from;
};

// The order matters: entry i becomes message number i + 1. The subjects try added mailto fields,
// quotes and tags, percent escapes, tag names that must stay text, line ends, control bytes and
// bytes above 0x7F. "\x80" and "5" are separate literals because the hex escape would otherwise
// take in the 5.
const std::vector<Hostile> kHostile = {
    {"x&cc=someone@example.org&body=Hello", "Ann <ann@example.org>"},
    {"\"quoted\" <b>bold</b> & 'single'", "\"><script>alert(1)</script>"},
    {"100% #1 ?query=1&x=%41", "\"Evil\" <a@x.org?cc=b@y.org&body=z>"},
    {"$FORUM_NAME$ and $Hostile.*.MESSAGE_SUBJECT$", "x onmouseover=alert(1) <x@y.org>"},
    {"<script>alert(1)</script>", "<javascript:alert(1)>"},
    {"a'b`c=d e", "a'b`c=d@e.org"},
    {"tab\there\r\nBcc: victim@example.org", "tab\t<t@x.org>"},
    {"Caf\xe9 cr\xe8me \x96 na\xefve \x80" "5", "Ren\xe9 <rene@x.org>"},
    {std::string(1000, '"') + std::string(1000, '<'), "long@x.org"},
    {"re: already a reply", "r@x.org"},
    {"\x01\x02\x1b[31m\x7f end", "c@x.org"},
};

// Each one becomes both the subject and the address of a link. They vary the scheme by case, a
// leading blank and an inner tab, or hold a quote or blank that could end an attribute value.
const std::vector<const char*> kBadAddresses = {
    "javascript:alert(1)", " JavaScript:alert(1)", "java\tscript:alert(1)", "vbscript:msgbox(1)",
    "data:text/html,<script>alert(1)</script>", "\" onmouseover=\"alert(1)", "https://ok.example.org/a b",
};

std::string Hex(const std::string& text) {
  static const char* digits = "0123456789abcdef";
  std::string hex;
  // The bytes must be unsigned: 0xE9 then gives the digits 14 and 9, "e9", where a negative char
  // would index outside the table.
  for (const unsigned char c : text) {
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  return hex;
}

// Returns only lines that end in a line feed; text after the last one is left out, and an empty
// text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end = text.find('\n'); end != std::string::npos; start = end + 1, end = text.find('\n', start))
    lines.push_back(text.substr(start, end - start));
  return lines;
}

class HostileTest : public VocabularyTest {
 public:
  void SetUp() override {
    // The base fixture goes first, since the forum and the link list are created in the folder it
    // provides.
    VocabularyTest::SetUp();
    TForum* forum = _CreateForum("Hostile", Folder().c_str());
    ASSERT_NE(forum, nullptr);
    forum->String("HTML Filename Prefix", "h");
    for (const Hostile& h : kHostile) {
      TMail* item = _OpenMessage(0, nullptr);
      item->String("SUBJECT", h.subject.c_str());
      item->String("FROM", h.from);
      // The charset and address fields take such values as well, because the structure test writes
      // them into attributes.
      item->String("Charset", h.subject.c_str());
      item->String("Address", "javascript:alert(document.cookie)");
      ASSERT_NE(_InsertMessage(item, forum), 0u);
      _CloseMessage(item);
    }
    // What the tags read: the stored texts, cut as the records cut them.
    for (uint32_t number = 1; number <= kHostile.size(); ++number) {
      TMail* item = _OpenMessage(number, forum);
      // Numbers start at 1, so message n lands in stored_[n - 1]. The strings are copied before
      // the message is closed.
      stored_.push_back({item->String("Subject"), item->String("From Email Address")});
      _CloseMessage(item);
    }
    _CloseForum(forum);
    TLinkList* list = _CreateLinkList("Bad", Folder().c_str());
    ASSERT_NE(list, nullptr);
    for (const char* address : kBadAddresses) {
      TMail* link = _OpenMessage(0, nullptr);
      link->String("SUBJECT", address);
      link->String("Address", address);
      ASSERT_NE(_InsertLink(link, list), 0u);
      _CloseMessage(link);
    }
    _CloseLinkList(list);
  }

  // Runs a script of this folder over files written with the texts given.
  std::string RunScript(const char* script, const std::vector<std::string>& texts) {
    std::string command = "/usr/bin/python3 " QV_SOURCE_DIR "/tests/html_vocabulary/" + std::string(script);
    // The files are passed in the order of the texts; the structure test relies on its template
    // coming first.
    for (size_t i = 0; i < texts.size(); ++i) {
      const std::string path = folder_.File("input" + std::to_string(i) + ".htm");
      qvtest::WriteFile(path, texts[i]);
      command += " " + path;
    }
    int exit_code = -1;
    std::string output = qvtest::RunCommand(command + " 2>&1", &exit_code);
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value. The output includes stderr, so a Python traceback shows up in the failure message.
    EXPECT_EQ(exit_code, 0) << output;
    return output;
  }

  struct Stored {
    std::string subject;
    std::string address;
  };
  std::vector<Stored> stored_;
};

// A subject as a mailto link gives it back: one line, its control bytes
// blanks.
std::string OneLine(std::string text) {
  // The cast keeps bytes above 0x7F: as a signed char 0xE9 would be negative and turn into a
  // blank. Bytes are replaced one for one, so a carriage return and line feed leave two blanks.
  for (char& c : text)
    if (static_cast<unsigned char>(c) < ' ' || c == 0x7F) c = ' ';
  return text;
}

// The links are written in double quotes, without quotes and in single quotes, so a value has to
// survive all three forms.
TEST_F(HostileTest, MailtoLinksGiveBackTheirRoutingTagAndSubjectExactly) {
  const std::string page = Page(
      "<UL>\n<LI><A HREF=\"$Hostile.*.MESSAGE_REPLY$\">reply</A> <A HREF=$Hostile.*.MESSAGE_MAIL$>mail</A></LI>\n</UL>\n"
      "<P><A HREF='$Hostile.FORUM_POST$'>post</A></P>\n");
  const std::vector<std::string> links = Lines(RunScript("mailto_links.py", {page}));
  // Eleven messages with two links each and the post link make 23. This must be fatal, because the
  // loop below indexes by these counts.
  ASSERT_EQ(links.size(), 2 * kHostile.size() + 1) << page;
  for (size_t row = 0; row < kHostile.size(); ++row) {
    // Newest first: the last message made comes first.
    const size_t number = kHostile.size() - row;
    // Row 0 is message 11, found in stored_[10]. Comparing with the stored text allows for
    // whatever the record cut off.
    const Stored& stored = stored_[number - 1];
    // A subject that already starts with "re:" gets no second prefix, as with "re: already a
    // reply". Otherwise the reply link adds "Re:" and the mail link "Re: " with a blank.
    const bool is_reply = stored.subject.compare(0, 3, "re:") == 0;
    const std::string routed = "\"[My_Site:Hostile:" + std::to_string(number) + "]\"<bbs@example.org>";
    EXPECT_EQ(links[2 * row], "mailto|" + Hex(routed) + "|Subject|" + Hex(OneLine((is_reply ? "" : "Re:") + stored.subject)))
        << number;
    // The mail retrieval reads the recipient back as the site wrote it.
    char target[routing_tag::kTargetSize];
    // The tag spells the site name "My Site" with an underscore, and the reader has to match the
    // two.
    ASSERT_TRUE(ReadTagTarget(routed.c_str(), "My Site", target));
    EXPECT_STREQ(target, "Hostile");
    EXPECT_EQ(GetTagLinkId(routed.c_str()), static_cast<int32_t>(number));
    EXPECT_EQ(links[2 * row + 1],
              "mailto|" + Hex(stored.address) + "|Subject|" + Hex(OneLine((is_reply ? "" : "Re: ") + stored.subject)))
        << number;
  }
  // A new post answers no message, so its tag has no number and the subject fields stay empty.
  EXPECT_EQ(links.back(), "mailto|" + Hex("\"[My_Site:Hostile]\"<bbs@example.org>") + "||");
}

TEST_F(HostileTest, PagesHaveNoElementOrAttributeTheTemplateDoesNotHave) {
  // The raw template serves as the reference: its tag names hold no blanks or quotes, so even
  // unquoted they parse as single attribute values. The same values are placed in text, in the
  // title and in every style of attribute quoting.
  const std::string page_template =
      "<HTML><HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=$Hostile.Last.MESSAGE_CHARSET$\">"
      "<TITLE>$Hostile.Last.MESSAGE_SUBJECT$</TITLE></HEAD><BODY>\n<UL>\n"
      "<LI CLASS=\"message\"><A HREF=\"$Hostile.*.MESSAGE_REPLY$\" TITLE=\"$Hostile.*.MESSAGE_SUBJECT$\">"
      "$Hostile.*.MESSAGE_SUBJECT$</A> <A HREF=$Hostile.*.MESSAGE_MAIL$>$Hostile.*.MESSAGE_FROM$</A> "
      "<IMG ALT=$Hostile.*.MESSAGE_SUBJECT$ SRC=\"x.gif\"> <IMG ALT='$Hostile.*.MESSAGE_FROM$' SRC=y.gif> "
      "<A HREF=\"$Hostile.*.MESSAGE_OTHER(Address)$\">other</A> "
      "<SPAN TITLE=$Hostile.*.MESSAGE_FROM_ADDRESS$ LANG=\"$Hostile.*.MESSAGE_CHARSET$\">$Hostile.*.MESSAGE_OTHER(FROM)$</SPAN>"
      "</LI>\n</UL>\n<OL>\n"
      "<LI CLASS=\"link\"><A HREF=\"$Bad.*.LINK_ADDRESS$\">$Bad.*.LINK_NAME$</A> "
      "<A HREF=$Bad.*.LINK_ADDRESS$>unquoted</A> <IMG SRC='$Bad.*.LINK_ADDRESS$' ALT=$Bad.*.LINK_SUBJECT$></LI>\n"
      "</OL>\n</BODY></HTML>\n";
  const std::string page = Page(page_template);
  // Eleven message rows and seven link rows give "rows 18".
  EXPECT_EQ(RunScript("html5lib_structure.py", {page_template, page}),
            "rows " + std::to_string(kHostile.size() + kBadAddresses.size()) + "\n")
      << page;
}

}  // namespace
