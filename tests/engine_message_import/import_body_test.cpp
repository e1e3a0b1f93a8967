// The item an ordinary message becomes: its header values, its body as text
// or as wrapped HTML, its saved attachments and the list of them.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/engine_message_import/import_fixture.h"
#include "tests/support/fault_proxy.h"

namespace importtest {
namespace {

using Records = std::vector<std::pair<std::string, std::string>>;

// The wrapper expected around an HTML body. A background is added inside the table tag, so the
// test for it spells out its own string instead of using this one.
constexpr char kTableStart[] =
    "<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" width=\"100%\"><tr><td width=\"100%\">";
constexpr char kTableEnd[] = "</td></tr></table>";

// "R0lGODlhAQABAAAAACw=" decodes to these 14 bytes.
constexpr char kGifBase64[] = "R0lGODlhAQABAAAAACw=";
// The length is given because the bytes contain zeros; built from the bare literal, the string
// would end after 7 bytes.
const std::string kGifBytes("GIF89a\x01\x00\x01\x00\x00\x00\x00\x2c", 14);

// Adds no line end after the body. Multipart() adds one, and by the MIME rules that line end
// belongs to the next boundary, which is why the tests can expect bodies such as "See attached"
// exactly.
std::string Part(const std::string& headers, const std::string& body) { return headers + "\r\n\r\n" + body; }
// The extra headers are glued to the end of the last header line, so they must begin with "\r\n"
// or be empty.
std::string Gif(const std::string& extra_headers) {
  return Part("Content-Type: image/gif\r\nContent-Transfer-Encoding: base64" + extra_headers, kGifBase64);
}
// The type does not follow from the name: "notes.txt" is sent as application/pdf by default. Tests
// can thus see that the recorded type comes from the part's header.
std::string Attachment(const std::string& name, const std::string& body, const std::string& type = "application/pdf") {
  return Part("Content-Type: " + type + "\r\nContent-Disposition: attachment; filename=\"" + name + "\"", body);
}
const std::vector<std::string> kHeaders = {"From: Ann <ann@example.org>", "To: Talk <talk@example.org>",
                                           "Subject: Hello", "Date: Tue, 3 Mar 1998 10:15:00 +0000"};

using ImportBody = ImportTest;

// The simplest path through the import. The mail names neither charset nor content type, so the
// values checked for those are what the item shows when the mail is silent.
TEST_F(ImportBody, PlainMessageKeepsItsBytesAndHeaders) {
  Imported imported = Import(Message(kHeaders, "Line one\r\n\r\nLine three\r\n"));
  ASSERT_EQ(imported.result, 1);
  TMail& item = *imported.item;
  EXPECT_STREQ(item.String("SUBJECT"), "Hello");
  EXPECT_STREQ(item.String("FROM"), "Ann <ann@example.org>");
  EXPECT_STREQ(item.String("TO"), "Talk <talk@example.org>");
  EXPECT_STREQ(item.String("CHARSET"), "iso-8859-1");
  // ReadInfo gives 0, as it does for the untouched item of the failed retrieval below, yet String
  // still answers "text/plain" on the next line. Code that needs the type should therefore not
  // take a 0 here as an unknown type.
  EXPECT_EQ(item.ReadInfo("Document Type", nullptr, 0), 0);
  EXPECT_STREQ(item.String("Document Type"), "text/plain");
  EXPECT_EQ(Body(item), "Line one\r\n\r\nLine three\r\n");
  EXPECT_EQ(item.Number("Creation time"), 888920100);  // 1998-03-03 10:15:00 UTC
  EXPECT_TRUE(Attachments(item).empty());
  EXPECT_TRUE(SiteFiles().empty());
  EXPECT_EQ(checkpoints_.front(), 291);
  EXPECT_EQ(checkpoints_.back(), 654);
}

TEST_F(ImportBody, ToIsKeptOnlyWhenItDoesNotNameTheCommunity) {
  auto imported = ImportAll({Message({"To: Talk <community@example.org>", "Subject: a"}, "x\r\n"),
                             Message({"To: xcommunity@example.org", "Subject: b"}, "x\r\n"), Message({}, "x\r\n")});
  EXPECT_STREQ(imported[0].item->String("TO"), "");
  EXPECT_STREQ(imported[1].item->String("TO"), "xcommunity@example.org");
  EXPECT_STREQ(imported[2].item->String("SUBJECT"), "");
  EXPECT_STREQ(imported[2].item->String("FROM"), "");
}

// Of the two alternatives the HTML one wins, and the charset is taken from that part, not from the
// us-ascii text. Just the inside of the body tag survives: the head and the bgcolor attribute are
// gone.
TEST_F(ImportBody, AlternativeHtmlBecomesTheWrappedBody) {
  Imported imported = Import(Multipart(kHeaders,
                                       {Part("Content-Type: text/plain; charset=\"us-ascii\"", "Hi there"),
                                        Part("Content-Type: text/html; charset=\"windows-1252\"",
                                             "<html><head><title>T</title></head>"
                                             "<body bgcolor=\"red\">Hi <b>there</b></body></html>")},
                                       "multipart/alternative"));
  ASSERT_EQ(imported.result, 1);
  EXPECT_EQ(Body(*imported.item), std::string(kTableStart) + "Hi <b>there</b>" + kTableEnd);
  EXPECT_STREQ(imported.item->String("Document Type"), "text/html");
  EXPECT_STREQ(imported.item->String("CHARSET"), "windows-1252");
}

// "images/bg.gif" loses its folder and becomes "bg.gif", placed as the last attribute of the
// table. No such file comes with the mail, so the name is kept without a saved picture behind it.
TEST_F(ImportBody, BackgroundOfTheBodyTagIsKeptAsAFileName) {
  Imported imported = Import(Message({"Content-Type: text/html"}, "<body background=\"images/bg.gif\">Hi</body>"));
  EXPECT_EQ(Body(*imported.item),
            "<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" width=\"100%\" background=\"bg.gif\">"
            "<tr><td width=\"100%\">Hi</td></tr></table>");
}

// Follows one picture from its Content-ID to the page: "cid:abc" matches the part with <abc>,
// which has no file name and is saved as "qva_temp.gif". "CID:other" has no matching part and
// stays as written. The picture is left out of the attachment list because the page already shows
// it; the report is listed.
TEST_F(ImportBody, PictureShownByContentIdIsSavedAndNotListed) {
  Imported imported = Import(
      Multipart(kHeaders, {Part("Content-Type: text/html", "<p><img src=\"cid:abc\"> and <img src=\"CID:other\"></p>"),
                           Gif("\r\nContent-ID: <abc>"), Attachment("report.pdf", "%PDF-1.4\r\n")}));
  ASSERT_EQ(imported.result, 1);
  EXPECT_EQ(Body(*imported.item),
            std::string(kTableStart) + "<p><img src=\"qva_temp.gif\"> and <img src=\"CID:other\"></p>" + kTableEnd);
  EXPECT_EQ(Attachments(*imported.item), (Records{{"qva_report.pdf", "application/pdf"}}));
  EXPECT_EQ(SiteFiles(),
            (std::map<std::string, std::string>{{"qva_temp.gif", kGifBytes}, {"qva_report.pdf", "%PDF-1.4\r\n"}}));
  // Pins the whole sequence of steps, including the one that occurs twice. Adding, removing or
  // moving a checkpoint call in the import means changing this list too.
  EXPECT_EQ(checkpoints_, (std::vector<int32_t>{291, 388, 357, 357, 540, 554, 569, 577, 654}));
}

// The page names the picture by a path on the sender's disk. Just the last piece, "photo.gif", is
// compared with the part's file name, and then the whole path is replaced by the saved name.
TEST_F(ImportBody, PictureShownByItsNameIsRewrittenToTheSavedName) {
  Imported imported =
      Import(Multipart(kHeaders, {Part("Content-Type: text/html", "<img src=\"C:\\My Pictures\\photo.gif\">"),
                                  Gif("\r\nContent-Disposition: inline; filename=\"photo.gif\"")}));
  EXPECT_EQ(Body(*imported.item), std::string(kTableStart) + "<img src=\"qva_photo.gif\">" + kTableEnd);
  EXPECT_TRUE(Attachments(*imported.item).empty());
}

// Names are compared without regard to case, even though the file system here could hold both.
// "NOTES.TXT" meets "qva_notes.txt" from the first message and gets the prefix "qva1_", keeping
// its own capitals.
TEST_F(ImportBody, TheSameNameTwiceGetsANumber) {
  auto imported = ImportAll(
      {Multipart(kHeaders, {Attachment("notes.txt", "one")}), Multipart(kHeaders, {Attachment("NOTES.TXT", "two")})});
  EXPECT_EQ(Attachments(*imported[0].item), (Records{{"qva_notes.txt", "application/pdf"}}));
  EXPECT_EQ(Attachments(*imported[1].item), (Records{{"qva1_NOTES.TXT", "application/pdf"}}));
  EXPECT_EQ(SiteFiles(), (std::map<std::string, std::string>{{"qva_notes.txt", "one"}, {"qva1_NOTES.TXT", "two"}}));
}

// The last extension decides, in either case: "letter.doc.Exe" is dropped like "virus.exe".
// "tool.exe.txt" ends in an accepted one and is saved, but its inner dot becomes an underscore.
// Dropped parts leave no record in the list, and the text of the message is kept.
TEST_F(ImportBody, BlockedExtensionsAreNeverSaved) {
  Imported imported =
      Import(Multipart(kHeaders, {Part("Content-Type: text/plain", "See attached"), Attachment("virus.exe", "MZ"),
                                  Attachment("letter.doc.Exe", "MZ"), Attachment("tool.exe.txt", "text")}));
  EXPECT_EQ(Attachments(*imported.item), (Records{{"qva_tool_exe.txt", "application/pdf"}}));
  EXPECT_EQ(SiteFiles().size(), 1u);
  EXPECT_EQ(Body(*imported.item), "See attached");
}

// The false passed to Import drops both the picture and the file without failing the import, which
// still returns 1.
TEST_F(ImportBody, WithoutAttachmentsAllowedOnlyTheTextRemains) {
  Imported imported =
      Import(Multipart(kHeaders, {Part("Content-Type: text/plain", "Text"), Gif(""), Attachment("a.pdf", "x")}), false);
  EXPECT_EQ(imported.result, 1);
  EXPECT_EQ(Body(*imported.item), "Text");
  EXPECT_TRUE(Attachments(*imported.item).empty());
  EXPECT_TRUE(SiteFiles().empty());
}

// With no text and a single picture, the import writes an image tag as the body. The picture then
// counts as shown and is not listed, although its part is marked as an attachment.
TEST_F(ImportBody, ALonePictureBecomesAnImageBody) {
  Imported imported = Import(Multipart(kHeaders, {Gif("\r\nContent-Disposition: attachment; filename=\"photo.jpg\"")}));
  EXPECT_EQ(Body(*imported.item), "<img src=\"qva_photo.jpg\">");
  EXPECT_STREQ(imported.item->String("Document Type"), "text/html");
  EXPECT_TRUE(Attachments(*imported.item).empty());
  EXPECT_EQ(SiteFiles().count("qva_photo.jpg"), 1u);
}

// The text part holds nothing but spaces, a tab and line ends, and that counts as no text. The one
// HTML attachment therefore takes the body's place, is wrapped like any HTML body and leaves the
// list.
TEST_F(ImportBody, ALoneHtmlAttachmentBecomesTheBody) {
  Imported imported =
      Import(Multipart(kHeaders, {Part("Content-Type: text/plain", " \r\n\t\r\n"),
                                  Attachment("page.htm", "<html><body><h1>Page</h1></body></html>", "text/html")}));
  EXPECT_EQ(Body(*imported.item), std::string(kTableStart) + "<h1>Page</h1>" + kTableEnd);
  EXPECT_STREQ(imported.item->String("Document Type"), "text/html");
  EXPECT_TRUE(Attachments(*imported.item).empty());
  // The page stays in the site folder under a name no server runs or shows as a page.
  EXPECT_EQ(SiteFiles().count("qva_page_htm.bin"), 1u);
}

// With two pages there is no single candidate, so the body stays empty and both are listed. The
// saved names end in ".bin", while the recorded type is still text/html.
TEST_F(ImportBody, TwoHtmlAttachmentsStayAttachments) {
  Imported imported = Import(Multipart(
      kHeaders, {Attachment("a.htm", "<p>A</p>", "text/html"), Attachment("b.html", "<p>B</p>", "text/html")}));
  EXPECT_EQ(Body(*imported.item), "");
  EXPECT_EQ(Attachments(*imported.item), (Records{{"qva_a_htm.bin", "text/html"}, {"qva_b_html.bin", "text/html"}}));
}

// Covers three mails: a form by content type, a form recognised by the file name "POSTDATA.ATT"
// under a general type, and the same general type without that name, which is not parsed. In the
// first, "A%2BB" becomes the body "A+B", "12K" reads as the number 12, and the "Name" field is not
// taken over. In the address, decoding stops at the question mark, so "%3A" turns into a colon but
// "%41" stays.
TEST_F(ImportBody, PostedFormSetsTheFields) {
  auto imported =
      ImportAll({Message({"Content-Type: application/x-www-form-urlencoded"},
                         "Subject=Hello+there&Content=A%2BB&Size=12K&Name=x&Address=http%3A%2F%2Fx.org/?q=%41"),
                 Multipart(kHeaders, {Part("Content-Type: application/octet-stream\r\n"
                                           "Content-Disposition: attachment; filename=\"POSTDATA.ATT\"",
                                           "a=12&b=3")}),
                 Message({"Content-Type: application/octet-stream"}, "Subject=not+a+form")});
  TMail& form = *imported[0].item;
  EXPECT_STREQ(form.String("Subject"), "Hello there");
  EXPECT_EQ(Body(form), "A+B");
  EXPECT_EQ(form.Number("Size"), 12);
  EXPECT_STREQ(form.String("Name"), "");
  EXPECT_STREQ(form.String("Address"), "http://x.org/?q=%41");
  EXPECT_STREQ(imported[1].item->String("a"), "12");
  EXPECT_STREQ(imported[1].item->String("b"), "3");
  // The form sent as an attachment is used up by the parser and not saved as a file either.
  EXPECT_TRUE(SiteFiles().empty());
  EXPECT_STREQ(imported[2].item->String("Subject"), "");
}

// The session is closed after the message has been selected, so the import starts but cannot fetch
// anything. It has to return 0 before it writes a header or a byte of content to the item.
TEST_F(ImportBody, AMessageThatCannotBeRetrievedLeavesTheItemUntouched) {
  server_->Deliver(Message(kHeaders, "Body\r\n"));
  TMIMEEnabledPOP3 pop3;
  const TSecurityInfo security(server_->user(), server_->password());
  ASSERT_EQ(pop3.Connect("127.0.0.1", &security, server_->port()), 1);
  ASSERT_EQ(pop3.GetFirst(), 1);
  pop3.Disconnect();
  TMail item;
  ASSERT_EQ(item.OpenTemporary(kDeleteOnRelease), 1);
  TMessageImport import({engine_.setup(), &pop3, [] { return true; }, [](int32_t) {}});
  EXPECT_EQ(import.ImportMessage(&item, true), 0);
  EXPECT_EQ(item.ReadInfo("SUBJECT", nullptr, 0), 0);
  EXPECT_EQ(item.ContentSize(), 0);
  // The message is still there for the next session to take.
  ASSERT_EQ(pop3.Connect("127.0.0.1", &security, server_->port()), 1);
  // Taking the message away also matters for the tests that follow: the server is shared by the
  // suite, and ImportAll would otherwise meet this message first.
  ASSERT_EQ(pop3.GetFirst(), 1);
  EXPECT_EQ(pop3.DeleteCurrent(), 1);
  pop3.Disconnect();
}

// The connection fails partway through the message: in its headers, in its
// text, in an attachment. Nothing of it is imported and no part of the
// attachment stays; the message is left whole for the next session.
TEST_F(ImportBody, AMessageCutOffByTheConnectionIsNotImported) {
  const std::string big(6000, 'y');
  const std::string message = Multipart(kHeaders, {Part("Content-Type: text/plain", std::string(300, 't')),
                                                   Attachment("big.txt", big, "text/plain")});
  // Imports the first message through port into item; deletes it when the
  // import took it whole.
  auto import_first = [&](uint16_t port, TMail* item) {
    // The session is local to the lambda, so every call logs in anew. After a cut the lambda
    // neither deletes nor checks the disconnect, since that connection is gone, and the message
    // stays for the direct import that follows.
    TMIMEEnabledPOP3 pop3;
    const TSecurityInfo security(server_->user(), server_->password());
    EXPECT_EQ(pop3.Connect("127.0.0.1", &security, port), 1);
    EXPECT_EQ(pop3.GetFirst(), 1);
    TMessageImport import({engine_.setup(), &pop3, [] { return true; }, [](int32_t) {}});
    const int32_t result = import.ImportMessage(item, true);
    if (result == 1) {
      EXPECT_EQ(pop3.DeleteCurrent(), 1);
      // POP3 carries out deletions when the session is ended properly, so a failed disconnect
      // would leave the message for the next round.
      EXPECT_EQ(pop3.Disconnect(), 1);
    }
    return result;
  };
  // USER, PASS, STAT, LAST, TOP 1 0, then RETR 1.
  constexpr int kRetr = 6;
  // Even the largest cut, 3000 bytes, is shorter than the 6000 bytes of the attachment alone, so
  // no round can receive the complete message.
  for (const int reply_bytes : {60, 400, 900, 3000}) {
    SCOPED_TRACE(reply_bytes);
    server_->Deliver(message);
    qvtest::FaultProxyOptions options;
    options.target_port = server_->port();
    options.cut_after = kRetr;
    options.reply_bytes = reply_bytes;
    std::string error;
    auto proxy = qvtest::FaultProxy::Start(options, &error);
    ASSERT_NE(proxy, nullptr) << error;
    TMail cut;
    ASSERT_EQ(cut.OpenTemporary(kDeleteOnRelease), 1);
    EXPECT_EQ(import_first(proxy->port(), &cut), 0);
    // A result of 0 could also come from a failed login. These two checks show that the cut really
    // happened, and that it happened while the message was being retrieved.
    ASSERT_TRUE(proxy->HasCut());
    ASSERT_EQ(proxy->Commands().back(), "RETR 1");
    EXPECT_TRUE(Attachments(cut).empty());
    EXPECT_TRUE(SiteFiles().empty());
    TMail whole;
    ASSERT_EQ(whole.OpenTemporary(kDeleteOnRelease), 1);
    EXPECT_EQ(import_first(server_->port(), &whole), 1);
    EXPECT_EQ(SiteFiles()["qva_big.txt"], big);
    EXPECT_EQ(Attachments(whole).size(), 1u);
    // Without this the next round would find the old file, fail the check for an empty folder, and
    // save its own copy under a numbered name.
    for (const auto& [name, bytes] : SiteFiles()) std::filesystem::remove(Site() + name);
  }
}

// The flag is false before the import begins, so its first test already ends the work. ImportAll
// still deletes the message, which leaves the mailbox empty for the next test.
TEST_F(ImportBody, AStoppedImportReturnsZero) {
  running_ = false;
  Imported imported = Import(Message(kHeaders, "Body\r\n"));
  EXPECT_EQ(imported.result, 0);
}

// A stop at each test of the running flag in turn: until the import has
// seen every part it returns 0 and lists nothing; a file being written is
// closed with what it holds.
TEST_F(ImportBody, AStopAtAnyPointEndsTheImportCleanly) {
  const std::string big(5000, 'x');
  const std::string message = Multipart(
      kHeaders, {Part("Content-Type: text/html", "<p>Hi <img src=\"cid:abc\"></p>"), Gif("\r\nContent-ID: <abc>"),
                 Attachment("big.txt", big), Part("Content-Type: text/plain", "Text")});
  int32_t stopped_imports = 0;
  // The loop has no upper bound: it ends in the round where the import asks fewer times than
  // stop_after allows and so runs to completion.
  for (int32_t stop_after = 0;; ++stop_after) {
    for (const auto& [name, bytes] : SiteFiles()) std::filesystem::remove(Site() + name);
    int32_t tests = 0;
    TMail item;
    ASSERT_EQ(item.OpenTemporary(kDeleteOnRelease), 1);
    server_->Deliver(message);
    TMIMEEnabledPOP3 pop3;
    const TSecurityInfo security(server_->user(), server_->password());
    ASSERT_EQ(pop3.Connect("127.0.0.1", &security, server_->port()), 1);
    ASSERT_EQ(pop3.GetFirst(), 1);
    // The flag answers yes stop_after times and then no. With 0 the first test stops the import;
    // with 3 it passes three tests and stops at the fourth.
    TMessageImport import({engine_.setup(), &pop3, [&] { return tests++ < stop_after; }, [](int32_t) {}});
    const int32_t result = import.ImportMessage(&item, true);
    // Deleted whatever the result, because each round delivers a fresh copy.
    pop3.DeleteCurrent();
    pop3.Disconnect();
    if (result == 1) {
      // One record and not two: the picture is shown by the page through its content id, so
      // "big.txt" is the single listed file.
      EXPECT_EQ(Attachments(item).size(), 1u);
      EXPECT_EQ(SiteFiles()["qva_big.txt"], big);
      break;
    }
    ++stopped_imports;
    EXPECT_TRUE(Attachments(item).empty()) << stop_after;
    // The message carries HTML, so still reading "text/plain" shows that a stopped import had not
    // yet set the type.
    EXPECT_STREQ(item.String("Document Type"), "text/plain") << stop_after;
    const auto files = SiteFiles();
    if (files.count("qva_big.txt") != 0) {
      // rfind with position 0 can match at the start only, which makes it a prefix test. An empty
      // file passes as well, as when the stop comes before the first write.
      EXPECT_EQ(big.rfind(files.at("qva_big.txt"), 0), 0u) << "what it holds is the start of the part";
    }
  }
  // Guards the test itself: if the import asked the flag just a few times, the loop would finish
  // early and prove little.
  EXPECT_GT(stopped_imports, 40);
}

}  // namespace
}  // namespace importtest
