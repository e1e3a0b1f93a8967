/*
 * Finds the stored spelling of a path whose letter case may differ. ResolveExistingName returns an
 * exact hit at once and otherwise walks the path component by component, asking
 * FindNameIgnoringCase to search a folder when a component does not exist as written.
 */
#include "platform/case_fallback.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>

#include "platform/text_case.h"

namespace platform {
namespace {

bool Exists(const std::string& path) {
  struct stat ignored {};
  // lstat does not follow links, so a symbolic link whose target is gone still counts as existing.
  return lstat(path.c_str(), &ignored) == 0;
}

bool IsPassThrough(std::string_view component) {
  return component.empty() || component == "." || component == "..";
}

}  // namespace

std::string FindNameIgnoringCase(const std::string& folder, std::string_view name) {
  const std::string wanted(name);
  DIR* listing = opendir(folder.empty() ? "." : folder.c_str());
  if (listing == nullptr) return {};
  std::string best;
  while (const dirent* entry = readdir(listing)) {
    const char* candidate = entry->d_name;
    if (!EqualsNoCase(candidate, wanted.c_str())) continue;
    if (wanted == candidate) {
      best = candidate;
      break;
    }
    // readdir gives no fixed order, so the smallest name is kept to make the result the same each
    // time.
    if (best.empty() || std::strcmp(candidate, best.c_str()) < 0) best = candidate;
  }
  closedir(listing);
  return best;
}

std::string ResolveExistingName(std::string_view path) {
  std::string given(path);
  if (given.empty() || Exists(given)) return given;

  std::string resolved;
  std::size_t start = 0;
  if (given[0] == '/') {
    resolved = "/";
    start = 1;
  }
  // The bound includes size() so that a path ending in "/" gets a last, empty component and keeps
  // its slash.
  while (start <= given.size()) {
    std::size_t end = given.find('/', start);
    if (end == std::string::npos) end = given.size();
    const std::string_view component(given.data() + start, end - start);
    const bool last = end == given.size();
    // The folder the component is looked up in, as resolved so far.
    const std::string folder = resolved;
    std::string candidate = folder + std::string(component);
    // With "images/logo.gif" on disk, "Images/Logo.GIF" first resolves to "images/", and the
    // second component is then searched in that folder, giving "images/logo.gif".
    if (!IsPassThrough(component) && !Exists(candidate)) {
      const std::string found = FindNameIgnoringCase(folder, component);
      if (found.empty()) return folder + given.substr(start);
      candidate = folder + found;
    }
    resolved = last ? candidate : candidate + "/";
    if (last) break;
    start = end + 1;
  }
  return resolved;
}

}  // namespace platform
