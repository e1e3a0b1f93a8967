// The clean-up's walk over the pages the root pages reach.
#include <cerrno>

#include "engine/html/html_attributes.h"
#include "engine/html/html_file_document.h"
#include "engine/html/html_link_walk.h"
#include "engine/store/files/reporting.h"
#include "engine/tasks/link_task.h"
#include "engine/tasks/site_files.h"
#include "platform/file_attributes.h"

namespace {

// The value of the link attribute at `found` as the page has it written.
std::string WrittenValue(THTMLDocument& document, THTMLElementSpan found) {
  const THTMLElement element = document.Element(found.index);
  const THTMLSpan value = AttributeValueSpan(element, found.span);
  if (!value.Found() || value.Length() <= 0) return "";
  return std::string(element.Text() + value.start, static_cast<size_t>(value.Length()));
}

}  // namespace

bool TLinkTask::WalkPages(const std::string& site, TReachableFiles& reachable) {
  // One checkpoint for the whole walk: each is a synced write of the state
  // file, and one per page or link would cost more than the walk.
  Step(93);
  for (size_t next = 0; next < reachable.size(); ++next) {
    if (!IsRunning()) return false;
    const std::string page = reachable[next];  // Add may move the entries
    if (!IsPageName(page.c_str())) continue;
    if (!WalkPage(site, page, reachable)) return false;
    PageWalked(page);
  }
  return IsRunning();
}

bool TLinkTask::WalkPage(const std::string& site, const std::string& page, TReachableFiles& reachable) {
  const std::string path = site + page;
  THTMLFileDocument document(path.c_str());
  if (!document.loaded()) {
    // A missing page (or a folder) reaches nothing; a page that is there
    // but cannot be read may reach anything.
    const uint32_t attributes = platform::GetFileAttributes(path.c_str());
    if (attributes == platform::kInvalidFileAttributes ? errno == ENOENT || errno == ENOTDIR
                                                       : (attributes & platform::kAttributeDirectory) != 0) {
      return true;
    }
    VisualHistory("Cannot read %s: no orphaned file is erased", path.c_str());
    return false;
  }
  ForEachLink(document, [&](THTMLElementSpan found, const char*) {
    for (const std::string& target : LinkTargets(WrittenValue(document, found), page)) reachable.Add(target);
    return found.index;
  });
  return true;
}
