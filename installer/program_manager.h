// Program Manager's command language, carried out on the desktop's
// freedesktop.org menus and autostart folder for the current user.
//
// Groups: "Startup" is the autostart folder, $XDG_CONFIG_HOME/autostart
// (~/.config/autostart when unset); it always exists. Any other group G is a
// menu folder: the directory entry $XDG_DATA_HOME/desktop-directories/G.directory
// (~/.local/share when unset), the menu file
// $XDG_CONFIG_HOME/menus/applications-merged/G.menu that places it in the
// applications menu, and its items under $XDG_DATA_HOME/applications/G/, in
// the category X-G. Group and item names consist of letters, digits, spaces,
// "_" and "-"; a space becomes "-" in file names.
//
// Commands (others fail):
//   [CreateGroup(G)]          creates or renews group G; it becomes current
//   [ShowGroup(G)], [ShowGroup(G, n)]   makes the existing group G current
//   [AddItem("path", N)]      adds or replaces item N of the current group,
//                             starting the program at the full path
// Files are written whole (a reader never sees half a file); an existing one
// is replaced. Used by one thread.
#pragma once

#include <QString>
#include <QStringList>

class ProgramManager {
 public:
  // Takes the folders from the environment as it is now.
  ProgramManager();

  // Carries out one command; false when it is unknown, malformed or failed.
  bool Execute(const QString& command);

 private:
  bool CreateGroup(const QString& group);
  bool ShowGroup(const QString& group);
  bool AddItem(const QString& program_path, const QString& name);

  QString data_home_;    // ends in "/"
  QString config_home_;  // ends in "/"
  QString current_group_;  // empty until a group is made current
};
