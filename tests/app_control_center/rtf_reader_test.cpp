// The rich-text reader: files that pandoc writes are read with their
// structure and character formats; the text of every shipped document and
// of a sample agrees word for word with what Debian's unrtf reads from the
// same file; the shipped documents are what pandoc makes of their sources;
// hand-written files cover the parts pandoc does not write, and malformed
// ones are read as far as they go.
#include "app/control_center/rtf_reader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextTable>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/app_control_center/control_center_fixture.h"
#include "tests/app_support/qt_pump.h"
#include "tests/support/temp_dir.h"

namespace cctest {
namespace {

// Points into the source tree, so the tests check the documents that are kept there and not a copy
// in some program folder.
const QString kDocuments = QStringLiteral(QV_SOURCE_DIR "/app/documents");

// pandoc's rich text of a markdown text.
QByteArray Pandoc(const qvtest::TempDir& dir, const std::string& markdown) {
  // Each call overwrites the same two files in the folder, so the result is handed back as bytes
  // and a later call cannot change it. The paths stand in single quotes in the command, so blanks
  // in them do no harm.
  qvtest::WriteFile(dir.File("in.md"), markdown);
  // Starts as a failure, so an exit code that is never filled in does not pass for success.
  int code = -1;
  qvtest::RunCommand("pandoc --standalone --from markdown --to rtf --output '" + dir.File("out.rtf") + "' '" +
                         dir.File("in.md") + "'",
                     &code);
  EXPECT_EQ(code, 0) << "pandoc";
  return QByteArray::fromStdString(qvtest::ReadFile(dir.File("out.rtf")));
}

void Read(QTextDocument& document, const QByteArray& rtf) {
  QString error;
  EXPECT_TRUE(ReadRichText(rtf, document, &error)) << error.toStdString();
}

// The character format where `text` begins in the document.
QTextCharFormat FormatAt(const QTextDocument& document, const QString& text) {
  // Finds the first occurrence only, so the caller has to pass a text that does not appear
  // earlier, even inside another word.
  const QTextCursor found = document.find(text);
  EXPECT_FALSE(found.isNull()) << text.toStdString();
  QTextCursor at(const_cast<QTextDocument*>(&document));
  // A cursor reports the format of the character before it, so it goes one past the start. For a
  // text found at 0, position 1 gives the format of its first letter.
  at.setPosition(found.selectionStart() + 1);
  return at.charFormat();
}

QStringList BlockTexts(const QTextDocument& document) {
  QStringList texts;
  // The walk goes through every block in document order, those inside table cells included, so
  // cell texts appear in the list too.
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) texts << block.text();
  return texts;
}

// Words as both readers can agree on them: letters and digits only (unrtf
// writes a character outside ASCII as its fallback, this reader as itself).
QStringList Words(const QString& text) {
  QStringList words;
  for (QString word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
    word.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")));
    if (!word.isEmpty()) words << word;
  }
  return words;
}

// unrtf's text of a file, without its "###" header.
QString UnrtfText(const QString& path) {
  int code = -1;
  const std::string out = qvtest::RunCommand("unrtf --text '" + path.toStdString() + "' 2>/dev/null", &code);
  EXPECT_EQ(code, 0) << "unrtf";
  QStringList lines = QString::fromStdString(out).split(QLatin1Char('\n'));
  // Header lines are removed only from the top. The loop stops at the first other line, so a
  // similar line further down stays part of the text.
  while (!lines.isEmpty() && (lines.first().startsWith(QStringLiteral("###")) ||
                              lines.first().startsWith(QStringLiteral("-----")))) {
    lines.removeFirst();
  }
  return lines.join(QLatin1Char('\n'));
}

class RtfReaderTest : public ::testing::Test {
 protected:
  // Text documents with fonts need a running Qt application, which this fixture provides without a
  // control center.
  void SetUp() override { apptest::EnsureApplication(); }
  qvtest::TempDir dir_;
};

// Has one of each structure and character format that the first test looks up, and enough words
// for the comparison with unrtf. The escaped bytes are UTF-8, as pandoc expects its input.
const char kSample[] =
    "# Getting the pages out\n\n"
    "Some **bold**, *italic*, [underlined]{.underline}, ~~struck~~ and `code` words; x^2^ and H~2~O.\n\n"
    "## A list\n\n"
    "- first item\n- second item\n\n"
    "1. one\n2. two\n\n"
    "| Key | Value |\n|-----|-------|\n| Server | pop.example.org |\n| Port | 110 |\n\n"
    "For caf\xc3\xa9 \xe2\x80\x9cquotes\xe2\x80\x9d \xe2\x80\x94 dashes.\n";
// A link: this reader shows its text, unrtf its address.
const char kLink[] = "See [the site](http://example.org/) now.\n";

TEST_F(RtfReaderTest, ReadsWhatPandocWrites) {
  QTextDocument document;
  // The link paragraph comes last, so the check of the last block below finds it.
  Read(document, Pandoc(dir_, std::string(kSample) + "\n" + kLink));
  const QStringList blocks = BlockTexts(document);
  EXPECT_EQ(blocks.first(), "Getting the pages out");
  EXPECT_EQ(document.begin().blockFormat().headingLevel(), 1);
  // The heading is compared with body text instead of a fixed size, because the sizes are pandoc's
  // choice.
  EXPECT_GT(FormatAt(document, "Getting").fontPointSize(), FormatAt(document, "Some").fontPointSize());
  EXPECT_TRUE(FormatAt(document, "Getting").font().bold());

  EXPECT_TRUE(FormatAt(document, "bold").font().bold());
  // The neighbours of a formatted word are checked as well, since a format that leaks out of its
  // group would pass the checks on the word alone.
  EXPECT_FALSE(FormatAt(document, "Some").font().bold());
  EXPECT_TRUE(FormatAt(document, "italic").font().italic());
  EXPECT_FALSE(FormatAt(document, "italic").font().bold());
  EXPECT_TRUE(FormatAt(document, "underlined").font().underline());
  EXPECT_TRUE(FormatAt(document, "struck").font().strikeOut());
  EXPECT_TRUE(FormatAt(document, "code").fontFixedPitch());
  // The longer texts pick the right digit: "2 and" begins at the raised 2 of "x2 and", and "2O" at
  // the lowered 2 of "H2O". The format is read at that first character.
  EXPECT_EQ(FormatAt(document, "2 and").verticalAlignment(), QTextCharFormat::AlignSuperScript);
  EXPECT_EQ(FormatAt(document, "2O").verticalAlignment(), QTextCharFormat::AlignSubScript);

  // Bullets and numbers are plain text followed by a tab, as the file has them, so they are part
  // of the block's text and not of a Qt list.
  EXPECT_TRUE(blocks.contains(QStringLiteral("\u2022\tfirst item"))) << blocks.join('|').toStdString();
  EXPECT_TRUE(blocks.contains(QStringLiteral("2.\ttwo")));
  QTextCursor item = document.find(QStringLiteral("first item"));
  EXPECT_GT(item.blockFormat().leftMargin(), 0) << "list items are indented";

  const QTextCursor in_table = document.find(QStringLiteral("pop.example.org"));
  QTextTable* table = in_table.currentTable();
  ASSERT_NE(table, nullptr);
  // The header row counts as a row, so two data rows give 3, and "Port" stands in row 2 when
  // counted from 0.
  EXPECT_EQ(table->rows(), 3);
  EXPECT_EQ(table->columns(), 2);
  EXPECT_EQ(table->cellAt(0, 1).firstCursorPosition().block().text(), "Value");
  EXPECT_EQ(table->cellAt(2, 0).firstCursorPosition().block().text(), "Port");
  EXPECT_EQ(table->cellAt(2, 1).firstCursorPosition().block().text(), "110");

  EXPECT_TRUE(blocks.contains(QStringLiteral("For caf\u00e9 \u201cquotes\u201d \u2014 dashes.")));
  EXPECT_EQ(blocks.last(), "See the site now.") << "a link shows its text, not its address";
  EXPECT_EQ(document.toPlainText().count(QStringLiteral("http://")), 0);
}

TEST_F(RtfReaderTest, AgreesWithUnrtfOnEveryShippedDocumentAndASample) {
  QStringList files;
  for (const QString& name : QDir(kDocuments).entryList({QStringLiteral("*.rtf")})) {
    files << QDir(kDocuments).filePath(name);
  }
  // Without this, an empty or misplaced folder would let the loop pass after comparing the sample
  // alone.
  ASSERT_GE(files.size(), 4);
  // The sample goes through a file because unrtf takes a path, and both readers then see the same
  // bytes.
  qvtest::WriteFile(dir_.File("sample.rtf"), Pandoc(dir_, kSample).toStdString());
  files << QString::fromStdString(dir_.File("sample.rtf"));
  for (const QString& file : files) {
    QTextDocument document;
    QString error;
    ASSERT_TRUE(LoadRichTextFile(file, document, &error)) << error.toStdString();
    const QStringList ours = Words(document.toPlainText());
    const QStringList theirs = Words(UnrtfText(file));
    // Two empty lists would be equal, so each file must give more than 20 words before the
    // comparison means anything.
    EXPECT_GT(ours.size(), 20) << file.toStdString();
    EXPECT_EQ(ours, theirs) << file.toStdString();
  }
}

TEST_F(RtfReaderTest, ShippedDocumentsAreWhatPandocMakesOfTheirSources) {
  const QDir documents(kDocuments);
  const QStringList sources = documents.entryList({QStringLiteral("*.md")});
  ASSERT_GE(sources.size(), 4);
  for (const QString& source : sources) {
    // replace changes the string it is called on, so it works on a copy and the name of the source
    // stays usable below.
    const QString shipped = documents.filePath(QString(source).replace(QStringLiteral(".md"), QStringLiteral(".rtf")));
    QFile made(documents.filePath(source));
    ASSERT_TRUE(made.open(QIODevice::ReadOnly));
    // Compared byte for byte, so a pandoc that writes the same text differently fails this test
    // too.
    EXPECT_EQ(Pandoc(dir_, made.readAll().toStdString()).toStdString(), qvtest::ReadFile(shipped.toStdString()))
        << shipped.toStdString() << " is out of date: run app/documents/convert.sh";
  }
}

TEST_F(RtfReaderTest, ReadsColoursSizesBytesAndSkipsWhatItDoesNotShow) {
  QTextDocument document;
  Read(document, QByteArray(
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fmodern Courier New;}}"
      "{\\colortbl;\\red200\\green16\\blue32;\\red0\\green0\\blue255;}"
      "{\\*\\generator Some writer;}{\\info{\\title Hidden title}}"
      "{\\stylesheet{\\s0 Normal;}}"
      "\\pard\\qc\\fs40 Centred {\\cf1 red} and {\\cf2\\fs16 small blue}\\par"
      "\\pard\\li720\\fi-360 Caf\\'e9 costs 5\\'80\\tab next\\line line\\par"
      "{\\pict\\pngblip 89504e470d0a}"
      "\\uc2 Two fallbacks: \\u8364\\'80\\'80 and one more\\par"
      "\\b bold \\b0 plain \\ul under\\ulnone\\~done\\par}"));
  const QStringList blocks = BlockTexts(document);
  // Four paragraph ends give four blocks; the last one opens no empty fifth. The assertion also
  // guards the indexes used below.
  ASSERT_EQ(blocks.size(), 4) << blocks.join('|').toStdString();
  EXPECT_EQ(blocks[0], "Centred red and small blue");
  EXPECT_EQ(document.begin().blockFormat().alignment(), Qt::AlignHCenter);
  // Searching for "red" alone would stop inside "Centred", which has no colour, so the next word
  // is included.
  EXPECT_EQ(FormatAt(document, "red and").foreground().color(), QColor(200, 16, 32));
  EXPECT_EQ(FormatAt(document, "small").foreground().color(), QColor(0, 0, 255));
  EXPECT_EQ(FormatAt(document, "small").fontPointSize(), 8);
  EXPECT_EQ(FormatAt(document, "Centred").fontPointSize(), 20);
  EXPECT_EQ(FormatAt(document, "Centred").fontFamilies().toStringList(), QStringList{"Times New Roman"});
  EXPECT_EQ(blocks[1], QStringLiteral("Caf\u00e9 costs 5\u20ac\tnext\u2028line"));
  EXPECT_EQ(blocks[2], QStringLiteral("Two fallbacks: \u20ac and one more"));
  EXPECT_EQ(blocks[3], QStringLiteral("bold plain under\u00a0done"));
  EXPECT_TRUE(FormatAt(document, "bold").font().bold());
  EXPECT_FALSE(FormatAt(document, "plain").font().bold());
  EXPECT_TRUE(FormatAt(document, "under").font().underline());
  // Three kinds of content are left out here: the information group, the starred generator group
  // and the picture data. Their words would show if only the control words were skipped and not
  // the groups' text.
  EXPECT_FALSE(document.toPlainText().contains(QStringLiteral("Hidden"))) << "document information is skipped";
  EXPECT_FALSE(document.toPlainText().contains(QStringLiteral("writer")));
  EXPECT_FALSE(document.toPlainText().contains(QStringLiteral("89504e")));
}

