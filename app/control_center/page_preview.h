// The preview of generated pages: the "HTML" task runs once on a thread of
// its own, between the engine's initialize and uninitialize calls, while
// the control center stays usable; when it ends, the chosen page of the
// local site folder opens in the desktop's browser. Nothing is uploaded.
//
// The preview holds the program's content gate while it works: no agent
// run and no second preview starts meanwhile, and the View buttons are
// disabled. Window thread only.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "app/agent_engine.h"

class TThreadTask;
struct ProgramContext;

class TPagePreview {
 public:
  // `error` tells the user why a preview cannot start or a page not open.
  TPagePreview(ProgramContext& program, const AgentEngine& engine,
               std::function<void(const QString&)> error);
  // Waits for a preview still working: its thread is never freed running.
  ~TPagePreview();
  TPagePreview(const TPagePreview&) = delete;
  TPagePreview& operator=(const TPagePreview&) = delete;

  // Called when a preview starts and when it has ended.
  void AddWatcher(std::function<void()> watcher) { watchers_.push_back(std::move(watcher)); }
  // What opens the page at the end (the desktop's opener unless replaced).
  void SetPageOpener(std::function<void(const QString& path)> open) { open_page_ = std::move(open); }

  // Starts a preview that ends by opening "Local directory" + page_name.
  // False, telling the user, while a preview or an agent run holds the
  // content gate.
  bool Start(const QString& page_name);
  bool Running() const { return thread_ != nullptr; }

 private:
  void GenerateFilesThreadDone();
  void TellWatchers();

  ProgramContext& program_;
  AgentEngine engine_;
  std::function<void(const QString&)> error_;
  std::function<void(const QString&)> open_page_;
  std::vector<std::function<void()>> watchers_;
  QString page_name_;
  // The end notification runs on this object's thread; it goes before the
  // preview does, and a notification still queued for it with it.
  std::unique_ptr<QObject> notifier_;
  std::unique_ptr<TThreadTask> thread_;
};
