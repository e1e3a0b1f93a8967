#include "platform/ini_text.h"

#include "platform/text_case.h"

namespace platform {
namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kLineEnd = "\r\n";

std::string_view Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return std::string_view();
  const size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

bool SameName(std::string_view a, std::string_view b) {
  const std::string x(Trim(a)), y(Trim(b));
  return EqualsNoCase(x.c_str(), y.c_str());
}

bool IsHeader(std::string_view line) {
  const std::string_view trimmed = Trim(line);
  return !trimmed.empty() && trimmed.front() == '[';
}

// The section name of a header line.
std::string_view HeaderName(std::string_view line) {
  std::string_view inside = Trim(line).substr(1);
  const size_t close = inside.find(']');
  if (close != std::string_view::npos) inside = inside.substr(0, close);
  return Trim(inside);
}

bool IsEntry(std::string_view line) {
  const std::string_view trimmed = Trim(line);
  return !trimmed.empty() && trimmed.front() != ';' && trimmed.front() != '[' &&
         trimmed.find('=') != std::string_view::npos;
}

std::string_view EntryKey(std::string_view line) { return Trim(line.substr(0, line.find('='))); }

std::string_view EntryValue(std::string_view line) {
  std::string_view value = Trim(line.substr(line.find('=') + 1));
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return value;
}

std::string EntryLine(std::string_view key, std::string_view value) {
  std::string line(Trim(key));
  line += '=';
  line += value;
  return line;
}

// Appends `name` unless a name equal to it ignoring case is already listed.
void AddDistinct(std::vector<std::string>& names, std::string_view name) {
  if (name.empty()) return;
  for (const std::string& known : names) {
    if (SameName(known, name)) return;
  }
  names.emplace_back(name);
}

}  // namespace

IniText::IniText(std::string_view bytes) {
  while (!bytes.empty()) {
    const size_t lf = bytes.find('\n');
    std::string_view text = bytes.substr(0, lf);
    std::string ending;
    if (lf != std::string_view::npos) {
      ending = "\n";
      if (!text.empty() && text.back() == '\r') {
        text.remove_suffix(1);
        ending = kLineEnd;
      }
      bytes.remove_prefix(lf + 1);
    } else {
      bytes = std::string_view();
    }
    lines_.push_back(Line{std::string(text), ending});
  }
}

long IniText::FindSection(std::string_view section) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (IsHeader(lines_[i].text) && SameName(HeaderName(lines_[i].text), section)) return static_cast<long>(i);
  }
  return -1;
}

size_t IniText::SectionEnd(size_t header) const {
  size_t end = header + 1;
  while (end < lines_.size() && !IsHeader(lines_[end].text)) ++end;
  return end;
}

long IniText::FindEntry(size_t header, std::string_view key) const {
  const size_t end = SectionEnd(header);
  for (size_t i = header + 1; i < end; ++i) {
    if (IsEntry(lines_[i].text) && SameName(EntryKey(lines_[i].text), key)) return static_cast<long>(i);
  }
  return -1;
}

std::optional<std::string> IniText::Find(std::string_view section, std::string_view key) const {
  const long header = FindSection(section);
  if (header < 0) return std::nullopt;
  const long entry = FindEntry(static_cast<size_t>(header), key);
  if (entry < 0) return std::nullopt;
  return std::string(EntryValue(lines_[static_cast<size_t>(entry)].text));
}

std::vector<std::string> IniText::SectionNames() const {
  std::vector<std::string> names;
  for (const Line& line : lines_) {
    if (IsHeader(line.text)) AddDistinct(names, HeaderName(line.text));
  }
  return names;
}

std::vector<std::string> IniText::Keys(std::string_view section) const {
  std::vector<std::string> keys;
  const long header = FindSection(section);
  if (header < 0) return keys;
  const size_t end = SectionEnd(static_cast<size_t>(header));
  for (size_t i = static_cast<size_t>(header) + 1; i < end; ++i) {
    if (IsEntry(lines_[i].text)) AddDistinct(keys, EntryKey(lines_[i].text));
  }
  return keys;
}

void IniText::EndLastLine() {
  if (!lines_.empty() && lines_.back().ending.empty()) lines_.back().ending = kLineEnd;
}

void IniText::Set(std::string_view section, std::string_view key, std::string_view value) {
  const long header = FindSection(section);
  if (header < 0) {
    EndLastLine();
    lines_.push_back(Line{"[" + std::string(Trim(section)) + "]", std::string(kLineEnd)});
    lines_.push_back(Line{EntryLine(key, value), std::string(kLineEnd)});
    return;
  }
  const long entry = FindEntry(static_cast<size_t>(header), key);
  if (entry >= 0) {
    lines_[static_cast<size_t>(entry)] = Line{EntryLine(key, value), std::string(kLineEnd)};
    return;
  }
  size_t after = SectionEnd(static_cast<size_t>(header));
  while (after > static_cast<size_t>(header) + 1 && Trim(lines_[after - 1].text).empty()) --after;
  if (lines_[after - 1].ending.empty()) lines_[after - 1].ending = kLineEnd;
  lines_.insert(lines_.begin() + static_cast<long>(after), Line{EntryLine(key, value), std::string(kLineEnd)});
}

bool IniText::Remove(std::string_view section, std::string_view key) {
  const long header = FindSection(section);
  if (header < 0) return false;
  const long entry = FindEntry(static_cast<size_t>(header), key);
  if (entry < 0) return false;
  lines_.erase(lines_.begin() + entry);
  return true;
}

std::string IniText::Bytes() const {
  std::string bytes;
  for (const Line& line : lines_) {
    bytes += line.text;
    bytes += line.ending;
  }
  return bytes;
}

}  // namespace platform
