// Generating one page: the template's snapshot, the page's expansion and its
// save when its file is older than what went into it.
#include <brontel/setup.h>

#include <cstring>
#include <memory>

#include "engine/html/html_file_document.h"
#include "engine/store/files/reporting.h"
#include "engine/tasks/html_task.h"
#include "engine/tasks/link_task_reach.h"
#include "engine/tasks/site_files.h"
#include "platform/text_case.h"

namespace {

// The longest path the site's files may have, and the longest page name.
constexpr size_t kMaxPath = 259;
constexpr size_t kMaxPageName = 255;

}  // namespace

std::string THTMLTask::TemplateFileName(const char* page_type) {
  return Folder("HTML Template Directory") + page_type + ".htm";
}

bool THTMLTask::IsGenerated(const char* name) const { return generated_.count(FoldedName(name)) != 0; }

bool THTMLTask::Savable(const std::string& path, const char* name) {
  // A name that leaves the site folder ("../x.htm", from a content object's
  // page-name prefix or a setting) would write where nothing is published
  // or cleaned up, over whatever file is there.
  const bool inside = name[0] == '\0' || !PlainSitePath(name).empty();
  if (inside && path.size() <= kMaxPath && std::strlen(name) <= kMaxPageName) return true;
  VisualHistory("Cannot save %s", path.c_str());
  return false;
}

std::string THTMLTask::EnterPage(const char* name) {
  std::string previous = current_page_;
  current_page_ = name;
  return previous;
}

THTMLSnapshot* THTMLTask::Snapshot(const std::string& path, bool report_failure) {
  if (THTMLSnapshot* cached = FindSnapshot(snapshots_, path.c_str())) return cached;
  // Read without a resolver, so that its tags stay text while the links
  // are resolved: only the template's own links are followed, never one
  // that a tag's value (a visitor's message) brings into the page.
  const auto document = std::make_unique<THTMLFileDocument>(path.c_str());
  if (!document->loaded()) {
    if (report_failure) VisualHistory("Cannot open %s", path.c_str());
    return nullptr;  // not cached: the next request tries again
  }
  ResolveLinks(*document, path.substr(0, path.rfind('/') + 1));
  snapshots_.push_back(std::make_unique<THTMLSnapshot>(path.c_str(), *document));
  return snapshots_.back().get();
}

int THTMLTask::GenerateFile(const char* name, const char* page_type) {
  if (name[0] == '\0' || IsGenerated(name)) return 1;
  if (!IsRunning()) return 0;
  const std::string output = site_folder_ + name;
  if (!Savable(output, name)) {
    generated_.insert(FoldedName(name));  // reported once a run
    return 0;
  }
  std::string previous = EnterPage(name);
  const THTMLSnapshot* snapshot = Snapshot(TemplateFileName(page_type), true);
  if (snapshot == nullptr) {
    RestorePage(std::move(previous));
    return 0;
  }
  // Recorded before the page is written, so that a page that links to
  // itself, or to a page under way, finds it and returns at once.
  generated_.insert(FoldedName(name));
  const int written = WritePage(*snapshot, name, previous);
  RestorePage(std::move(previous));
  return written;
}

int THTMLTask::WritePage(const THTMLSnapshot& snapshot, const char* name, const std::string& back) {
  if (!IsRunning() || snapshot.text() == nullptr) return IsRunning() ? 1 : 0;
  const std::string output = site_folder_ + name;
  // Set as the expansion begins; a page generated from inside it changes
  // it for the rest of this page.
  back_page_ = back;
  const auto page = std::make_unique<THTMLFileDocument>();
  page->set_resolver(&processor_);
  page->UpdateNewestTime(settings_time_);
  // Without EndWrite: the page is not complete while its repetitions are
  // expanded.
  page->BeginWrite();
  page->Write(snapshot.text(), snapshot.length() - 1);
  page->ExpandRepeatBlocks();
  // Stopped during the expansion, the page holds error marks where it asked
  // for pages after the stop: it is not saved, and its file stays as it
  // was for the next run (which finds no update time stored) to write whole.
  if (!IsRunning()) return 0;
  TTime newest = page->newest_time();
  if (CompareFileTime(snapshot.newest_time(), newest) > 0) newest = snapshot.newest_time();
  if (IsPageOlder(page_times_, name, newest)) {
    page->RemoveEmptyLinks();
    // A page the scan did not find, in any case, is new: no other case of
    // its name is sought when it is saved.
    const bool new_file = IsPageName(name) && FindPage(page_times_, name) == nullptr;
    if (!page->Save(output.c_str(), new_file)) {
      VisualHistory("Cannot save %s", output.c_str());
      save_failed_ = true;
    } else if (new_file) {
      MarkNewGenerated(output.c_str());
      return 1;
    }
  }
  MarkGenerated(output.c_str());
  return 1;
}
