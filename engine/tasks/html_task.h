// THTMLTask, the task made for "HTML": writes the static web site into the
// local site folder ("Local Directory"). The five root pages named by
// settings (site_files.h) are made from the templates of "HTML Template
// Directory" ("<page type>.htm") by expanding their tags against the content
// of "Data Directory"; the file-name tags generate the pages they name, depth
// first, through GenerateFileCallback. Files that templates link to
// (pictures, the style sheet, other pages) are brought into the site folder
// and their links made site-relative (ResolveLinks).
//
// Work is incremental: the run does nothing unless a setting, a template or
// a content file changed since "Last Site Update Time"; each template is
// read once per run (the snapshot cache); each page is generated at most
// once per run; a page file is rewritten only when it is missing or older
// than the newest input that went into it. Every file written or brought in
// carries the generated mark (MarkGenerated) for the clean-up task.
//
// Paths are built from the folder settings alone: the process's current
// folder is neither used nor changed. A path over 259 characters, a page
// name over 255 or one that climbs out of the site folder ("../x.htm") is
// reported ("Cannot save ...") and skipped, never cut.
//
// Threads: Run on one thread; Interrupt from any other. One page generation
// runs in a process at a time (the tag engine's guard holds the others).
#pragma once

#include <brontel/task.h>
#include <brontel/ttime.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "engine/html/html_snapshot.h"
#include "engine/html/tags/tag_processor.h"
#include "engine/tasks/page_times.h"

class THTMLDocument;

class THTMLTask : public TTask {
 public:
  THTMLTask(TSetup* setup, TPersistentState* state);
  ~THTMLTask() override;

  // Generates the site when UpdateNeeded. Stores the present time as "Last
  // Site Update Time" when the run was neither stopped nor had a page fail
  // to save, so that a failed page is written again next time. 1 unless
  // stopped; 0 also when "Local Directory" is empty (nothing is written).
  int32_t Run() override;

  // Generates the page `name` (relative to the site folder) from the
  // template of `page_type`, unless it was generated in this run already.
  // 1 when the page is generated or up to date, already generated (or under
  // way) in this run, or the name is empty; 0 when the task was stopped, the
  // template cannot be opened ("Cannot open <template>" reported) or the
  // page's path is too long or leaves the site folder ("Cannot save <path>"
  // reported).
  int GenerateFile(const char* name, const char* page_type);

 protected:
  // The tag processor the task's documents resolve their tags with; tests
  // may add tags before Run.
  TTagProcessor& processor() { return processor_; }
  // The page whose generation is under way ("" between root pages), and the
  // one that was under way when it began (what the "BACK" tag writes).
  const std::string& current_page() const { return current_page_; }
  const std::string& back_page() const { return back_page_; }

  // The folder a directory setting names, with '/' separators and ending
  // in '/'; "" when the setting is empty.
  std::string Folder(const char* key);
  // Whether a setting, a template or a content file changed since "Last
  // Site Update Time".
  bool UpdateNeeded();
  // Template folder + page type + ".htm".
  std::string TemplateFileName(const char* page_type);
  // Rewrites the link values of `document` (read from a file of `folder`,
  // ending in "/"): a link to a file inside the site folder becomes its path
  // relative to the site folder; a file outside is brought into the site
  // folder's top level (a page generated there, any other file copied) and
  // the link becomes its name. Fragments ('#'), absolute and rooted paths,
  // values with a scheme and links to missing files stay as they are.
  void ResolveLinks(THTMLDocument& document, const std::string& folder);

 private:
  // Adds the tag vocabulary and hands the settings to the tag engine.
  void RegisterTags();
  // GenerateFile, then the tag engine's contexts reset, so that the next
  // root page starts with no current object, message or page-name suffix.
  int GenerateRootFile(const char* name, const char* page_type);
  // The snapshot of the file at `path` (links resolved against its folder),
  // from the cache or loaded now; null when it cannot be read (reported as
  // "Cannot open <path>" when `report_failure`).
  THTMLSnapshot* Snapshot(const std::string& path, bool report_failure);
  // Expands the snapshot into the page `name`, with `back` as the back page
  // name, and saves it to the site folder when IsPageOlder; marks the file
  // generated. 0, and nothing saved, when the task was stopped before or
  // during the expansion; else 1.
  int WritePage(const THTMLSnapshot& snapshot, const char* name, const std::string& back);
  // Makes `name` the page under way for a nested generation; gives back the
  // page that was under way, for RestorePage (and the back page name).
  std::string EnterPage(const char* name);
  void RestorePage(std::string previous) { current_page_ = std::move(previous); }
  // Whether a page path and name fit the limits and the name (relative to
  // the site folder; "" for none) stays inside the site folder; when not,
  // reports "Cannot save <path>".
  bool Savable(const std::string& path, const char* name);
  bool IsGenerated(const char* name) const;
  // A page a link names (the file at `path`, brought in as `name`).
  void BringPage(const std::string& path, const char* name);
  // Any other linked file, copied to the site folder as `name` when the
  // copy there is missing or differs in size or time.
  void BringFile(const std::string& path, const char* name);

  TTagProcessor processor_;
  THTMLSnapshotList snapshots_;
  std::unordered_set<std::string> generated_;  // FoldedName of each page generated or under way
  std::vector<std::string> linked_under_way_;  // linked pages being generated
  TPageTimes page_times_;
  std::string site_folder_;  // "Local Directory", ending in "/"
  TTime settings_time_;      // the settings file's last change when the run began
  std::string current_page_;
  std::string back_page_;
  bool save_failed_ = false;
};

// The file-name tags' way back into the task: `context` is the THTMLTask;
// returns its GenerateFile(name, page_type).
int GenerateFileCallback(void* context, const char* name, const char* page_type);
