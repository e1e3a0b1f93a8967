/*
 * Splits the bytes of an INI file into sections of lines, each line stored with its own ending, so
 * that Bytes can join unedited lines back exactly as they were. Lookups go through two maps by
 * folded name, first to a section and then to a line index, and the value is cut out of the line
 * only when asked for. Edits must keep these indexes right: Remove just marks a line, and Compact
 * later drops the marked lines and builds the section's index anew. The object has no lock, so
 * edits need a caller with sole use of it.
 */
#include "platform/ini_text.h"

#include <unordered_set>

#include "platform/text_case.h"

namespace platform {
namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The result points into text and is valid only as long as those characters are.
std::string_view Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return std::string_view();
  const size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

// The form under which a name is indexed: trimmed, cut at a NUL (texts end
// there), folded.
std::string Folded(std::string_view name) {
  name = Trim(name);
  name = name.substr(0, name.find('\0'));
  std::string folded(name);
  // Where char is signed, bytes from 0x80 up are negative; the inner cast brings them into 128 to
  // 255.
  for (char& c : folded) c = static_cast<char>(FoldCase(static_cast<unsigned char>(c)));
  return folded;
}

// The closing "]" is not required: "[abc" is a header too, named "abc".
bool IsHeader(std::string_view line) {
  const std::string_view trimmed = Trim(line);
  return !trimmed.empty() && trimmed.front() == '[';
}

// The section name of a header line.
std::string_view HeaderName(std::string_view line) {
  // The line must have passed IsHeader, since substr(1) throws on an empty view. "[ Main ] x"
  // gives "Main".
  std::string_view inside = Trim(line).substr(1);
  const size_t close = inside.find(']');
  if (close != std::string_view::npos) inside = inside.substr(0, close);
  return Trim(inside);
}

// A line such as "=x" passes, with an empty key; Keys leaves it out of its list.
bool IsEntry(std::string_view line) {
  const std::string_view trimmed = Trim(line);
  return !trimmed.empty() && trimmed.front() != ';' && trimmed.front() != '[' &&
         trimmed.find('=') != std::string_view::npos;
}

std::string_view EntryKey(std::string_view line) { return Trim(line.substr(0, line.find('='))); }

// The line must hold "=". Only the first one splits, so "k=a=b" gives "a=b", and only the outer
// pair of quotes goes.
std::string_view EntryValue(std::string_view line) {
  std::string_view value = Trim(line.substr(line.find('=') + 1));
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return value;
}

// The value is written as given, blanks and quotes included; it is reading that trims them.
std::string EntryLine(std::string_view key, std::string_view value) {
  std::string line(Trim(key));
  line += '=';
  line += value;
  return line;
}

}  // namespace

// An ending of one CR becomes CR CR LF, which is still read as a single line end.
void IniText::EndLine(Line& line) {
  // A last line may end in CRs without a LF: they stay part of its ending.
  if (line.ending.empty() || line.ending.back() != '\n') line.ending += kLineEnd;
}

IniText::IniText(std::string_view bytes) {
  if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    byte_order_mark_ = kByteOrderMark;
    bytes.remove_prefix(kByteOrderMark.size());
  }
  // Section 0 takes the lines before the first header, so the first header's section has index 1.
  sections_.emplace_back();
  while (!bytes.empty()) {
    const size_t lf = bytes.find('\n');
    std::string_view text = bytes.substr(0, lf);
    bytes.remove_prefix(lf == std::string_view::npos ? bytes.size() : lf + 1);
    // Moves the CRs from the text to the ending: "ab" CR CR LF is split into "ab" and CR CR LF.
    size_t end = text.size();
    while (end > 0 && text[end - 1] == '\r') --end;
    Line line{std::string(text.substr(0, end)), std::string(text.substr(end)), false};
    if (lf != std::string_view::npos) line.ending += '\n';
    if (IsHeader(line.text)) {
      // The size is the index of the section added next. A repeated name keeps its first index, so
      // the later section is written back but not found by lookups.
      first_section_.try_emplace(Folded(HeaderName(line.text)), sections_.size());
      sections_.emplace_back();
    }
    Section& section = sections_.back();
    section.lines.push_back(std::move(line));
    if (sections_.size() > 1) IndexEntry(section, section.lines.size() - 1);
  }
}

// Lines must be indexed from first to last, because try_emplace keeps the index already there and
// so makes the first entry of a key count. A refused add means a second entry, noted in repeats.
void IniText::IndexEntry(Section& section, std::size_t index, const std::string* folded) {
  const std::string& text = section.lines[index].text;
  if (folded == nullptr && !IsEntry(text)) return;
  const bool added = folded != nullptr ? section.entries.try_emplace(*folded, index).second
                                       : section.entries.try_emplace(Folded(EntryKey(text)), index).second;
  section.repeats = section.repeats || !added;
}

// The pointer leads into sections_ and may dangle once AppendSection has made the vector grow.
const IniText::Section* IniText::FindSection(std::string_view section) const {
  const auto found = first_section_.find(Folded(section));
  return found == first_section_.end() ? nullptr : &sections_[found->second];
}

IniText::Section* IniText::FindSection(std::string_view section) {
  return const_cast<Section*>(static_cast<const IniText*>(this)->FindSection(section));
}

std::optional<std::string> IniText::Find(std::string_view section, std::string_view key) const {
  const Section* found = FindSection(section);
  if (found == nullptr) return std::nullopt;
  const auto entry = found->entries.find(Folded(key));
  if (entry == found->entries.end()) return std::nullopt;
  return std::string(EntryValue(found->lines[entry->second].text));
}

