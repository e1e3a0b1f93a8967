// Program-wide state of the main program: made at start-up, read by every
// form and by the agent thread, kept for the life of the process.
#pragma once

#include <functional>
#include <string>

#include "app/content_gate.h"
#include "platform/single_instance.h"

class TSetup;
class TPersistentState;
class QDialog;

struct ProgramContext {
  // The first command-line argument and "_", or empty.
  std::string profile_prefix;
  // This process's claim on its profile; watched by the status window.
  platform::SingleInstanceEvent instance_event;
  // Both stores are owned by start-up and closed at shutdown; null until
  // opened. Used from the window thread and the agent thread.
  TSetup* setup = nullptr;
  TPersistentState* state = nullptr;
  // The control center, while one exists: the scheduler starts no run and a
  // second start raises it while it is visible. Null when none exists.
  QDialog* control_center = nullptr;
  // Held by an agent run from its start until it is collected, and by a
  // page preview while it generates pages.
  ContentGate content_gate;
  // Adds (true) or removes (false) the status window's notification-area
  // icon at once; unset while no status window exists.
  std::function<void(bool shown)> show_tray_icon;
};

// The one context of the process. Start-up fills it before any form or
// thread exists; tests fill it themselves.
ProgramContext& Program();
