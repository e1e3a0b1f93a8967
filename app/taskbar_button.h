// Whether a window has a button in the desktop's task bar. The status window
// is reached through its notification-area icon and has none while the icon
// shows.
#pragma once

class QWidget;

// Asks the window manager to give the top-level `window` no task-bar button
// once it is mapped: call it while the window is about to be shown. On X11
// this is the window state _NET_WM_STATE_SKIP_TASKBAR (the window manager
// drops it when the window is hidden, so it is asked for at every show); on
// other platforms (offscreen) nothing happens.
void KeepOffTaskBar(QWidget* window);
