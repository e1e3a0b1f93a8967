// Resolving a template's links: files inside the site folder are linked by
// their path there, files outside it are brought into the site folder.
#include <brontel/setup.h>

#include <algorithm>
#include <cstring>

#include "engine/html/html_escape.h"
#include "engine/html/html_link_walk.h"
#include "engine/store/files/reporting.h"
#include "engine/store/text/strings.h"
#include "engine/tasks/html_task.h"
#include "engine/tasks/site_files.h"
#include "platform/case_fallback.h"
#include "platform/file_operations.h"
#include "platform/file_status.h"
#include "platform/text_case.h"

namespace {

constexpr char kFileScheme[] = "file:///";

// The file a link value names, as it exists on disk (its spelling found
// ignoring case), or "" when the value is no relative or "file:///" link
// or names no file. `folder` ends in "/".
std::string LinkedFile(const char* value, const std::string& folder) {
  if (value[0] == '#' || value[0] == '/' || value[0] == '\\') return "";
  const bool absolute = platform::CompareNoCaseN(value, kFileScheme, sizeof kFileScheme - 1) == 0;
  // A "file:///" path keeps its "/": it is an absolute path.
  std::string path = absolute ? std::string(value + sizeof kFileScheme - 2) : folder + value;
  if (!absolute && std::strchr(value, ':') != nullptr) return "";  // a scheme
  BackslashToSlash(path);
  NormalizePath(path.data());
  path.resize(std::strlen(path.c_str()));
  path = platform::ResolveExistingName(path);
  platform::FileStatus status;
  if (!platform::GetFileStatus(path.c_str(), &status) || status.is_directory) return "";
  return path;
}

// Whether the site's copy at `target` is missing or differs from `source`
// in size or last-write time (copies keep their source's time).
bool CopyNeeded(const std::string& source, const std::string& target) {
  platform::FileStatus from;
  platform::FileStatus to;
  if (!platform::GetFileStatus(source.c_str(), &from)) return false;
  if (!platform::GetFileStatus(platform::ResolveExistingName(target).c_str(), &to)) return true;
  return from.size != to.size || from.times.last_write != to.times.last_write;
}

std::string EscapedLink(std::string link) {
  EncodeURL(link);
  return link;
}

}  // namespace

void THTMLTask::ResolveLinks(THTMLDocument& document, const std::string& folder) {
  ForEachLink(document, [&](THTMLElementSpan found, const char* value) {
    const std::string path = LinkedFile(value, folder);
    if (path.empty()) return found.index;
    std::string link;
    if (platform::CompareNoCaseN(path.c_str(), site_folder_.c_str(), site_folder_.size()) == 0) {
      link = path.substr(site_folder_.size());  // already in the site: its path there
    } else {
      // Brought into the site folder's top level: the folders are not kept.
      const std::string name = path.substr(path.rfind('/') + 1);
      if (!Savable(path, "") || !Savable(site_folder_ + name, name.c_str())) return found.index;
      if (IsPageName(name.c_str())) {
        BringPage(path, name.c_str());
      } else {
        BringFile(path, name.c_str());
      }
      link = name;
    }
    document.SetAttributeValue(found.index, found.span, EscapedLink(link).c_str());
    return found.index;
  });
}

void THTMLTask::BringPage(const std::string& path, const char* name) {
  // A page already generated in this run is generated again only when a
  // setting names it ("HTML File - <name>"), and never while it is under
  // way, so that pages linking to each other end.
  const bool under_way = std::any_of(linked_under_way_.begin(), linked_under_way_.end(),
                                     [&](const std::string& page) { return platform::EqualsNoCase(page.c_str(), name); });
  if (under_way) return;
  if (IsGenerated(name) && Setup()->String((std::string("HTML File - ") + name).c_str())[0] == '\0') return;
  linked_under_way_.emplace_back(name);
  std::string previous = EnterPage(name);
  // Its links are resolved against its own folder, like a template's.
  if (const THTMLSnapshot* snapshot = Snapshot(path, false)) {
    generated_.insert(FoldedName(name));
    WritePage(*snapshot, name, previous);
  }
  RestorePage(std::move(previous));
  linked_under_way_.pop_back();
}

void THTMLTask::BringFile(const std::string& path, const char* name) {
  const std::string target = site_folder_ + name;
  if (CopyNeeded(path, target) && !platform::CopyFile(path.c_str(), target.c_str(), platform::kCopyKeepModifyTime)) {
    VisualHistory("Cannot save %s", target.c_str());
    save_failed_ = true;
  }
  MarkGenerated(target.c_str());
}
