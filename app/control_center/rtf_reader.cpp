/*
 * Turns RTF bytes into the content of a QTextDocument in one forward pass. Read sends braces and
 * backslashes to the group and control methods and other bytes to Character, which drops them,
 * adds them to the font or colour table, or gathers them in text_, as the current group's
 * destination says. Flush inserts text_ in the innermost group's format, so it has to run before
 * that format changes. Paragraphs and tables are opened late, by the first character or paragraph
 * end that needs them.
 */
#include "app/control_center/rtf_reader.h"

#include <QColor>
#include <QFile>
#include <QFontDatabase>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/cp1252.h"

namespace {

// Groups nest no deeper than this; deeper ones are read as text of the
// deepest, so a hostile file cannot exhaust the stack.
constexpr size_t kMaxDepth = 256;
// Letters beyond this length no longer belong to the word and are read on as ordinary input.
constexpr int kMaxWordLength = 32;
// Font indices beyond this are not kept.
constexpr int kMaxFonts = 4096;

// Destinations whose text is never shown.
const char* const kSkipped[] = {"stylesheet", "info",      "pict",     "header",    "headerl",  "headerr",
                                "headerf",    "footer",    "footerl",  "footerr",   "footerf",  "object",
                                "fldinst",    "footnote",  "listtable", "listoverridetable",  "revtbl",
                                "rsidtbl",    "generator", "xmlnstbl", "themedata"};
// Twips (1/1440 inch) to the document's pixels at 96 per inch.
constexpr double kTwipsPerPixel = 15.0;

// Where a group's characters go. Nested groups inherit it, so a group inside a skipped one is
// skipped too unless it names a table of its own.
enum class Destination { kText, kSkip, kFontTable, kColourTable };

// The character format of a group; \plain sets it back to these initial values.
struct CharState {
  bool bold = false, italic = false, underline = false, strike = false;
  int half_points = 24;  // \fs: 12 points
  int colour = 0;        // \cf: 0 is the automatic colour
  int font = -1;         // \f: index into the font table; -1 for the default (\deff)
  int vertical = 0;      // 1 superscript, -1 subscript
};

// The paragraph format of a group; \pard sets it back to these initial values.
struct ParagraphState {
  Qt::Alignment alignment = Qt::AlignLeft;
  int left = 0, right = 0, first = 0, before = 0, after = 0;  // twips
  // -1 for body text; 0 to 5 become heading levels 1 to 6.
  int outline_level = -1;
  bool in_table = false;
};

// Copied at "{" and dropped at "}", so what a group changes ends with it.
struct GroupState {
  Destination destination = Destination::kText;
  CharState chars;
  ParagraphState paragraph;
  int unicode_skip = 1;  // \uc
};

struct Font {
  QString family;
  bool fixed = false;
};

class RtfReader {
 public:
  RtfReader(const QByteArray& input, QTextDocument& document) : input_(input), cursor_(&document) {}

  void Read();

 private:
  // --- input ---
  bool AtEnd() const { return at_ >= input_.size(); }
  // Does not check the end: callers test AtEnd() first.
  char Next() { return input_[at_++]; }
  void ReadControl();
  void ControlWord(const QByteArray& word, std::optional<int> parameter);
  // The kinds of control words; each answers whether the word was its own.
  bool DestinationWord(const QByteArray& word, int value, bool starred);
  void FontTableWord(const QByteArray& word, int value);
  void EndFontEntry();
  void ColourTableWord(const QByteArray& word, int value);
  bool CharacterWord(const QByteArray& word, int value, bool on);
  bool ParagraphWord(const QByteArray& word, int value);
  void NamedCharacterWord(const QByteArray& word);
  void Character(char32_t code_point);
  void Byte(unsigned char byte) { Character(platform::Cp1252ToUnicode(byte)); }

  // --- groups ---
  GroupState& State() { return stack_.back(); }
  void OpenGroup();
  void CloseGroup();

