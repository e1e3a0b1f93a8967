// The part reader over messages in memory: the examples of the MIME
// standards, the decodings' edge cases, and broken MIME.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/net/mime_text_reader.h"
#include "tests/net_mime/mime_parts.h"

namespace {

using mimetest::Part;

// The header block has to be read before the parts, because its Content-Type is where the reader
// learns the outer boundary.
std::vector<Part> PartsOf(const std::string& message) {
  TMIMETextReader reader(message);
  reader.ReadHeaderBlock();
  return mimetest::ReadParts(reader);
}

std::vector<std::string> Payloads(const std::vector<Part>& parts) {
  std::vector<std::string> payloads;
  for (const Part& part : parts) payloads.push_back(part.payload);
  return payloads;
}

using Texts = std::vector<std::string>;

// Without a multipart type no boundary is open, so a body line that begins with two hyphens is
// plain content. The whole body, final line end included, is one part, and the second OpenPart
// finds nothing.
TEST(MimeReader, APlainMessageIsItsOnlyPart) {
  TMIMETextReader reader("Content-Type: text/plain\r\nSubject: x\r\n\r\nline one\r\n--not a boundary\r\n");
  reader.ReadHeaderBlock();
  ASSERT_EQ(reader.OpenPart(), 1);
  EXPECT_STREQ(reader.PartContentType(), "text/plain");
  EXPECT_EQ(reader.TransferEncoding(), TMIMEReader::kEncodingNone);
  char buffer[64];
  std::string body;
  for (int32_t count; (count = reader.Read(buffer, sizeof buffer)) > 0;) body.append(buffer, count);
  EXPECT_EQ(body, "line one\r\n--not a boundary\r\n");
  EXPECT_EQ(reader.OpenPart(), 0);
  EXPECT_EQ(reader.PartCount(), 1);
}

// RFC 2046 section 5.1.1: preamble, two parts (the first without headers,
// so text/plain), epilogue.
TEST(MimeReader, TheMultipartExampleOfTheStandard) {
  const std::string message =
      "From: Nathaniel Borenstein <nsb@bellcore.com>\r\n"
      "Subject: Sample message\r\n"
      "MIME-Version: 1.0\r\n"
      "Content-type: multipart/mixed; boundary=\"simple boundary\"\r\n"
      "\r\n"
      "This is the preamble.  It is to be ignored, though it\r\n"
      "is a handy place for composition agents to include an\r\n"
      "explanatory note to non-MIME conformant readers.\r\n"
      "\r\n"
      "--simple boundary\r\n"
      "\r\n"
      "This is implicitly typed plain US-ASCII text.\r\n"
      "It does NOT end with a linebreak.\r\n"
      "--simple boundary\r\n"
      "Content-type: text/plain; charset=us-ascii\r\n"
      "\r\n"
      "This is explicitly typed plain US-ASCII text.\r\n"
      "It DOES end with a linebreak.\r\n"
      "\r\n"
      "--simple boundary--\r\n"
      "\r\n"
      "This is the epilogue.  It is also to be ignored.\r\n";
  TMIMETextReader reader(message);
  reader.ReadHeaderBlock();
  EXPECT_EQ(reader.Boundaries(), Texts{"simple boundary"});
  ASSERT_EQ(reader.OpenPart(), 1);
  // The missing header and the default type are told apart: HasContentType stays false while
  // IsContent still answers for text/plain.
  EXPECT_FALSE(reader.HasContentType());
  EXPECT_EQ(reader.IsContent("text/plain"), 1);
  EXPECT_EQ(reader.IsContent("text/html"), 0);
  // The first part is passed over explicitly; the second is left unread, so the last OpenPart has
  // to get past its body by itself before it can report the end boundary.
  reader.SkipCurrentPart();
  ASSERT_EQ(reader.OpenPart(), 1);
  EXPECT_STREQ(reader.Charset(), "us-ascii");
  EXPECT_EQ(reader.OpenPart(), 0);

  // The line end just before a boundary line belongs to the boundary. The first text therefore
  // ends at "linebreak." while the second, followed by an empty line, loses one CR LF and keeps
  // the other.
  EXPECT_EQ(Payloads(PartsOf(message)),
            (Texts{"This is implicitly typed plain US-ASCII text.\r\nIt does NOT end with a linebreak.",
                   "This is explicitly typed plain US-ASCII text.\r\nIt DOES end with a linebreak.\r\n"}));
}

// RFC 2049 appendix A, shortened: a multipart nested in another, then the
// outer multipart goes on.
TEST(MimeReader, AfterANestedMultipartTheOuterOneGoesOn) {
  const std::string message =
      "MIME-Version: 1.0\r\n"
      "Content-Type: multipart/mixed; boundary=unique-boundary-1\r\n"
      "\r\n"
      "--unique-boundary-1\r\n"
      "\r\n"
      "first\r\n"
      "--unique-boundary-1\r\n"
      "Content-Type: multipart/parallel; boundary=unique-boundary-2\r\n"
      "\r\n"
      "--unique-boundary-2\r\n"
      "Content-Type: audio/basic\r\n"
      "Content-Transfer-Encoding: base64\r\n"
      "\r\n"
      "YXVkaW8=\r\n"
      "--unique-boundary-2\r\n"
      "Content-Type: image/jpeg\r\n"
      "Content-Transfer-Encoding: base64\r\n"
      "Content-ID: <image1@example>\r\n"
      "Content-Disposition: inline; filename=\"photo one.jpg\"\r\n"
      "\r\n"
      "aW1hZ2U=\r\n"
      "--unique-boundary-2--\r\n"
      "\r\n"
      "--unique-boundary-1\r\n"
      "Content-type: text/enriched\r\n"
      "\r\n"
      "enriched\r\n"
      "--unique-boundary-1--\r\n";
  const auto parts = PartsOf(message);
  // The nested multipart counts as a part of its own with an empty payload, which is the "" after
  // "first". With the two inner parts and the two outer texts that makes five.
  ASSERT_EQ(parts.size(), 5u);
  EXPECT_EQ(Payloads(parts), (Texts{"first", "", "audio", "image", "enriched"}));
  EXPECT_EQ(parts[4].type, "text/enriched");

  TMIMETextReader reader(message);
  reader.ReadHeaderBlock();
  // Four opens lead past "first", the nested multipart and the audio to the image, whose headers
  // are checked while the inner multipart is still open.
  for (int i = 0; i < 4; ++i) ASSERT_EQ(reader.OpenPart(), 1);
  EXPECT_STREQ(reader.ContentId(), "cid:image1@example");
  EXPECT_STREQ(reader.FileName(), "photo one.jpg");
  EXPECT_EQ(reader.IsContent("IMAGE"), 1);
  // Both boundaries are held at this point, the outer one first. The inner one has to be given up
  // later for "enriched" to be found as a part of the outer multipart.
  EXPECT_EQ(reader.Boundaries(), (Texts{"unique-boundary-1", "unique-boundary-2"}));
}

// One part with the given encoding and body, read whole.
std::string Decoded(const std::string& encoding, const std::string& body) {
  // The end boundary is appended directly to the body, so a body has to bring its own line end.
  // That CR LF counts as part of the boundary and is missing from the result: "x\r\n" in binary
  // gives "x".
  const auto parts = PartsOf("Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\nContent-Type: text/plain\r\n"
                             "Content-Transfer-Encoding: " +
                             encoding + "\r\n\r\n" + body + "--b--\r\n");
  // The marker text keeps a message that gave no part at all from passing for a part that decoded
  // to nothing.
  return parts.empty() ? "(no part)" : parts[0].payload;
}

TEST(MimeReader, Decodings) {
  // 76 characters are 19 groups of four, and each group gives three bytes, hence the 19 rounds
  // below and 57 bytes.
  const std::string line76(76, 'Q');  // each "QQQQ" is 0x41 0x04 0x10
  std::string bytes57;
  for (int i = 0; i < 19; ++i) bytes57 += "A\x04\x10";
  // Base64 groups run on across blanks and line ends: "RE" and "VG" on two lines form "REVG",
  // which is "DEF". In "QUJDRA" the last two characters carry 12 bits; eight make the "D" and the
  // other four are dropped. The 2000 letters "A" are 500 groups of zero bits, so 1500 zero bytes
  // follow "ABC".
  struct Case {
    const char* encoding;
    std::string body;
    std::string decoded;
  } cases[] = {
      {"base64", line76 + "\r\n", bytes57},
      {"base64", "QQ==\r\n", "A"},
      {"base64", "QUI=\r\n", "AB"},
      {"base64", "QU JD\r\nRE\r\nVG\r\n", "ABCDEF"},  // blanks inside, lines of any length
      {"base64", "QUJD" + std::string(2000, 'A') + "\r\n", "ABC" + std::string(1500, '\0')},
      {"base64", "QUJDRA\r\n", "ABCD"},            // truncated: the bits there are
      {"quoted-printable", "a=3Db\r\n", "a=b"},
      {"quoted-printable", "soft=\r\nbreak\r\n", "softbreak"},
      {"quoted-printable", "two\r\nlines\r\n", "two\r\nlines"},
      {"quoted-printable", "=e9=E9\r\n", "\xe9\xe9"},
      {"quoted-printable", "bad =G1 =4\r\n", "bad =G1 =4"},  // kept as they stand
      {"7bit", "a\r\n\r\n", "a\r\n"},
      {"8bit", "\xe9t\xe9\r\n", "\xe9t\xe9"},
      {"binary", "x\r\n", "x"},
  };
  for (const Case& c : cases) EXPECT_EQ(Decoded(c.encoding, c.body), c.decoded) << c.encoding << " " << c.body;
}

TEST(MimeReader, ParametersAndHeaders) {
  // The cases keep only a pointer to this text, so it has to outlive them. A boundary of 300
  // characters is refused, and the case expects no boundary at all.
  const std::string too_long = "multipart/mixed; boundary=" + std::string(300, 'b');
  // A nullptr means that no value may be set. In the name="charset.txt" case the word charset
  // stands inside another parameter's value and must not be taken for a parameter. The file name
  // is taken for attachment and inline but not for form-data, and the filename* form is
  // percent-decoded, so %C3%AF becomes the two bytes C3 AF.
  struct Case {
    const char* header;
    const char* value;
    const char* charset;
    const char* file_name;
    std::vector<std::string> boundaries;
  } cases[] = {
      {"Content-Type", "text/plain; charset=\"iso-8859-1\"", "iso-8859-1", nullptr, {}},
      {"Content-Type", "text/plain; charset=us-ascii (comment)", "us-ascii", nullptr, {}},
      {"Content-Type", "text/plain; name=\"charset.txt\"", nullptr, nullptr, {}},
      {"Content-Type", "multipart/mixed; boundary=\"=_a b\"", nullptr, nullptr, {"=_a b"}},
      {"Content-Type", "multipart/mixed; boundary=token;x=1", nullptr, nullptr, {"token"}},
      {"Content-Type", "multipart/mixed; boundary=\"\"", nullptr, nullptr, {}},
      {"Content-Type", "multipart/mixed", nullptr, nullptr, {}},
      {"Content-Type", too_long.c_str(), nullptr, nullptr, {}},
      {"Content-Disposition", "attachment; filename=\"a.txt\"", nullptr, "a.txt", {}},
      {"Content-Disposition", "inline; filename*=utf-8''na%C3%AFve.txt", nullptr, "na\xc3\xafve.txt", {}},
      {"Content-Disposition", "form-data; filename=\"a.txt\"", nullptr, nullptr, {}},
  };
  for (const Case& c : cases) {
    // A new reader for each case keeps a charset, file name or boundary from one case out of the
    // next.
    TMIMETextReader reader("");
    EXPECT_EQ(reader.ProcessObjectInfo(c.header, c.value), 1);
    // EXPECT_STREQ treats a null pointer and an empty string as different, so an unset charset has
    // to be null, not "".
    EXPECT_STREQ(reader.Charset(), c.charset) << c.value;
    EXPECT_STREQ(reader.FileName(), c.file_name) << c.value;
    EXPECT_EQ(reader.Boundaries(), c.boundaries) << c.value;
  }
  TMIMETextReader reader("");
  // Header names and encoding names match in any case. The angle brackets around the id are
  // replaced by the prefix "cid:".
  EXPECT_EQ(reader.ProcessObjectInfo("content-id", "<part.1@x>"), 1);
  EXPECT_STREQ(reader.ContentId(), "cid:part.1@x");
  EXPECT_EQ(reader.ProcessObjectInfo("Content-Transfer-Encoding", "BASE64"), 1);
  EXPECT_EQ(reader.TransferEncoding(), TMIMEReader::kEncodingBase64);
  // A later header replaces the earlier encoding: x-uuencode selects quoted-printable although
  // base64 was set just before.
  EXPECT_EQ(reader.ProcessObjectInfo("Content-Transfer-Encoding", "x-uuencode"), 1);
  EXPECT_EQ(reader.TransferEncoding(), TMIMEReader::kEncodingQuotedPrintable);
  // The result 0 tells the caller that the header is not one this reader takes for itself.
  EXPECT_EQ(reader.ProcessObjectInfo("Subject", "x"), 0);
}

TEST(MimeReader, BoundaryLines) {
  TMIMETextReader reader("");
  EXPECT_FALSE(reader.IsStartBoundary("--b\r\n")) << "no multipart open";
  // The header alone opens the multipart. From here a line has to match "b" exactly, in case and
  // in length, with only blanks and the line end allowed after it, so "--bc" is no boundary and
  // "--b--" counts only as the end.
  reader.ProcessObjectInfo("Content-Type", "multipart/mixed; boundary=\"b\"");
  EXPECT_TRUE(reader.IsStartBoundary("--b\r\n"));
  EXPECT_TRUE(reader.IsStartBoundary("--b\n"));
  EXPECT_TRUE(reader.IsStartBoundary("--b  \r\n"));
  EXPECT_FALSE(reader.IsStartBoundary("--B\r\n"));
  EXPECT_FALSE(reader.IsStartBoundary("--bc\r\n"));
  EXPECT_FALSE(reader.IsStartBoundary("--b--\r\n"));
  EXPECT_TRUE(reader.IsEndBoundary("--b--\r\n"));
  EXPECT_FALSE(reader.IsEndBoundary("--b\r\n"));
}

// Broken MIME: no crash, and the parts before the damage come out whole.
TEST(MimeReader, BrokenMime) {
  // Each message has one whole part and the start boundary of a second, so the rest begins among
  // the second part's headers. A rest that starts with CR LF gives that part no headers.
  const std::string head = "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\n\r\nfirst\r\n--b\r\n";
  // Without a closing boundary "second" keeps its CR LF, as no boundary line claims it. In "QUJDR"
  // the last character holds six bits, too few for a byte, and is dropped. A "=" before a line end
  // or at the end of the data gives nothing, while "=Z" is kept. The outer boundary also ends an
  // inner multipart that was never closed, so "last" is still found.
  struct Case {
    const char* what;
    std::string rest;
    Texts payloads;
  } cases[] = {
      {"missing end boundary", "\r\nsecond\r\n", {"first", "second\r\n"}},
      {"boundary-like body line", "\r\n--bb\r\n-- b\r\n--b--\r\n", {"first", "--bb\r\n-- b"}},
      {"truncated base64", "Content-Transfer-Encoding: base64\r\n\r\nQUJDR", {"first", "ABC"}},
      {"base64 garbage", "Content-Transfer-Encoding: base64\r\n\r\n!!QUJD**\r\n--b--\r\n", {"first", "ABC"}},
      {"bad quoted-printable", "Content-Transfer-Encoding: quoted-printable\r\n\r\n=\r\n=Z\r\n=", {"first", "=Z\r\n"}},
      {"headers only", "Content-Type: text/plain\r\n--b--\r\n", {"first", ""}},
      {"inner end boundary missing",
       "Content-Type: multipart/alternative; boundary=i\r\n\r\n--i\r\n\r\ninner\r\n--b\r\n\r\nlast\r\n--b--\r\n",
       {"first", "", "inner", "last"}},
      {"cut in a header", "Content-Type: text/pl", {"first", ""}},
  };
  for (const Case& c : cases) {
    const auto parts = PartsOf(head + c.rest);
    EXPECT_EQ(Payloads(parts), c.payloads) << c.what;
  }
}

TEST(MimeReader, NeverWritesPastTheCallersBuffer) {
  // 1000 characters decode to 750 bytes, so far more data is waiting than the three bytes asked
  // for.
  TMIMETextReader reader("Content-Transfer-Encoding: base64\r\n\r\n" + std::string(1000, 'Q') + "\r\n");
  reader.ReadHeaderBlock();
  ASSERT_EQ(reader.OpenPart(), 1);
  char buffer[8];
  // The fill makes a write behind the third byte visible: a whole group decodes to exactly three
  // bytes, and buffer[3] has to keep its mark.
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(reader.Read(buffer, 3), 3);
  EXPECT_EQ(buffer[3], '#');
}

}  // namespace
