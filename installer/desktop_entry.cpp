/*
 * Builds the entry and menu texts by filling fixed templates and returns them without writing any
 * file. An application entry appears in the menu whose Include names the same category, and that
 * menu's Directory value points to a file holding a DirectoryEntry text.
 */
#include "installer/desktop_entry.h"

bool HoldsControlCharacter(const QString& text) {
  for (const QChar c : text) {
    if (c.category() == QChar::Other_Control) return true;
  }
  return false;
}

QString ExecValue(const QString& program_path) {
  QString quoted = QStringLiteral("\"");
  for (const QChar c : program_path) {
    if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
    quoted += c;
  }
  quoted += u'"';
  // Runs after the quoting, so the backslashes added above are doubled too: a$b becomes a\$b, then
  // a\\$b. A backslash in the path itself ends up as four.
  quoted.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
  quoted.replace(QStringLiteral("%"), QStringLiteral("%%"));
  return quoted;
}

QString ApplicationEntry(const QString& name, const QString& program_path,
                         const QString& category) {
  // Both values go in through one arg call, so a "%1" or "%2" inside the name stays as text
  // instead of being replaced by the program path.
  QString text = QStringLiteral(
                     "[Desktop Entry]\n"
                     "Type=Application\n"
                     "Name=%1\n"
                     "Comment=Runs a small web community of forums, links and surveys\n"
                     "Exec=%2\n"
                     "Terminal=false\n")
                     .arg(name, ExecValue(program_path));
  if (!category.isEmpty()) text += QStringLiteral("Categories=%1;\n").arg(category);
  return text;
}

QString DirectoryEntry(const QString& name) {
  return QStringLiteral("[Desktop Entry]\nType=Directory\nName=%1\n").arg(name);
}

QString MenuFile(const QString& name, const QString& directory_file, const QString& category) {
  return QStringLiteral(
             "<?xml version=\"1.0\"?>\n"
             "<Menu>\n"
             "  <Name>Applications</Name>\n"
             "  <Menu>\n"
             "    <Name>%1</Name>\n"
             "    <Directory>%2</Directory>\n"
             "    <Include>\n"
             "      <Category>%3</Category>\n"
             "    </Include>\n"
             "  </Menu>\n"
             "</Menu>\n")
      .arg(name, directory_file, category);
}
