/*
 * Holds the fixed table of root pages, the test for page names, and the handling of the generated
 * mark and of folder settings. The mark lives in the file's attributes alone, so it is read back
 * from the file system each time and nothing is kept here.
 */
#include "engine/tasks/site_files.h"

#include <brontel/setup.h>

#include <algorithm>
#include <cstring>

#include "platform/file_attributes.h"
#include "platform/text_case.h"

namespace {

constexpr TRootPage kRootPages[] = {
    {"HTML File - Forum list", "Forum list"},
    {"HTML File - Message list", "Forum"},
    {"HTML File - Resource list", "Resource list"},
    {"HTML File - Question list", "Survey questions"},
    {"HTML File - Answer list", "Survey answers"},
};

bool EndsWithNoCase(const char* text, const char* ending) {
  const size_t length = std::strlen(text);
  const size_t ending_length = std::strlen(ending);
  // The length test comes first, so the subtraction cannot point before the start of text.
  return length >= ending_length && platform::EqualsNoCase(text + length - ending_length, ending);
}

}  // namespace

std::span<const TRootPage> RootPages() { return kRootPages; }

bool IsPageName(const char* name) { return EndsWithNoCase(name, ".htm") || EndsWithNoCase(name, ".html"); }

// Compares the whole word, not one bit: a temporary file with a further attribute is not marked.
bool IsGeneratedMark(uint32_t attributes) { return attributes == platform::kAttributeTemporary; }

bool MarkGenerated(const char* path) {
  const uint32_t attributes = platform::GetFileAttributes(path);
  if (attributes == platform::kInvalidFileAttributes) return false;
  if (IsGeneratedMark(attributes)) return true;
  return MarkNewGenerated(path);
}

bool MarkNewGenerated(const char* path) { return platform::SetFileAttributes(path, platform::kAttributeTemporary); }

void BackslashToSlash(std::string& text) { std::replace(text.begin(), text.end(), '\\', '/'); }

std::string FolderSetting(TSetup& setup, const char* key) {
  std::string folder = setup.String(key);
  BackslashToSlash(folder);
  // Runs after the slashes are turned, so "site\" becomes "site/" and gains no second one. An
  // empty setting stays empty instead of becoming "/", the root.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}
