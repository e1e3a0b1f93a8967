// The Program Manager command strings and their desktop entries: the exact
// texts, where the files land with and without the XDG variables, checks by
// desktop-file-validate and an XML parser, Exec quoting read back by GLib's
// own launcher, and the commands the layer refuses.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <QStringList>

#include <filesystem>
#include <string>

#include "installer/desktop_entry.h"
#include "installer/progman_commands.h"
#include "installer/program_manager.h"
#include "tests/installer/installer_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using qvtest::ReadFile;
using qvtest::RunCommand;
using qvtest::WriteFile;

TEST(ProgmanCommands, AreTheRegistrationStrings) {
  // The folder must end in "/", because the program name is appended to it directly:
  // "/home/ann/Quorvane/" gives "/home/ann/Quorvane/quorvane".
  const QString target = QStringLiteral("/home/ann/Quorvane/");
  EXPECT_EQ(GroupCommands(target),
            (QStringList{QStringLiteral("[CreateGroup(Quorvane)]"),
                         QStringLiteral("[ShowGroup(Quorvane)]"),
                         QStringLiteral("[AddItem(\"/home/ann/Quorvane/quorvane\", Quorvane)]")}));
  EXPECT_EQ(StartupCommands(target),
            (QStringList{QStringLiteral("[ShowGroup(Startup, 4)]"),
                         QStringLiteral("[AddItem(\"/home/ann/Quorvane/quorvane\", Quorvane)]")}));
}

