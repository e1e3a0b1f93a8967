/*
 * Brings up a private X desktop for tests, made of Xvfb, openbox and optionally trayer, and
 * answers questions about its windows over its own xcb connection. Startup is strictly ordered:
 * the server reports its display number through a pipe, the connection is opened to that display,
 * and the window manager and then the tray are started on it. Each helper counts as up only when
 * its trace on the X server is seen, not when its process exists. The shared instance is built on
 * first request and puts its display into the environment for Qt and for child processes.
 */
#include "tests/app_support/desktop_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

extern char** environ;

namespace apptest {
namespace {

constexpr int kStartBoundMs = 60000;  // a loaded machine starts X slowly
constexpr int kStopBoundMs = 5000;

// Starts `arguments` on `display` (none: DISPLAY removed) with its output
// thrown away; -1 when it could not be started. Descriptors opened without
// close-on-exec are inherited.
pid_t Spawn(const std::vector<std::string>& arguments, const std::string& display) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    if (text.rfind("DISPLAY=", 0) != 0) environment.push_back(text);
  }
  if (!display.empty()) environment.push_back("DISPLAY=" + display);
  std::vector<char*> envp;
  for (std::string& text : environment) envp.push_back(text.data());
  envp.push_back(nullptr);
  std::vector<std::string> argv_text = arguments;
  std::vector<char*> argv;
  for (std::string& text : argv_text) argv.push_back(text.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // The test's own SIGTERM mask or handlers must not reach the helpers.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  sigset_t terminate;
  sigemptyset(&terminate);
  sigaddset(&terminate, SIGTERM);
  posix_spawnattr_setsigmask(&attributes, &none);
  // An ignored SIGTERM would survive exec and leave Stop() waiting for its whole bound, so the
  // default action is restored.
  posix_spawnattr_setsigdefault(&attributes, &terminate);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Ends `pid`: SIGTERM, then SIGKILL when it is still there after the bound.
void Stop(pid_t& pid) {
  // Also keeps kill() away from 0 and negative ids, which address process groups or every
  // reachable process.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStopBoundMs);
  // waitpid gives 0 only while the child still runs. Its id (just reaped) or -1 (no such child)
  // both end the loop.
  while (waitpid(pid, nullptr, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The caller's variable is cleared, so a second Stop() does nothing and StartTray() can start a
  // new tray.
  pid = -1;
}

// The condition is tried before the deadline is looked at, so it is checked at least once.
bool WaitFor(const std::function<bool()>& done, int timeout_ms = kStartBoundMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// The display number Xvfb writes to `fd` once it accepts connections.
std::string ReadDisplayNumber(int fd) {
  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartBoundMs);
  while (std::chrono::steady_clock::now() < deadline) {
    // Waits in slices of 100 ms so that the deadline is checked even when nothing arrives. Bytes
    // are gathered up to the newline: "99\n" gives "99". If the server ends first, read() returns
    // 0 and the result is empty.
    pollfd ready = {fd, POLLIN, 0};
    if (poll(&ready, 1, 100) <= 0) continue;
    char byte = 0;
    if (read(fd, &byte, 1) != 1) break;
    if (byte == '\n') return number;
    number += byte;
  }
  return {};
}

// The 0 asks the server to create the atom when it does not exist yet, so a name can be queried
// before any client has used it. The reply is allocated with malloc, hence free as the deleter.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
      xcb_intern_atom_reply(connection, cookie, nullptr), &free);
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

std::string AtomName(xcb_connection_t* connection, xcb_atom_t atom) {
  std::unique_ptr<xcb_get_atom_name_reply_t, decltype(&free)> reply(
      xcb_get_atom_name_reply(connection, xcb_get_atom_name(connection, atom), nullptr), &free);
  if (!reply) return {};
  // The name in the reply has no terminating zero, so its length must be passed.
  return std::string(xcb_get_atom_name_name(reply.get()),
                     static_cast<std::size_t>(xcb_get_atom_name_name_length(reply.get())));
}

// The bytes of a property of `window` (empty when it is missing).
std::string Property(xcb_connection_t* connection, uint32_t window, xcb_atom_t property) {
  // The length 4096 counts 32-bit units, so at most 16384 bytes are returned and anything beyond
  // is cut off.
  std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
      xcb_get_property_reply(connection,
                             xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY,
                                              0, 4096),
                             nullptr),
      &free);
  // There is no reply when the request fails, for instance because the window has gone meanwhile.
  // Callers see that as an empty property.
  if (!reply) return {};
  const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply.get()));
  return std::string(bytes, static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

// Splits the bytes of a 32-bit property into its values. An incomplete rest is dropped: 10 bytes
// give 2 words.
std::vector<uint32_t> Words(const std::string& bytes) {
  std::vector<uint32_t> words(bytes.size() / 4);
  std::memcpy(words.data(), bytes.data(), words.size() * 4);
  return words;
}

xcb_window_t Root(xcb_connection_t* connection) {
  return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

}  // namespace

// Any step that fails returns early; ready_ is assigned only on the last line, once all the others
// have succeeded. What was started until then is left for the destructor to stop.
DesktopDisplay::DesktopDisplay(bool with_tray) {
  int display_pipe[2];
  if (pipe(display_pipe) != 0) return;
  server_ = Spawn({"Xvfb", "-displayfd", std::to_string(display_pipe[1]), "-nolisten", "tcp",
                   "-screen", "0", "1024x768x24"},
                  "");
  // The server has its own copy of the write end. If this one stayed open, a server that died
  // early would never cause end of file, and the read would last until its deadline.
  close(display_pipe[1]);
  const std::string number = server_ > 0 ? ReadDisplayNumber(display_pipe[0]) : std::string();
  close(display_pipe[0]);
  if (number.empty()) return;
  name_ = ":" + number;
  connection_ = xcb_connect(name_.c_str(), nullptr);
  // xcb_connect returns an object even when connecting fails, so the error state has to be asked
  // for separately.
  if (connection_ == nullptr || xcb_connection_has_error(connection_)) return;

  window_manager_ = Spawn({"openbox", "--sm-disable"}, name_);
  if (window_manager_ <= 0 || !WaitFor([this] { return WindowManagerRunning(); })) return;
  ready_ = !with_tray || StartTray();
}

DesktopDisplay::~DesktopDisplay() {
  // The tray goes first because waiting for its selection to clear needs the connection. The
  // server goes last, after its clients.
  StopTray();
  Stop(window_manager_);
  if (connection_ != nullptr) xcb_disconnect(connection_);
  Stop(server_);
}

bool DesktopDisplay::StartTray() {
  // With a tray already started, no second one is spawned; only its present state is reported.
  if (tray_ > 0) return TrayRunning();
  tray_ = Spawn({"trayer", "--edge", "bottom", "--align", "right", "--widthtype", "request",
                 "--height", "24", "--SetDockType", "true"},
                name_);
  return tray_ > 0 && WaitFor([this] { return TrayRunning(); });
}

void DesktopDisplay::StopTray() {
  if (tray_ <= 0) return;
  Stop(tray_);
  // The server drops the selection when it notices the closed connection, which can be slightly
  // after the process has ended. Without this wait a caller could still see the old tray.
  WaitFor([this] { return !TrayRunning(); }, kStopBoundMs);
}

bool DesktopDisplay::TrayRunning() const {
  // A system tray announces itself by owning this selection, where S0 stands for screen 0. An
  // owner of 0 means there is none.
  return connection_ != nullptr && SelectionOwner("_NET_SYSTEM_TRAY_S0") != 0;
}

uint32_t DesktopDisplay::SelectionOwner(const char* selection) const {
  std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&free)> reply(
      xcb_get_selection_owner_reply(
          connection_, xcb_get_selection_owner(connection_, Atom(connection_, selection)), nullptr),
      &free);
  return reply ? reply->owner : 0;
}

