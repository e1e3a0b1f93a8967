/*
 * Adds the skip-taskbar state to a window's state property over Qt's own xcb connection. Atom
 * turns names into server atoms; KeepOffTaskBar reads the current list, appends to it and writes
 * it back whole. Each reply is a malloc'ed block, so its unique_ptr releases it with free.
 */
#include "app/taskbar_button.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The 0 is only_if_exists: the server creates an unknown name, so XCB_ATOM_NONE here means that
// the request failed.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(
          connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
          nullptr),
      &std::free);
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

}  // namespace

void KeepOffTaskBar(QWidget* window) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr) return;
  xcb_connection_t* connection = x11->connection();
  // winId creates the native window when there is none yet, so the property can be set before the
  // first show.
  const auto id = static_cast<xcb_window_t>(window->winId());
  const xcb_atom_t state = Atom(connection, "_NET_WM_STATE");
  const xcb_atom_t skip_taskbar = Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
  if (state == XCB_ATOM_NONE || skip_taskbar == XCB_ATOM_NONE) return;

  // The states already asked for stay; Qt adds its own to them when it maps
  // the window.
  std::vector<xcb_atom_t> states;
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
      xcb_get_property_reply(connection,
                             xcb_get_property(connection, 0, id, state, XCB_ATOM_ATOM, 0, 1024),
                             nullptr),
      &std::free);
  if (reply && reply->format == 32) {
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes: 12 bytes are 3 atoms.
    states.assign(atoms, atoms + xcb_get_property_value_length(reply.get()) / 4);
  }
  for (xcb_atom_t atom : states) {
    if (atom == skip_taskbar) return;
  }
  states.push_back(skip_taskbar);
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                      static_cast<uint32_t>(states.size()), states.data());
  xcb_flush(connection);
}
