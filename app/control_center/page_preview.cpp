/*
 * Runs the engine's "HTML" task on a low-priority thread and opens the chosen page once it ends.
 * Start takes the content gate and the busy cursor; the end notification gives both back, or the
 * destructor if the preview is destroyed first. thread_ doubles as the running flag, so it is
 * non-null just as long as the gate is held.
 */
#include "app/control_center/page_preview.h"

#include <brontel/setup.h>
#include <brontel/task.h>

#include <QApplication>

#include "app/control_center/shell_open.h"
#include "app/program_context.h"
#include "app/text_convert.h"
#include "app/thread_task.h"

TPagePreview::TPagePreview(ProgramContext& program, const AgentEngine& engine,
                           std::function<void(const QString&)> error)
    : program_(program), engine_(engine), error_(std::move(error)), notifier_(std::make_unique<QObject>()) {
  open_page_ = [this](const QString& path) { ShellOpenFile(path, error_); };
}

TPagePreview::~TPagePreview() {
  // A null thread_ means that gate and cursor were already given back.
  if (thread_ == nullptr) return;
  thread_.reset();  // waits for the task to return
  program_.content_gate.Leave();
  QApplication::restoreOverrideCursor();
}

void TPagePreview::TellWatchers() {
  for (const auto& watcher : watchers_) watcher();
}

bool TPagePreview::Start(const QString& page_name) {
  if (!program_.content_gate.TryEnter(ContentUser::kPreview)) {
    error_(program_.content_gate.Holder() == ContentUser::kPreview
               ? QStringLiteral("The pages of the last preview are still being generated.")
               : QStringLiteral("The agent is running; preview the pages when it has finished."));
    return false;
  }
  page_name_ = page_name;
  QApplication::setOverrideCursor(Qt::BusyCursor);
  thread_ = std::make_unique<TThreadTask>(
      notifier_.get(),
      [this] {  // on the preview's thread: engine_ is only read
        if (TTask* task = engine_.create_task("HTML")) {
          task->Run();
          engine_.destroy_task(task);
        }
      },
      program_.setup, program_.state, engine_);
  // Set before the thread starts, so even a task that ends at once finds it.
  thread_->SetEndNotification([this] { GenerateFilesThreadDone(); });
  thread_->Start(QThread::LowestPriority);
  TellWatchers();
  return true;
}

void TPagePreview::GenerateFilesThreadDone() {
  // Thread and gate go before the watchers are told, so a watcher that asks Running() gets false.
  thread_.reset();  // the body has returned; this waits only for the thread's end
  program_.content_gate.Leave();
  QApplication::restoreOverrideCursor();
  TellWatchers();
  open_page_(FromCp1252(program_.setup->String("Local directory")) + page_name_);
}
