// The program's thread class: a QThread with the three things its threads
// need beyond running a body: a terminate flag, an end notification run on
// the window thread, and a synchronous call into the window thread.
#pragma once

#include <QThread>

#include <atomic>
#include <functional>

class QObject;

class SyncThread : public QThread {
 public:
  // `window` is an object of the window thread: synchronous calls and the end
  // notification run on its thread. It must outlive the thread's run.
  explicit SyncThread(QObject* window);
  // Waits for the body to end (the thread must have been told to end first:
  // deleting a thread that still works blocks until it is done). A derived
  // class whose body uses its own members waits in its own destructor too:
  // they are gone before this one runs.
  ~SyncThread() override;

  // Set before Start, on the creating thread. The end notification is posted
  // to the window thread when the body returned; it must not refer to this
  // thread object, which may already be freed when it runs. With free-on-end
  // the object deletes itself on the window thread after the notification ran
  // and the thread has really ended; nobody else may delete it then.
  void SetEndNotification(std::function<void()> notification);
  void SetFreeOnEnd(bool free_on_end);

  // Starts the body at the given priority.
  void Start(QThread::Priority priority);

  // Sets the terminate flag; the body looks at it. Any thread.
  void Terminate() { terminated_.store(true); }
  bool Terminated() const { return terminated_.load(); }

 protected:
  // The thread body.
  virtual void Execute() = 0;

  // Runs `call` on the window thread and returns once it has run. Called on
  // this thread; the window thread must be running its event loop (or come
  // back to it), and must never wait for this thread while it is in here.
  void Synchronize(const std::function<void()>& call);

 private:
  void run() final;

  QObject* window_;
  std::function<void()> end_notification_;
  bool free_on_end_ = false;
  std::atomic<bool> terminated_{false};
};