// Two layers of escaping stack up. Inside the quotes, "$", "`" and "\" get a backslash, and then
// each backslash is doubled because the value is itself an escaped string. So "$" becomes "\\$"
// and a single "\" becomes four. A "%" is doubled because a lone one would start a field code,
// while characters such as ";" and "&" need no more than the surrounding quotes.
TEST(ExecValue, QuotesAndEscapesAsDesktopEntriesSay) {
  const struct {
    const char* path;
    const char* exec;
  } cases[] = {
      {"/opt/Quorvane/quorvane", R"("/opt/Quorvane/quorvane")"},
      {"/home/ann/My Programs/quorvane", R"("/home/ann/My Programs/quorvane")"},
      {"/srv/$HOME/quorvane", R"("/srv/\\$HOME/quorvane")"},
      {"/srv/`id`/quorvane", R"("/srv/\\`id\\`/quorvane")"},
      {"/srv/back\\slash/quorvane", R"("/srv/back\\\\slash/quorvane")"},
      {"/srv/100%/quorvane", R"("/srv/100%%/quorvane")"},
      {"/srv/it's;&|<>/quorvane", R"("/srv/it's;&|<>/quorvane")"},
      {"/srv/Zürich/quorvane", "\"/srv/Zürich/quorvane\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExecValue(QString::fromUtf8(c.path)).toStdString(), c.exec) << c.path;
  }
}

// The range includes DEL (0x7f) and the C1 controls such as 0x85, not just the codes below 0x20.
// The "é" at 0xe9 lies above them and must pass.
TEST(ExecValue, TellsControlCharactersApart) {
  EXPECT_FALSE(HoldsControlCharacter(QStringLiteral("/home/ann/Quorvane \u00e9")));
  for (const char16_t c : {u'\n', u'\t', u'\x01', u'\x7f', u'\x85'}) {
    EXPECT_TRUE(HoldsControlCharacter(QStringLiteral("/home/ann/") + QChar(c))) << int(c);
  }
}

// Registers through the command strings themselves, so these tests cover the texts and their
// execution together. The temporary home of the base class receives the files.
class ProgramManagerTest : public installertest::TemporaryHome {
 protected:
  // The path goes to the shell in single quotes and so must not contain one. Besides the exit
  // code, the output is searched, with stderr merged in, so a run that ends with 0 but prints
  // "error" fails as well.
  void ExpectValid(const std::string& path) {
    int code = -1;
    const std::string output = RunCommand("desktop-file-validate '" + path + "' 2>&1", &code);
    EXPECT_EQ(code, 0) << path << "\n" << output;
    EXPECT_EQ(output.find("error"), std::string::npos) << output;
  }
  void Register(const QString& target) {
    // One manager runs the whole sequence because the current group is kept between commands. The
    // AddItem text is the same in both lists: after ShowGroup(Quorvane) it makes the menu item,
    // after ShowGroup(Startup, 4) the autostart entry. Changing the order changes where the files
    // land.
    ProgramManager program_manager;
    for (const QString& command : GroupCommands(target) + StartupCommands(target)) {
      EXPECT_TRUE(program_manager.Execute(command)) << command.toStdString();
    }
  }
};

TEST_F(ProgramManagerTest, RegistersMenuFolderItemAndAutostartEntry) {
  Register(HomePath("Quorvane/"));
  const std::string directory = DataHome() + "/desktop-directories/Quorvane.directory";
  const std::string item = DataHome() + "/applications/Quorvane/Quorvane.desktop";
  const std::string autostart = ConfigHome() + "/autostart/Quorvane.desktop";
  const std::string menu = ConfigHome() + "/menus/applications-merged/Quorvane.menu";
  for (const std::string& entry : {directory, item, autostart}) ExpectValid(entry);
  // The newline right after the closing quote is part of the match, so an argument added to the
  // Exec line would fail the test.
  const std::string exec = "Exec=\"" + Home() + "/Quorvane/quorvane\"\n";
  EXPECT_NE(ReadFile(item).find(exec), std::string::npos) << ReadFile(item);
  EXPECT_NE(ReadFile(item).find("Categories=X-Quorvane;\n"), std::string::npos);
  EXPECT_NE(ReadFile(autostart).find(exec), std::string::npos) << ReadFile(autostart);
  EXPECT_NE(ReadFile(directory).find("Name=Quorvane\n"), std::string::npos);

  // The menu file read by an XML parser: a folder "Quorvane" under the
  // applications menu, described by the directory entry, holding the item's
  // category.
  int code = -1;
  // getElementsByTagName searches descendants in document order. The first Menu found is therefore
  // the nested one, and the root's first Name is "Applications" as long as that element stands
  // before the nested menu.
  const std::string parsed = RunCommand(
      "/usr/bin/python3 -c \"import sys, xml.dom.minidom as m\n"
      "d = m.parse(sys.argv[1]).documentElement\n"
      "t = lambda e, n: e.getElementsByTagName(n)[0].firstChild.data\n"
      "inner = d.getElementsByTagName('Menu')[0]\n"
      "print(t(d, 'Name'), t(inner, 'Name'), t(inner, 'Directory'), t(inner, 'Category'))\" '" +
          menu + "'",
      &code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(parsed, "Applications Quorvane Quorvane.directory X-Quorvane\n");
}

TEST_F(ProgramManagerTest, FallsBackToTheHomeFolderWithoutXdgVariables) {
  // The empty string selects the round with both variables unset; the other round sets them to a
  // relative path.
  for (const char* relative : {"", "relative/path"}) {
    SCOPED_TRACE(relative);
    if (*relative == 0) {
      unsetenv("XDG_DATA_HOME");
      unsetenv("XDG_CONFIG_HOME");
    } else {
      // A relative value is not a base folder and is ignored.
      setenv("XDG_DATA_HOME", relative, 1);
      setenv("XDG_CONFIG_HOME", relative, 1);
    }
    Register(HomePath("Quorvane/"));
    EXPECT_EQ(access((Home() + "/.local/share/applications/Quorvane/Quorvane.desktop").c_str(), F_OK), 0);
    EXPECT_EQ(access((Home() + "/.config/autostart/Quorvane.desktop").c_str(), F_OK), 0);
    // Had the relative value been used, the files would have gone below the test's working
    // directory.
    EXPECT_EQ(access("relative", F_OK), -1);
    // Both trees are removed so that the second round cannot pass on files left by the first.
    std::filesystem::remove_all(Home() + "/.local");
    std::filesystem::remove_all(Home() + "/.config");
  }
}

TEST_F(ProgramManagerTest, RefusesWhatItCannotCarryOut) {
  const QString item = QStringLiteral("[AddItem(\"/opt/Quorvane/quorvane\", Quorvane)]");
  {
    // A separate manager, since the one used below has a current group and could not show this
    // refusal.
    ProgramManager program_manager;
    EXPECT_FALSE(program_manager.Execute(item)) << "no current group yet";
    EXPECT_FALSE(program_manager.Execute(QStringLiteral("[ShowGroup(Quorvane)]")))
        << "a group that was never created";
  }
  // Most entries differ from an accepted command in one detail: a missing bracket, an unquoted or
  // relative path, a quote inside the path, a missing item name. Names with "../" are refused for
  // groups and items alike, as they could lead out of the folder the files belong in.
  const char* const refused[] = {
      "[DeleteGroup(Quorvane)]",
      "CreateGroup(Quorvane)",
      "[CreateGroup(../../etc)]",
      "[CreateGroup(Startup)]",
      "[CreateGroup(\"Quorvane\")]",
      "[AddItem(/opt/Quorvane/quorvane, Quorvane)]",
      "[AddItem(\"opt/quorvane\", Quorvane)]",
      "[AddItem(\"/opt/a\"b/quorvane\", Quorvane)]",
      "[AddItem(\"/opt/Quorvane/quorvane\", ../Quorvane)]",
      "[AddItem(\"/opt/Quorvane/quorvane\")]",
  };
  ProgramManager program_manager;
  // With a current group selected, the AddItem commands below must be refused for their own text
  // and not for want of a group.
  ASSERT_TRUE(program_manager.Execute(QStringLiteral("[ShowGroup(Startup, 4)]")));
  for (const char* command : refused) {
    EXPECT_FALSE(program_manager.Execute(QString::fromUtf8(command))) << command;
  }
  EXPECT_FALSE(program_manager.Execute(QStringLiteral("[AddItem(\"/opt/a\nb\", Quorvane)]")));
  // Selecting Startup creates no folder by itself, so its absence shows that none of the refused
  // items got as far as writing.
  EXPECT_EQ(access((ConfigHome() + "/autostart").c_str(), F_OK), -1) << "nothing was written";
  EXPECT_EQ(access((Home() + "/etc").c_str(), F_OK), -1);
}

// GLib's launcher reads the Exec line back: a program at a path full of
// characters that need quoting starts and sees its own path. (GLib looks for
// the program before it turns "%%" into "%", so it cannot start a program
// whose path holds a "%"; the entry is right all the same.)
TEST_F(ProgramManagerTest, GlibStartsTheProgramAtAPathThatNeedsQuoting) {
  const std::string folder = Home() + "/it's a $HOME `x` back\\slash (1);&";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  const std::string program = folder + "/quorvane";
  // The script records its own path in $0. It finds the temporary home through the HOME it
  // inherits from the test, and prints no newline, so the file can be compared with `program`
  // exactly.
  WriteFile(program, "#!/bin/sh\nprintf '%s' \"$0\" > \"$HOME/started\"\n");
  ASSERT_EQ(chmod(program.c_str(), 0755), 0);
  ProgramManager program_manager;
  ASSERT_TRUE(program_manager.Execute(QStringLiteral("[ShowGroup(Startup, 4)]")));
  ASSERT_TRUE(program_manager.Execute(AddItemCommand(QString::fromStdString(folder) + u'/')));
  const std::string entry = ConfigHome() + "/autostart/Quorvane.desktop";
  ExpectValid(entry);
  int code = -1;
  const std::string log = Home() + "/launch.log";
  // Only the program's folder has the awkward name. The entry and the log lie elsewhere under the
  // home, so plain single quotes are enough here.
  RunCommand("gio launch '" + entry + "' > '" + log + "' 2>&1", &code);
  EXPECT_EQ(code, 0) << ReadFile(log);
  // The launcher's exit code does not show that the program has run, so its output file is polled
  // for.
  EXPECT_TRUE(installertest::WaitUntil(
      [&] { return ReadFile(Home() + "/started") == program; }, 20000))
      << ReadFile(Home() + "/started");
}

}  // namespace
