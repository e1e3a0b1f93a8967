/*
 * Supplies the values that reads fall back on when neither cache nor file has one. Some defaults
 * are built from other settings, which are read through String and so may come from the cache, the
 * file or a further default. Built texts are kept in defaults_, so the returned pointers outlive
 * the call.
 */
#include <brontel/setup.h>

#include <string.h>

#include <new>

#include "engine/store/settings/setup_file.h"
#include "engine/store/text/strings.h"
#include "platform/text_case.h"

namespace {

constexpr size_t kProgramDirectorySize = 260;
constexpr size_t kAddressSize = 256;  // the defaulted e-mail address: 255 characters

// Appends text to buffer (size bytes, holding a NUL-terminated text), cut to
// what fits.
void AppendCut(char* buffer, size_t size, const char* text) {
  const size_t used = strlen(buffer);
  const size_t room = size - 1 - used;
  const size_t length = strnlen(text, room);
  memcpy(buffer + used, text, length);
  buffer[used + length] = '\0';
}

}  // namespace

const char* TSetup::KeepDefault(const char* text) {
  // Reusing an equal text keeps the list from growing with repeated reads. Growth of the list
  // moves the owners, not the texts, so earlier pointers stay valid.
  for (const std::unique_ptr<char[]>& kept : defaults_) {
    if (strcmp(kept.get(), text) == 0) return kept.get();
  }
  std::unique_ptr<char[]> copy(StrDup(text));
  if (!copy) return "";
  try {
    defaults_.push_back(std::move(copy));
  } catch (const std::bad_alloc&) {
    return "";
  }
  return defaults_.back().get();
}

const char* TSetup::DefaultString(const char* key) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (platform::EqualsNoCase(key, "Program directory")) {
    char folder[kProgramDirectorySize];
    GetProgramDirectory(folder);
    return KeepDefault(folder);
  }
  if (platform::EqualsNoCase(key, "E-Mail Address")) {
    char address[kAddressSize] = "";
    // With neither account nor server set, the result is just "@".
    AppendCut(address, sizeof address, String("POP3 Account"));
    AppendCut(address, sizeof address, "@");
    AppendCut(address, sizeof address, String("POP3 Server"));
    return KeepDefault(address);
  }
  if (platform::EqualsNoCase(key, "SMTP Server")) return String("POP3 Server");
  // This chain ends at the section name when neither name is set.
  if (platform::EqualsNoCase(key, "BBS Short Name")) return String("BBS Name");
  if (platform::EqualsNoCase(key, "BBS Name")) return kSetupSection;
  return "";
}

int32_t TSetup::DefaultNumber(const char*) { return 0; }