std::vector<std::string> IniText::SectionNames() const {
  std::vector<std::string> names;
  std::unordered_set<std::string> seen;
  for (std::size_t i = 1; i < sections_.size(); ++i) {
    const std::string_view name = HeaderName(sections_[i].lines.front().text);
    if (!name.empty() && seen.insert(Folded(name)).second) names.emplace_back(name);
  }
  return names;
}

// Walks the lines, not the map, because an unordered map has lost the file order.
std::vector<std::string> IniText::Keys(std::string_view section) const {
  std::vector<std::string> keys;
  const Section* found = FindSection(section);
  if (found == nullptr) return keys;
  std::unordered_set<std::string> seen;
  for (const Line& line : found->lines) {
    if (line.removed || !IsEntry(line.text)) continue;
    const std::string_view key = EntryKey(line.text);
    if (!key.empty() && seen.insert(Folded(key)).second) keys.emplace_back(key);
  }
  return keys;
}

// Without this, adding section b to a file ending in "k=1" with no line end would give "k=1[b]".
// Removed lines are passed over, since ending one of them would not help the last line written.
void IniText::EndLastLine() {
  for (auto section = sections_.rbegin(); section != sections_.rend(); ++section) {
    for (auto line = section->lines.rbegin(); line != section->lines.rend(); ++line) {
      if (line->removed) continue;
      EndLine(*line);
      return;
    }
  }
}

IniText::Section& IniText::AppendSection(std::string_view name) {
  // Done before the new header is added, which would otherwise be the last line itself.
  EndLastLine();
  first_section_.try_emplace(Folded(name), sections_.size());
  Section& section = sections_.emplace_back();
  section.lines.push_back(Line{"[" + std::string(Trim(name)) + "]", std::string(kLineEnd), false});
  return section;
}

void IniText::InsertEntry(Section& section, std::size_t at, Line line, const std::string& folded) {
  section.lines.insert(section.lines.begin() + static_cast<long>(at), std::move(line));
  // Only blank or removed lines follow: no entry moves.
  IndexEntry(section, at, &folded);
}

void IniText::Set(std::string_view section, std::string_view key, std::string_view value) {
  Line line{EntryLine(key, value), std::string(kLineEnd), false};
  const std::string folded = Folded(key);
  Section* found = FindSection(section);
  if (found == nullptr) {
    Section& added = AppendSection(section);
    InsertEntry(added, added.lines.size(), std::move(line), folded);
    return;
  }
  const auto entry = found->entries.find(folded);
  if (entry != found->entries.end()) {
    // The line keeps its place and so its index, but takes the caller's spelling of the key and a
    // CRLF ending.
    found->lines[entry->second] = std::move(line);
    return;
  }
  // After the last line that is neither blank nor removed; removed lines on
  // the way are dropped first, so that no later add walks over them again.
  size_t after = found->lines.size();
  // Stopping at 1 keeps the header in front. With the lines "[a]", "k=1" and two blank ones, after
  // goes from 4 to 2 and the new entry lands before the blanks.
  while (after > 1 && (found->lines[after - 1].removed || Trim(found->lines[after - 1].text).empty())) {
    if (found->lines[after - 1].removed) {
      Compact(*found);
      // The old position means nothing once lines were dropped, so the walk starts again from the
      // end; no marked lines are left, so this happens once at most.
      after = found->lines.size();
      continue;
    }
    --after;
  }
  EndLine(found->lines[after - 1]);
  InsertEntry(*found, after, std::move(line), folded);
}

bool IniText::Remove(std::string_view section, std::string_view key) {
  Section* found = FindSection(section);
  if (found == nullptr) return false;
  const std::string folded = Folded(key);
  const auto entry = found->entries.find(folded);
  if (entry == found->entries.end()) return false;
  const std::size_t at = entry->second;
  // Marked, not erased: erasing would shift every later line and make the indexes in entries
  // wrong.
  found->lines[at].removed = true;
  ++found->removed;
  found->entries.erase(entry);
  // A later entry of the same key, if any, is the one that counts now.
  for (std::size_t i = at + 1; found->repeats && i < found->lines.size(); ++i) {
    const Line& line = found->lines[i];
    if (!line.removed && IsEntry(line.text) && Folded(EntryKey(line.text)) == folded) {
      // With "k=1" and "k=2" in the section, removing k once makes Find return "2". The scan runs
      // only if repeats is set, which spares sections without double keys.
      found->entries.emplace(folded, i);
      break;
    }
  }
  // Many removed lines cost memory and time at every Bytes: drop them.
  if (found->removed > 64 && found->removed * 2 > found->lines.size()) Compact(*found);
  return true;
}

// Remove calls this when more than 64 lines and more than half of the section are marked: 65 of
// 129 will do, 65 of 130 will not. Every line index taken before the call is void after it.
void IniText::Compact(Section& section) {
  std::vector<Line> kept;
  kept.reserve(section.lines.size() - section.removed);
  for (Line& line : section.lines) {
    if (!line.removed) kept.push_back(std::move(line));
  }
  section.lines = std::move(kept);
  section.removed = 0;
  section.repeats = false;
  section.entries.clear();
  // Goes upwards so that first entries win again, and sets repeats anew if a double key is left.
  // The header at 0 is no entry and is passed over.
  for (std::size_t i = 0; i < section.lines.size(); ++i) IndexEntry(section, i);
}

std::string IniText::Bytes() const {
  std::string bytes = byte_order_mark_;
  for (const Section& section : sections_) {
    for (const Line& line : section.lines) {
      if (line.removed) continue;
      bytes += line.text;
      bytes += line.ending;
    }
  }
  return bytes;
}

}  // namespace platform
