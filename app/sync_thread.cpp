#include "app/sync_thread.h"

#include <QMetaObject>
#include <QObject>

#include <utility>

SyncThread::SyncThread(QObject* window) : window_(window) {}

SyncThread::~SyncThread() { wait(); }

void SyncThread::SetEndNotification(std::function<void()> notification) {
  end_notification_ = std::move(notification);
}

void SyncThread::SetFreeOnEnd(bool free_on_end) { free_on_end_ = free_on_end; }

void SyncThread::Start(QThread::Priority priority) { start(priority); }

void SyncThread::Synchronize(const std::function<void()>& call) {
  if (QThread::currentThread() == window_->thread()) {
    call();
    return;
  }
  QMetaObject::invokeMethod(window_, call, Qt::BlockingQueuedConnection);
}

void SyncThread::run() {
  Execute();
  // Posted, not waited for: the window thread may be waiting for this thread
  // to end at this moment (collecting a finished run).
  std::function<void()> notification = end_notification_;
  SyncThread* self_to_free = free_on_end_ ? this : nullptr;
  QMetaObject::invokeMethod(
      window_,
      [notification, self_to_free] {
        if (notification) notification();
        delete self_to_free;  // waits the moment until run() has returned
      },
      Qt::QueuedConnection);
}