  // --- output ---
  void Flush();
  QTextCharFormat CharFormat() const;
  QTextBlockFormat BlockFormat() const;
  void EnsureParagraph();
  void EndParagraph();
  void EnterTableCell();
  void LeaveTable();
  void EndCell();

  // Only a reference: the bytes must outlive the reader.
  const QByteArray& input_;
  qsizetype at_ = 0;
  std::vector<GroupState> stack_{GroupState{}};
  int skip_pending_ = 0;  // fallback characters of a \u still to skip
  bool star_ = false;     // "\*" was just read: the group is skipped unless known

  std::vector<Font> fonts_;
  std::vector<std::optional<QColor>> colours_;
  int font_index_ = -1;
  int default_font_ = -1;
  QString font_name_;
  bool font_fixed_ = false;
  int red_ = 0, green_ = 0, blue_ = 0;
  bool colour_given_ = false;

  QTextCursor cursor_;
  QString text_;                // text not yet inserted, in the current format
  bool fresh_block_ = true;     // the cursor's block is empty and unused
  // Whether the cursor's block already belongs to a paragraph that has not ended.
  bool paragraph_open_ = false;
  // Null while the cursor is outside a table.
  QTextTable* table_ = nullptr;
  // The cursor's cell, and the number of cells the latest row definition gave.
  int row_ = 0, column_ = 0, row_cells_ = 0;
  // Set by \row; the next paragraph in the table then starts a new row.
  bool row_ended_ = false;
};

void RtfReader::Read() {
  cursor_.document()->clear();
  cursor_ = QTextCursor(cursor_.document());
  while (!AtEnd()) {
    const char c = Next();
    switch (c) {
      case '{':
        OpenGroup();
        break;
      case '}':
        CloseGroup();
        break;
      case '\\':
        ReadControl();
        break;
      // Line breaks in the file are only layout; paragraphs end with \par.
      case '\r':
      case '\n':
        break;
      default:
        // "\*" counts only for a control word that follows it directly.
        star_ = false;
        if (skip_pending_ > 0) {
          --skip_pending_;
        } else {
          Byte(static_cast<unsigned char>(c));
        }
    }
  }
  Flush();
}

void RtfReader::OpenGroup() {
  Flush();
  star_ = false;
  skip_pending_ = 0;
  if (stack_.size() < kMaxDepth) stack_.push_back(stack_.back());
}

// The flush must come before the pop: in "{\b one} two" the word "one" is still to be inserted in
// bold, the format of the group that ends here.
void RtfReader::CloseGroup() {
  Flush();
  star_ = false;
  skip_pending_ = 0;
  // A font entry without its ";" ends with its group.
  if (State().destination == Destination::kFontTable) EndFontEntry();
  // The bottom state stays even when there are too many "}", so State() has an element to return.
  if (stack_.size() > 1) stack_.pop_back();
}

// Reads what follows a backslash: a word with an optional signed number, or a single symbol.
// "\fs28 Text" gives the word "fs" with 28, the blank is swallowed, and "Text" is left for Read.
void RtfReader::ReadControl() {
  if (AtEnd()) return;
  const char c = Next();
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
    QByteArray word(1, c);
    while (!AtEnd() && word.size() < kMaxWordLength) {
      const char letter = input_[at_];
      if (!((letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z'))) break;
      word += letter;
      ++at_;
    }
    std::optional<int> parameter;
    bool negative = false;
    if (!AtEnd() && input_[at_] == '-') {
      negative = true;
      ++at_;
    }
    int64_t number = 0;
    int digits = 0;
    while (!AtEnd() && input_[at_] >= '0' && input_[at_] <= '9') {
      // Digits after the tenth are consumed but not counted, so the number cannot overflow.
      // 99999999999 (eleven digits) is read as 9999999999 and clamped to 2147483647 below.
      if (digits < 10) number = number * 10 + (input_[at_] - '0');
      ++digits;
      ++at_;
    }
    if (digits > 0) {
      parameter = static_cast<int>(std::clamp<int64_t>(negative ? -number : number, INT32_MIN, INT32_MAX));
    }
    if (!AtEnd() && input_[at_] == ' ') ++at_;  // the delimiter belongs to the word
    ControlWord(word, parameter);
    return;
  }
  switch (c) {
    case '*':
      star_ = true;
      return;
    case '\'': {
      if (at_ + 2 > input_.size()) {
        at_ = input_.size();  // cut short: the rest is no text
        return;
      }
      bool ok = false;
      const int byte = input_.mid(at_, 2).toInt(&ok, 16);
      at_ += 2;
      if (!ok) return;
      if (skip_pending_ > 0) {
        --skip_pending_;
      } else {
        Byte(static_cast<unsigned char>(byte));
      }
      return;
    }
    // The no-break space, and below it the no-break hyphen.
    case '~':
      Character(0x00A0);
      return;
    case '_':
      Character(0x2011);
      return;
    case '-':
      return;  // an optional hyphen
    // A backslash at the end of a line means the same as \par.
    case '\r':
    case '\n':
      ControlWord("par", std::nullopt);
      return;
    default:
      Byte(static_cast<unsigned char>(c));  // "\\", "\{", "\}" and the like
  }
}

void RtfReader::ControlWord(const QByteArray& word, std::optional<int> parameter) {
  const bool starred = star_;
  star_ = false;
  // Words that need a number take 1 when none is given.
  const int value = parameter.value_or(1);
  if (word != "u") skip_pending_ = 0;
  // Destinations are tried first, whatever the current one is. The remaining words depend on it:
  // \f starts an entry inside the font table but selects a font in text.
  if (DestinationWord(word, value, starred)) return;
  switch (State().destination) {
    case Destination::kFontTable:
      FontTableWord(word, value);
      return;
    case Destination::kColourTable:
      ColourTableWord(word, value);
      return;
    case Destination::kSkip:
      return;
    case Destination::kText:
      break;
  }
  // The text so far was written in the old format, so it goes in before the word can change it.
  Flush();
  // "\b" and "\b1" switch bold on, "\b0" switches it off.
  const bool on = !parameter || *parameter != 0;
  if (!CharacterWord(word, value, on) && !ParagraphWord(word, value)) NamedCharacterWord(word);
}

// Changes the destination of the innermost group, which holds until that group closes. A starred
// word other than the ones handled before it skips its group: "{\*\bkmkstart name}" shows nothing.
bool RtfReader::DestinationWord(const QByteArray& word, int value, bool starred) {
  Destination destination;
  if (word == "deff") {
    // Only the index is kept, since the font table usually comes later; CharFormat looks it up.
    default_font_ = value;
    return true;
  }
  if (word == "fonttbl") {
    destination = Destination::kFontTable;
  } else if (word == "colortbl") {
    destination = Destination::kColourTable;
  } else if (starred || std::find(std::begin(kSkipped), std::end(kSkipped), word) != std::end(kSkipped)) {
    destination = Destination::kSkip;
  } else {
    return false;
  }
  Flush();
  State().destination = destination;
  return true;
}

// For "{\f1\fmodern Courier New;}" this opens entry 1 and marks it fixed; Character then gathers
// the name, and the ";" stores the entry.
void RtfReader::FontTableWord(const QByteArray& word, int value) {
  if (word == "f") {
    font_index_ = value;
    font_name_.clear();
    font_fixed_ = false;
  } else if (word == "fmodern") {
    font_fixed_ = true;
  }
}

// Stores the open entry, if there is one; -1 means none, so the call at the group's end does
// nothing after a ";". Gaps in the numbering are filled with empty fonts: if \f5 comes first,
// entries 0 to 4 have no family. An index from kMaxFonts on is dropped.
void RtfReader::EndFontEntry() {
  if (font_index_ < 0) return;
  if (static_cast<int>(fonts_.size()) <= font_index_ && font_index_ < kMaxFonts) fonts_.resize(font_index_ + 1);
  if (font_index_ < static_cast<int>(fonts_.size())) fonts_[font_index_] = Font{font_name_.trimmed(), font_fixed_};
  font_index_ = -1;
}

void RtfReader::ColourTableWord(const QByteArray& word, int value) {
  int* channel = word == "red" ? &red_ : word == "green" ? &green_ : word == "blue" ? &blue_ : nullptr;
  if (channel == nullptr) return;
  *channel = std::clamp(value, 0, 255);
  // Tells a black given as 0, 0, 0 from an entry without channels, which is the automatic colour.
  colour_given_ = true;
}

bool RtfReader::CharacterWord(const QByteArray& word, int value, bool on) {
  GroupState& state = State();
  CharState& chars = state.chars;
  if (word == "b") {
    chars.bold = on;
  } else if (word == "i") {
    chars.italic = on;
  } else if (word == "ul" || word == "uld" || word == "uldb" || word == "ulw" || word == "uldash") {
    chars.underline = on;
  } else if (word == "ulnone") {
    chars.underline = false;
  } else if (word == "strike") {
    chars.strike = on;
  } else if (word == "fs") {
    // Allows 1 to 1638 points, so the size is never zero or negative.
    chars.half_points = std::clamp(value, 2, 3276);
  } else if (word == "cf") {
    chars.colour = value;
  } else if (word == "f") {
    chars.font = value;
  } else if (word == "super" || word == "sub" || word == "nosupersub") {
    chars.vertical = word == "super" ? 1 : word == "sub" ? -1 : 0;
  } else if (word == "plain") {
    chars = CharState{};
  } else if (word == "uc") {
    state.unicode_skip = std::clamp(value, 0, 8);
  } else if (word == "u") {
    Character(static_cast<char32_t>(static_cast<uint16_t>(value)));
    skip_pending_ = state.unicode_skip;
  } else {
    return false;
  }
  return true;
}

bool RtfReader::ParagraphWord(const QByteArray& word, int value) {
  ParagraphState& paragraph = State().paragraph;
  static const std::pair<const char*, Qt::Alignment> kAlignments[] = {
      {"ql", Qt::AlignLeft}, {"qc", Qt::AlignHCenter}, {"qr", Qt::AlignRight}, {"qj", Qt::AlignJustify}};
  for (const auto& [name, alignment] : kAlignments) {
    if (word == name) {
      paragraph.alignment = alignment;
      return true;
    }
  }
  const std::pair<const char*, int*> indents[] = {{"li", &paragraph.left},  {"ri", &paragraph.right},
                                                  {"fi", &paragraph.first}, {"sb", &paragraph.before},
                                                  {"sa", &paragraph.after}};
  for (const auto& [name, twips] : indents) {
    if (word == name) {
      *twips = value;
      return true;
    }
  }
  if (word == "pard") {
    // This also clears in_table, so the next text leaves the table unless \intbl comes again.
    paragraph = ParagraphState{};
  } else if (word == "outlinelevel") {
    paragraph.outline_level = std::clamp(value, 0, 5);
  } else if (word == "intbl") {
    paragraph.in_table = true;
  } else if (word == "par" || word == "page") {
    EndParagraph();
  } else if (word == "trowd") {
    // A row definition starts the count anew and each \cellx adds a cell:
    // "\trowd\cellx1000\cellx2000" gives two. The positions themselves are not used.
    row_cells_ = 0;
  } else if (word == "cellx") {
    ++row_cells_;
  } else if (word == "cell") {
    EndCell();
  } else if (word == "row") {
    // Only noted here. The row is added when more table text arrives, so the last \row of a table
    // leaves no empty row behind.
    row_ended_ = true;
  } else {
    return false;
  }
  return true;
}

// The last to be asked: a word that is not found here either is ignored.
void RtfReader::NamedCharacterWord(const QByteArray& word) {
  static const std::pair<const char*, char32_t> kNamed[] = {
      {"line", QChar::LineSeparator}, {"tab", '\t'},         {"bullet", 0x2022},    {"emdash", 0x2014},
      {"endash", 0x2013},             {"emspace", 0x2003},   {"enspace", 0x2002},   {"lquote", 0x2018},
      {"rquote", 0x2019},             {"ldblquote", 0x201C}, {"rdblquote", 0x201D}};
  for (const auto& [name, code_point] : kNamed) {
    if (word == name) {
      Character(code_point);
      return;
    }
  }
}

void RtfReader::Character(char32_t code_point) {
  GroupState& state = State();
  switch (state.destination) {
    case Destination::kSkip:
      return;
    case Destination::kFontTable:
      if (code_point == ';') {
        EndFontEntry();
      } else if (font_index_ >= 0 && font_name_.size() < 128) {
        font_name_ += QChar(static_cast<char16_t>(code_point));
      }
      return;
    case Destination::kColourTable:
      if (code_point == ';') {
        // With the table ";\red255\green0\blue0;" entry 0 is the automatic colour and entry 1 is
        // red, which \cf1 then selects.
        if (colour_given_) {
          colours_.emplace_back(QColor(red_, green_, blue_));
        } else {
          colours_.emplace_back(std::nullopt);  // the automatic colour
        }
        red_ = green_ = blue_ = 0;
        colour_given_ = false;
      }
      return;
    case Destination::kText:
      break;
  }
  // True after every flush, so a change of paragraph or table state is noticed before the next
  // character is gathered.
  if (text_.isEmpty()) {
    // The paragraph (and its table cell) begins with its first character.
    if (state.paragraph.in_table) {
      EnterTableCell();
    } else if (table_ != nullptr) {
      LeaveTable();
    }
    EnsureParagraph();
  }
  if (code_point > 0xFFFF) {
    text_ += QString::fromUcs4(&code_point, 1);
  } else {
    text_ += QChar(static_cast<char16_t>(code_point));
  }
}

void RtfReader::Flush() {
  if (text_.isEmpty()) return;
  cursor_.insertText(text_, CharFormat());
  text_.clear();
}

QTextCharFormat RtfReader::CharFormat() const {
  const CharState& chars = stack_.back().chars;
  QTextCharFormat format;
  format.setFontWeight(chars.bold ? QFont::Bold : QFont::Normal);
  format.setFontItalic(chars.italic);
  format.setFontUnderline(chars.underline);
  format.setFontStrikeOut(chars.strike);
  // \fs28 is 14 points.
  format.setFontPointSize(chars.half_points / 2.0);
  if (chars.vertical != 0) {
    format.setVerticalAlignment(chars.vertical > 0 ? QTextCharFormat::AlignSuperScript
                                                   : QTextCharFormat::AlignSubScript);
  }
  // Index 0, an index outside the table and an automatic entry all leave the foreground unset, so
  // the text keeps the default colour.
  if (chars.colour > 0 && chars.colour < static_cast<int>(colours_.size()) && colours_[chars.colour]) {
    format.setForeground(*colours_[chars.colour]);
  }
  const int font_index = chars.font >= 0 ? chars.font : default_font_;
  if (font_index >= 0 && font_index < static_cast<int>(fonts_.size())) {
    const Font& font = fonts_[font_index];
    // A fixed font is replaced by the system's own, whatever family the file names.
    if (font.fixed) {
      format.setFontFamilies({QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
      format.setFontFixedPitch(true);
    } else if (!font.family.isEmpty()) {
      format.setFontFamilies({font.family});
    }
  }
  return format;
}

QTextBlockFormat RtfReader::BlockFormat() const {
  const ParagraphState& paragraph = stack_.back().paragraph;
  QTextBlockFormat format;
  format.setAlignment(paragraph.alignment);
  // \li720 is half an inch: 720 / 15 = 48 pixels.
  format.setLeftMargin(paragraph.left / kTwipsPerPixel);
  format.setRightMargin(paragraph.right / kTwipsPerPixel);
  format.setTextIndent(paragraph.first / kTwipsPerPixel);
  format.setTopMargin(paragraph.before / kTwipsPerPixel);
  format.setBottomMargin(paragraph.after / kTwipsPerPixel);
  if (paragraph.outline_level >= 0) format.setHeadingLevel(paragraph.outline_level + 1);
  return format;
}

// Starts a paragraph unless one is open. The empty block at the start of the document, of a cell
// or after a table is used as it is; inserting another would leave a blank paragraph above the
// text.
void RtfReader::EnsureParagraph() {
  if (paragraph_open_) return;
  if (fresh_block_) {
    cursor_.setBlockFormat(BlockFormat());
    fresh_block_ = false;
  } else {
    cursor_.insertBlock(BlockFormat());
  }
  paragraph_open_ = true;
}

void RtfReader::EndParagraph() {
  if (State().paragraph.in_table) {
    EnterTableCell();
  } else if (table_ != nullptr) {
    LeaveTable();
  }
  // A \par without text still makes an empty paragraph. The next block is inserted only when
  // something follows, so the last \par adds no blank line at the end.
  EnsureParagraph();
  cursor_.setBlockFormat(BlockFormat());  // words after the text may have changed it
  paragraph_open_ = false;
}

// Does nothing inside a row that has not ended; otherwise starts a table or adds a row, and puts
// the cursor in the first cell.
void RtfReader::EnterTableCell() {
  if (table_ != nullptr && !row_ended_) return;
  // Table text without a row definition gets a single column.
  const int columns = std::max(row_cells_, 1);
  if (table_ == nullptr) {
    Flush();
    QTextTableFormat format;
    format.setCellPadding(4);
    format.setCellSpacing(0);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    table_ = cursor_.insertTable(1, columns, format);
    row_ = 0;
  } else {
    table_->appendRows(1);
    ++row_;
    // The table only grows: in a row with fewer cells the cells on the right stay empty.
    if (columns > table_->columns()) table_->appendColumns(columns - table_->columns());
  }
  column_ = 0;
  row_ended_ = false;
  cursor_ = table_->cellAt(row_, 0).firstCursorPosition();
  fresh_block_ = true;
  paragraph_open_ = false;
}

void RtfReader::EndCell() {
  if (table_ == nullptr) return;
  // In a row of two cells the first \cell moves on to column 1; the second finds no further column
  // and the cursor stays until \row.
  if (column_ + 1 < table_->columns()) {
    ++column_;
    cursor_ = table_->cellAt(row_, column_).firstCursorPosition();
    fresh_block_ = true;
    paragraph_open_ = false;
  }
}

void RtfReader::LeaveTable() {
  // The table is the last thing inserted so far, so the document's end is the block after it.
  cursor_.movePosition(QTextCursor::End);
  table_ = nullptr;
  row_ended_ = false;
  fresh_block_ = true;  // the block after a table is there already
  paragraph_open_ = false;
}

}  // namespace

bool ReadRichText(const QByteArray& rtf, QTextDocument& document, QString* error) {
  // Checked before the document is touched, so other files leave its content as it was.
  if (!rtf.startsWith("{\\rtf")) {
    *error = QStringLiteral("The file is not in the rich text format.");
    return false;
  }
  RtfReader(rtf, document).Read();
  return true;
}

bool LoadRichTextFile(const QString& path, QTextDocument& document, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("Cannot open file \"") + path + QStringLiteral("\". ") + file.errorString();
    return false;
  }
  return ReadRichText(file.readAll(), document, error);
}
