// Fuzzes the INI reader and editor with arbitrary file bytes.
//
// Input: "section\x01key\x01value\x01" followed by the file's bytes, or, when
// the input does not start so, only the file's bytes (then "Quorvane", "Key"
// and "Value" are the names edited). Properties:
// - the lines give back the file's bytes unchanged;
// - reading through the file functions (a memory file) never overruns the
//   buffer, cuts to size - 1 and ends every list in two NULs;
// - after a storable key = value is set, it reads back as set (unquoted and
//   trimmed as every reader does), and every other key of every section
//   reads as before;
// - after the key is removed, the other keys still read as before.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ini_file.h"
#include "platform/ini_text.h"
#include "platform/text_case.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

struct Edit {
  std::string section = "Quorvane";
  std::string key = "Key";
  std::string value = "Value";
  std::string_view file;
};

Edit Split(std::string_view input) {
  Edit edit;
  edit.file = input;
  std::string_view parts[3];
  std::string_view rest = input;
  for (std::string_view& part : parts) {
    const std::size_t end = rest.find('\x01');
    if (end == std::string_view::npos) return edit;
    part = rest.substr(0, end);
    rest.remove_prefix(end + 1);
  }
  edit.section = parts[0];
  edit.key = parts[1];
  edit.value = parts[2];
  edit.file = rest;
  return edit;
}

// Every (section, key) of the text with the value it reads as.
struct Entry {
  std::string section, key;
  std::optional<std::string> value;
};

std::vector<Entry> AllValues(const platform::IniText& text) {
  std::vector<Entry> entries;
  for (const std::string& section : text.SectionNames()) {
    for (const std::string& key : text.Keys(section)) entries.push_back({section, key, text.Find(section, key)});
  }
  return entries;
}

// Names compare as the reader compares them: blanks around them trimmed,
// letter case ignored, up to the first NUL.
bool SameName(std::string_view a, std::string_view b) {
  const auto trim = [](std::string_view name) {
    const std::size_t first = name.find_first_not_of(" \t");
    if (first == std::string_view::npos) return std::string();
    return std::string(name.substr(first, name.find_last_not_of(" \t") - first + 1));
  };
  return platform::EqualsNoCase(trim(a).c_str(), trim(b).c_str());
}

void CheckOthersUnchanged(const std::vector<Entry>& before, const platform::IniText& text, const Edit& edit) {
  for (const Entry& entry : before) {
    if (SameName(entry.section, edit.section) && SameName(entry.key, edit.key)) continue;
    Check(text.Find(entry.section, entry.key) == entry.value);
  }
}

// The lists the file functions give, read through a memory file.
void CheckFileReads(std::string_view bytes, const Edit& edit) {
  const int fd = memfd_create("ini", MFD_CLOEXEC);
  if (fd < 0) return;
  if (write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size())) {
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    for (uint32_t size : {0u, 1u, 2u, 3u, 7u, 64u, 4096u}) {
      std::vector<char> buffer(size + 8, '\x55');
      const uint32_t length = platform::ReadIniString(edit.section.c_str(), edit.key.c_str(), "default",
                                                      buffer.data(), size, path.c_str());
      if (size > 0) Check(length < size && buffer[length] == '\0');
      for (uint32_t i = size; i < buffer.size(); ++i) Check(buffer[i] == '\x55');
      for (int list = 0; list < 2; ++list) {
        std::fill(buffer.begin(), buffer.end(), '\x55');
        const uint32_t got = list == 0 ? platform::ReadIniKeys(edit.section.c_str(), buffer.data(), size, path.c_str())
                                       : platform::ReadIniSectionNames(buffer.data(), size, path.c_str());
        for (uint32_t i = size; i < buffer.size(); ++i) Check(buffer[i] == '\x55');
        // A list ends in two NULs within the buffer: a whole one at got - 1
        // and got (0 and 1 when empty), a cut one at size - 2 and size - 1.
        if (size >= 2) {
          Check(got < size && buffer[got] == '\0');
          const bool cut = got == size - 2 && buffer[size - 1] == '\0';
          Check(cut || (got == 0 ? buffer[1] == '\0' : buffer[got - 1] == '\0'));
        }
      }
    }
  }
  close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Edit edit = Split(std::string_view(reinterpret_cast<const char*>(data), size));

  platform::IniText text(edit.file);
  Check(text.Bytes() == edit.file);
  CheckFileReads(edit.file, edit);

  const bool storable = platform::IsStorableIniKey(edit.section) && edit.section.find(']') == std::string::npos &&
                        platform::IsStorableIniKey(edit.key) && platform::IsStorableIniValue(edit.value);
  if (!storable) return 0;

  const std::vector<Entry> before = AllValues(text);
  text.Set(edit.section, edit.key, edit.value);
  const std::optional<std::string> read = text.Find(edit.section, edit.key);
  Check(read.has_value());
  if (platform::IniValueReadsBack(edit.value)) Check(*read == edit.value);
  CheckOthersUnchanged(before, text, edit);
  // The edited text reads the same after a round trip through its bytes.
  Check(platform::IniText(text.Bytes()).Find(edit.section, edit.key) == read);

  Check(text.Remove(edit.section, edit.key));
  CheckOthersUnchanged(before, text, edit);
  return 0;
}
