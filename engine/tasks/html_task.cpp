/*
 * Decides whether the site is out of date and, if so, drives the generation of its root pages. Run
 * sets up the tag engine and scans the existing page times before the first page, because
 * expanding and saving pages rely on both. Tags that name further pages come back through
 * GenerateFileCallback into GenerateFile.
 */
#include "engine/tasks/html_task.h"

#include <brontel/setup.h>

#include "engine/html/tags/tag_engine.h"
#include "engine/html/tags/tag_vocabulary.h"
#include "engine/store/files/reporting.h"
#include "engine/task_registry.h"
#include "engine/tasks/site_files.h"

THTMLTask::THTMLTask(TSetup* setup, TPersistentState* state) : TTask(setup, state) {}

THTMLTask::~THTMLTask() = default;

std::string THTMLTask::Folder(const char* key) { return FolderSetting(*Setup(), key); }

bool THTMLTask::UpdateNeeded() {
  TTime latest = Setup()->LastModifyTime();
  for (const char* key : {"HTML Template Directory", "Data Directory"}) {
    const std::string folder = Folder(key);
    if (folder.empty()) continue;  // never the current folder
    const TTime written = LatestFileTime(folder);
    if (CompareFileTime(written, latest) > 0) latest = written;
  }
  // The latest of the settings and folder times must be strictly newer; an equal time counts as up
  // to date.
  return CompareFileTime(State()->Time("Last Site Update Time"), latest) < 0;
}

// The address of back_page_ is handed over, not its text, because WritePage changes it from page
// to page.
void THTMLTask::RegisterTags() {
  ::RegisterTags(processor_, *Setup(), TPageGenerator{&GenerateFileCallback, this}, &back_page_);
}

int THTMLTask::GenerateRootFile(const char* name, const char* page_type) {
  const int generated = GenerateFile(name, page_type);
  ResetMessageContext();
  ResetObjectContext();
  ResetTagEngine();
  return generated;
}

int32_t THTMLTask::Run() {
  if (!UpdateNeeded()) return IsRunning() ? 1 : 0;
  site_folder_ = Folder("Local Directory");
  if (site_folder_.empty()) {
    VisualHistory("Cannot generate the site: no local directory is set");
    return 0;
  }
  SetResult(true);
  // Held for the whole run: the tag engine's contexts and settings are the
  // process's, and only one generation may use them at a time.
  TTagGeneration generation;
  // Read once the guard is held, so that a setting changed during the wait still counts.
  settings_time_ = Setup()->LastModifyTime();
  RegisterTags();
  page_times_ = ScanPageTimes(site_folder_);
  // No stop check is needed here: once stopped, GenerateFile returns before it starts another
  // page.
  for (const TRootPage& root : RootPages()) GenerateRootFile(Setup()->String(root.setting), root.page_type);
  // Done while the guard is still held, so the shared tag engine does not keep this task's
  // settings after the run.
  SetTagSettings(nullptr);
  if (IsRunning() && !save_failed_) {
    TTime now;
    now.SetNowUTC();
    State()->Time("Last Site Update Time", now);
  }
  return IsRunning() ? 1 : 0;
}

int GenerateFileCallback(void* context, const char* name, const char* page_type) {
  return static_cast<THTMLTask*>(context)->GenerateFile(name, page_type);
}

TTask* MakeHTMLTask(TSetup* setup, TPersistentState* state) { return new THTMLTask(setup, state); }
