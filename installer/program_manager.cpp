/*
 * Parses one bracketed command at a time and turns it into files below the user's data and
 * configuration folders. Execute splits the text into a verb and arguments and picks CreateGroup,
 * ShowGroup or AddItem by verb, argument count and quoting. The two group commands set
 * current_group_, which AddItem reads, so one of them must succeed before an item can be added.
 * Files are written through WriteWhole.
 */
#include "installer/program_manager.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include "installer/desktop_entry.h"

namespace {

constexpr char16_t kStartupGroup[] = u"Startup";

// A base folder per the XDG base directory rules: the variable when it holds
// a full path, else the home folder and `fallback`. Ends in "/".
QString BaseFolder(const char* variable, const QString& fallback) {
  const QString value = qEnvironmentVariable(variable);
  // An unset, empty or relative value does not start with "/" and gives way to the fallback.
  const QString folder = value.startsWith(u'/') ? value : QDir::homePath() + u'/' + fallback;
  return folder.endsWith(u'/') ? folder : folder + u'/';
}

// Single spaces may stand between words, so an empty text and a leading or doubled space are
// refused. A slash is refused too, which keeps a name from adding a folder level to the paths
// built from it.
bool IsName(const QString& text) {
  static const QRegularExpression kName(QStringLiteral("^[A-Za-z0-9_-]+( [A-Za-z0-9_-]+)*$"));
  return kName.match(text).hasMatch();
}

QString FileName(const QString& name) { return QString(name).replace(u' ', u'-'); }

QString Category(const QString& group) { return QStringLiteral("X-") + FileName(group); }

// Writes `text` as UTF-8 into `path`, creating its folders.
bool WriteWhole(const QString& path, const QString& text) {
  if (!QDir().mkpath(QFileInfo(path).path())) return false;
  // QSaveFile writes to a temporary file and commit() renames it over the target. An earlier write
  // error makes commit() return false, so write() needs no check of its own.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(text.toUtf8());
  return file.commit();
}

// Splits "a, b" into its arguments; the first may be in double quotes (and
// then holds no double quote). False when malformed.
bool SplitArguments(const QString& text, QStringList* arguments, bool* first_quoted) {
  // Group 1 is a quoted first argument, group 2 an unquoted one, and group 3 the remaining
  // arguments with their leading commas.
  static const QRegularExpression kArguments(
      QStringLiteral("^\\s*(?:\"([^\"]*)\"|([^\",]*?))\\s*((?:,[^\",]*)*)$"));
  const QRegularExpressionMatch match = kArguments.match(text);
  if (!match.hasMatch()) return false;
  *first_quoted = match.capturedStart(1) >= 0;
  // The quoted case is told by whether group 1 took part in the match, not by its text, so ""
  // still counts as quoted.
  arguments->append(*first_quoted ? match.captured(1) : match.captured(2));
  const QString rest = match.captured(3);
  if (!rest.isEmpty()) {
    // mid(1) drops the leading comma, which would otherwise yield an empty argument: ", 4" becomes
    // " 4" and then "4".
    for (const QString& argument : rest.mid(1).split(u',')) arguments->append(argument.trimmed());
  }
  return true;
}

}  // namespace

ProgramManager::ProgramManager()
    : data_home_(BaseFolder("XDG_DATA_HOME", QStringLiteral(".local/share"))),
      config_home_(BaseFolder("XDG_CONFIG_HOME", QStringLiteral(".config"))) {}

bool ProgramManager::Execute(const QString& command) {
  static const QRegularExpression kCommand(QStringLiteral("^\\[([A-Za-z]+)\\((.*)\\)\\]$"));
  const QRegularExpressionMatch match = kCommand.match(command);
  if (!match.hasMatch()) return false;
  QStringList arguments;
  bool first_quoted = false;
  if (!SplitArguments(match.captured(2), &arguments, &first_quoted)) return false;
  const QString verb = match.captured(1);
  // Quoting is part of the syntax: a group name in quotes or an item path without them matches no
  // branch and fails.
  if (verb == u"CreateGroup" && arguments.size() == 1 && !first_quoted) {
    return CreateGroup(arguments[0]);
  }
  // A second argument, as in "Startup, 4", is accepted but has no effect.
  if (verb == u"ShowGroup" && arguments.size() <= 2 && !first_quoted) {
    return ShowGroup(arguments[0]);
  }
  if (verb == u"AddItem" && arguments.size() == 2 && first_quoted) {
    return AddItem(arguments[0], arguments[1]);
  }
  return false;
}

bool ProgramManager::CreateGroup(const QString& group) {
  // Startup is refused because it stands for the autostart folder and has no directory entry or
  // menu file.
  if (!IsName(group) || group == kStartupGroup) return false;
  const QString directory_file = FileName(group) + QStringLiteral(".directory");
  const bool made =
      WriteWhole(data_home_ + QStringLiteral("desktop-directories/") + directory_file,
                 DirectoryEntry(group)) &&
      WriteWhole(config_home_ + QStringLiteral("menus/applications-merged/") + FileName(group) +
                     QStringLiteral(".menu"),
                 MenuFile(group, directory_file, Category(group)));
  // After a failure the earlier group stays current; if there was none, a following AddItem fails.
  if (made) current_group_ = group;
  return made;
}

bool ProgramManager::ShowGroup(const QString& group) {
  // Startup needs no check on disk. Other groups count as existing when their directory entry
  // does, so a group made in an earlier run can be selected again.
  if (group != kStartupGroup &&
      !(IsName(group) && QFileInfo::exists(data_home_ + QStringLiteral("desktop-directories/") +
                                           FileName(group) + QStringLiteral(".directory")))) {
    return false;
  }
  current_group_ = group;
  return true;
}

bool ProgramManager::AddItem(const QString& program_path, const QString& name) {
  if (current_group_.isEmpty() || !IsName(name) || !program_path.startsWith(u'/') ||
      HoldsControlCharacter(program_path)) {
    return false;
  }
  const QString file = FileName(name) + QStringLiteral(".desktop");
  if (current_group_ == kStartupGroup) {
    // Autostart entries belong to no menu, hence the empty category.
    return WriteWhole(config_home_ + QStringLiteral("autostart/") + file,
                      ApplicationEntry(name, program_path, QString()));
  }
  // The category must be the one CreateGroup passed to MenuFile, so both take it from Category().
  return WriteWhole(
      data_home_ + QStringLiteral("applications/") + FileName(current_group_) + u'/' + file,
      ApplicationEntry(name, program_path, Category(current_group_)));
}
