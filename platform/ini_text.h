// The text of an INI file as lines, with the lookups and edits of the INI
// functions in platform/ini_file.h. No file access and no locking: the caller
// reads the bytes, edits them here and writes them back.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

// Reading rules: lines end in LF, CRLF, or LF after several CRs (an editor
// that wrote CRLF over CRLF); every CR at the end of a line belongs to its
// ending. A UTF-8 byte-order mark at the start of the file is not part of
// the first line (it is kept when the file is written back). A line whose
// first non-blank character is "[" starts a section named by the text up to
// "]". Inside a section, a line holding "=" is an entry (unless its first
// non-blank character is ";", a comment): the key is the text before the
// first "=", the value the text after it. Blanks (space and tab) around
// section names, keys and values are trimmed, then one pair of matching
// quotes (" or ') around the value is removed. Names are compared ignoring
// case (platform::FoldCase) after trimming; the first matching section, and
// in it the first matching key, is the one that counts. Lines before the
// first section are ignored.
//
// Edits keep every other line byte for byte; a line that is written ends in
// CRLF.
//
// Lookups and edits cost about the same whatever the size of the file: the
// sections and the entries of each are indexed by their folded names, so a
// file of many thousand keys can be read and changed key by key.
class IniText {
 public:
  explicit IniText(std::string_view bytes);

  // The value of `key` in `section`, trimmed and unquoted; empty when absent.
  std::optional<std::string> Find(std::string_view section, std::string_view key) const;

  // Distinct non-empty section names in file order, as written (trimmed);
  // a name repeated later in the file, in any case, is listed once.
  std::vector<std::string> SectionNames() const;

  // Distinct non-empty keys of the first matching section, in file order.
  std::vector<std::string> Keys(std::string_view section) const;

  // Replaces the first matching entry by "key=value", or adds it after the
  // section's last non-blank line, or appends a new section at the end.
  void Set(std::string_view section, std::string_view key, std::string_view value);

  // Removes the first matching entry of the first matching section; false
  // when there was none.
  bool Remove(std::string_view section, std::string_view key);

  std::string Bytes() const;

 private:
  struct Line {
    std::string text;     // without its line ending
    std::string ending;   // the CRs and the LF, or "" (the last line only)
    bool removed = false; // taken out by Remove; written no more
  };
  // A header line and the lines up to the next one. The first section holds
  // the lines before the first header and has no header of its own.
  struct Section {
    std::vector<Line> lines;
    // Folded key -> index in lines of its first entry.
    std::unordered_map<std::string, std::size_t> entries;
    std::size_t removed = 0;   // lines marked removed
    bool repeats = false;      // some key has more than one entry
  };

  // The first matching section (never the one before the first header), or null.
  Section* FindSection(std::string_view section);
  const Section* FindSection(std::string_view section) const;
  // Adds a header line and its section at the end.
  Section& AppendSection(std::string_view name);
  // Adds an entry line at index at of a section (after every entry).
  void InsertEntry(Section& section, std::size_t at, Line line, const std::string& folded);
  // Drops the removed lines of a section and indexes it again.
  static void Compact(Section& section);
  // Indexes line index of a section when it is an entry (folded: its key's
  // folded form, when the caller has it).
  static void IndexEntry(Section& section, std::size_t index, const std::string* folded = nullptr);
  // Gives the last line that is written an ending before lines are added after it.
  void EndLastLine();
  // Ends line with a LF (after CRLF) unless it has one.
  static void EndLine(Line& line);

  std::string byte_order_mark_;
  std::vector<Section> sections_;
  // Folded section name -> index in sections_ of the first one of that name.
  std::unordered_map<std::string, std::size_t> first_section_;
};

}  // namespace platform
