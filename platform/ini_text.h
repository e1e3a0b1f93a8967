// The text of an INI file as lines, with the lookups and edits of the INI
// functions in platform/ini_file.h. No file access and no locking: the caller
// reads the bytes, edits them here and writes them back.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Reading rules: lines end in LF or CRLF. A line whose first non-blank
// character is "[" starts a section named by the text up to "]". Inside a
// section, a line holding "=" is an entry (unless its first non-blank
// character is ";", a comment): the key is the text before the first "=",
// the value the text after it. Blanks (space and tab) around section names,
// keys and values are trimmed, then one pair of matching quotes (" or ')
// around the value is removed. Names are compared with platform::EqualsNoCase
// after trimming; the first matching section, and in it the first matching
// key, is the one that counts. Lines before the first section are ignored.
//
// Edits keep every other line byte for byte; a line that is written ends in
// CRLF.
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
    std::string ending;   // "\r\n", "\n" or "" (the last line only)
  };

  // Index of the first line of the first matching section's header, or -1.
  long FindSection(std::string_view section) const;
  // Index of the line after the section's last line (the next header or the end).
  size_t SectionEnd(size_t header) const;
  // Index of the first matching entry in the section, or -1.
  long FindEntry(size_t header, std::string_view key) const;
  // Gives the last line an ending before lines are added after it.
  void EndLastLine();

  std::vector<Line> lines_;
};

}  // namespace platform