TEST_F(RtfReaderTest, MalformedInputIsReadAsFarAsItGoes) {
  struct Case {
    const char* what;
    QByteArray rtf;
    const char* text;
  };
  // Damage costs only the damaged part. Groups still open at the end are taken as they are,
  // surplus closings do not stop the text behind them, and an escape cut in half is dropped.
  // Numbers out of range must not overflow or index past a table, while the text around them
  // stays.
  const Case cases[] = {
      {"unclosed groups", "{\\rtf1 one {\\b two {\\i three", "one two three"},
      {"too many closings", "{\\rtf1 one}}} two}", "one two"},
      {"a cut hex byte", "{\\rtf1 end\\'4", "end"},
      {"a cut control word", "{\\rtf1 end\\", "end"},
      {"a huge parameter", "{\\rtf1\\fs99999999999999 big \\li-99999999999 text}", "big text"},
      {"a colour index beyond the table", "{\\rtf1{\\colortbl;\\red1\\green2\\blue3;}\\cf9 text}", "text"},
      {"a font index beyond the table", "{\\rtf1\\f77 text}", "text"},
      {"cells without a table", "{\\rtf1 a\\cell b\\row c}", "abc"},
      {"a row of more cells than the first", "{\\rtf1\\trowd\\cellx1\\intbl a\\cell\\row\\trowd\\cellx1\\cellx2"
                                             "\\intbl b\\cell c\\cell\\row}", "a\nb\nc"},
  };
  for (const Case& c : cases) {
    QTextDocument document;
  Read(document, c.rtf);
    QString text = document.toPlainText();
    // Line breaks are removed from both sides, since these cases check that no text is lost and
    // not how it is split into cells and blocks. So "a\\nb\\nc" is compared as "abc".
    text.remove(QLatin1Char('\n'));
    EXPECT_EQ(text, QString::fromLatin1(c.text).remove(QLatin1Char('\n'))) << c.what;
  }

  // None of the 100000 groups is closed. A reader that called itself for each one would run out of
  // stack, and one that dropped everything beyond its bound would lose the word at the bottom.
  QByteArray deep("{\\rtf1 ");
  for (int i = 0; i < 100000; ++i) deep += "{\\b ";
  deep += "deep";
  QTextDocument document;
  Read(document, deep);
  EXPECT_EQ(document.toPlainText(), "deep") << "nesting has a bound";

  QString error;
  // Damaged rich text is read, but input that does not begin as rich text is refused with an
  // error.
  EXPECT_FALSE(ReadRichText("<html>not rich text</html>", document, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(LoadRichTextFile(QStringLiteral("/nonexistent/Guide.rtf"), document, &error));
  // The same string still held the error of the previous call, so finding the path in it shows
  // that it was set anew.
  EXPECT_TRUE(error.contains(QStringLiteral("/nonexistent/Guide.rtf")));
}

// A document cut short anywhere (a copy broken off, a disk that filled up)
// is read as far as it goes: no failure, and the words shown are those the
// whole document begins with.
TEST_F(RtfReaderTest, ADocumentCutShortAnywhereShowsTheWordsBeforeTheCut) {
  // All the files are collected as bytes first, so the shipped documents and pandoc's sample go
  // through the same cuts.
  std::vector<QByteArray> documents;
  for (const QString& name : QDir(kDocuments).entryList({QStringLiteral("*.rtf")})) {
    QFile file(QDir(kDocuments).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    documents.push_back(file.readAll());
  }
  documents.push_back(Pandoc(dir_, kSample));
  for (const QByteArray& whole : documents) {
    QTextDocument full;
    Read(full, whole);
    const QStringList all = Words(full.toPlainText());
    // Gives about a hundred cuts whatever the size: 25000 bytes make a step of 250 and 100 cuts.
    // The minimum of 1 keeps the loop moving for a file under 100 bytes.
    const qsizetype step = std::max<qsizetype>(1, whole.size() / 100);
    // The first cut leaves the five characters "{\\rtf", so even this short beginning has to be
    // accepted and not reported as an error.
    for (qsizetype cut = 5; cut < whole.size(); cut += step) {
      QTextDocument document;
      Read(document, whole.left(cut));
      QStringList shown = Words(document.toPlainText());
      // A cut inside "schedule" may leave "sched", which is no word of the whole document. The
      // last word is dropped even when it happens to be complete, which only makes the check a
      // little shorter.
      if (!shown.isEmpty()) shown.removeLast();  // a word may be cut in two
      ASSERT_LE(shown.size(), all.size()) << "cut at " << cut;
      // The words shown must be the beginning of the full list, in the same order. When the cut
      // falls before any text, both sides are empty and agree.
      EXPECT_EQ(shown, all.mid(0, shown.size())) << "cut at " << cut;
    }
  }
}

}  // namespace
}  // namespace cctest
