// A real desktop for the main program's tests: a virtual X server (Xvfb) on
// a free display number, the openbox window manager on it, and a
// notification area (trayer) that a test may start late or stop. Every
// process is started by this object, waited for with a bound and stopped by
// its own process id.
//
// The app tests run twice: on Qt's offscreen platform, and with
// QV_TEST_DESKTOP=1 on such a desktop (TestDesktop below), where the tray,
// the window manager's frame and the window's properties are real.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

struct xcb_connection_t;

namespace apptest {

class DesktopDisplay {
 public:
  // Starts the server and the window manager, and the notification area
  // when `with_tray`. Ready() tells whether all of it came up.
  explicit DesktopDisplay(bool with_tray);
  // Stops the notification area, the window manager and the server.
  ~DesktopDisplay();
  DesktopDisplay(const DesktopDisplay&) = delete;
  DesktopDisplay& operator=(const DesktopDisplay&) = delete;

  bool Ready() const { return ready_; }
  // The display's name, as DISPLAY takes it (":N").
  const std::string& Name() const { return name_; }

  // Starts the notification area and waits until it owns the tray
  // selection; true when it does.
  bool StartTray();
  // Stops it and waits until the selection is free.
  void StopTray();
  bool TrayRunning() const;

  // The top-level windows the window manager manages, whose title is
  // `title`, and what the window manager set on one of them.
  std::vector<uint32_t> ManagedWindows(const std::string& title) const;
  // The names of the atoms of _NET_WM_STATE of `window`, as
  // "_NET_WM_STATE_SKIP_TASKBAR".
  std::vector<std::string> WindowStates(uint32_t window) const;
  // The actions the window manager allows on `window`, as
  // "_NET_WM_ACTION_MAXIMIZE_HORZ".
  std::vector<std::string> AllowedActions(uint32_t window) const;
  // True while `window` is mapped (viewable).
  bool Viewable(uint32_t window) const;

 private:
  // The owner of the atom's selection on this display (0: none).
  uint32_t SelectionOwner(const char* selection) const;
  bool WindowManagerRunning() const;
  std::vector<std::string> AtomListProperty(uint32_t window, const char* property) const;

  bool ready_ = false;
  std::string name_;
  pid_t server_ = -1;
  pid_t window_manager_ = -1;
  pid_t tray_ = -1;
  xcb_connection_t* connection_ = nullptr;
};

// The desktop of this test process when the tests run with QV_TEST_DESKTOP
// set: started on first use, with DISPLAY and QT_QPA_PLATFORM=xcb set for
// the process and its children, stopped when the process ends. Null when the
// tests run offscreen. A desktop that does not come up fails the process.
DesktopDisplay* TestDesktop();

}  // namespace apptest