// A window manager following the EWMH convention sets this property on the root window, so its
// presence shows that openbox has taken over. The connection must already be open, as this is not
// checked here.
bool DesktopDisplay::WindowManagerRunning() const {
  return !Property(connection_, Root(connection_), Atom(connection_, "_NET_SUPPORTING_WM_CHECK"))
              .empty();
}

std::vector<uint32_t> DesktopDisplay::ManagedWindows(const std::string& title) const {
  std::vector<uint32_t> found;
  if (connection_ == nullptr) return found;
  const xcb_atom_t name = Atom(connection_, "_NET_WM_NAME");
  // The window manager keeps the ids of the windows it manages in this root property. Windows it
  // does not manage are therefore not found, even when the title matches exactly.
  for (uint32_t window :
       Words(Property(connection_, Root(connection_), Atom(connection_, "_NET_CLIENT_LIST")))) {
    if (Property(connection_, window, name) == title) found.push_back(window);
  }
  return found;
}

// The property holds atoms as numbers; each is turned into its name by a round trip to the server.
// A missing property gives an empty list, the same as one with no entries.
std::vector<std::string> DesktopDisplay::AtomListProperty(uint32_t window, const char* property) const {
  std::vector<std::string> names;
  if (connection_ == nullptr) return names;
  for (uint32_t atom : Words(Property(connection_, window, Atom(connection_, property)))) {
    names.push_back(AtomName(connection_, atom));
  }
  return names;
}

std::vector<std::string> DesktopDisplay::WindowStates(uint32_t window) const {
  return AtomListProperty(window, "_NET_WM_STATE");
}

std::vector<std::string> DesktopDisplay::AllowedActions(uint32_t window) const {
  return AtomListProperty(window, "_NET_WM_ALLOWED_ACTIONS");
}

bool DesktopDisplay::Viewable(uint32_t window) const {
  if (connection_ == nullptr) return false;
  std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&free)> reply(
      xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window),
                                      nullptr),
      &free);
  // Viewable means that the window and all its ancestors are mapped. It can still be covered by
  // other windows.
  return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

// The decision is made once, on the first call, and kept, so changing QV_TEST_DESKTOP later has no
// effect. Unset or empty gives null.
DesktopDisplay* TestDesktop() {
  static DesktopDisplay* desktop = []() -> DesktopDisplay* {
    const char* wanted = getenv("QV_TEST_DESKTOP");
    if (wanted == nullptr || *wanted == '\0') return nullptr;
    // Being static, the display is destroyed at normal exit, which ends the helper processes. The
    // std::exit() below takes that path too.
    static DesktopDisplay display(true);
    if (!display.Ready()) {
      std::fprintf(stderr, "the test desktop (Xvfb, openbox, trayer) did not come up\n");
      std::exit(1);
    }
    // Qt reads these when the application object is created, so the first call must come before
    // that. Children that copy the environment afterwards get them as well.
    setenv("DISPLAY", display.Name().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    return &display;
  }();
  return desktop;
}

}  // namespace apptest
