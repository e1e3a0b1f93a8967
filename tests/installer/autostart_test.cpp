// The whole road on a virtual X display: the installed program's autostart
// entry, started by GLib's desktop-entry launcher, runs the installed program
// (which makes its first-run files beside itself); a second install over the
// running program replaces its files and keeps the user's.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <QString>

#include <string>
#include <vector>

#include "installer/distribution_copy.h"
#include "installer/progman_commands.h"
#include "installer/program_manager.h"
#include "tests/installer/installer_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xvfb_display.h"

namespace {

using installertest::DistributionFolder;
using installertest::ProcessesRunning;
using installertest::WaitUntil;
using qvtest::ReadFile;
using qvtest::RunCommand;

class AutostartTest : public installertest::TemporaryHome {};

TEST_F(AutostartTest, TheEntryStartsTheInstalledProgramUnderX) {
  qvtest::XvfbDisplay display;
  ASSERT_TRUE(display.Started());
  const QString target = HomePath("Quorvane/");
  ASSERT_TRUE(CopyDistribution(DistributionFolder(), target, false, QStringLiteral("installer"))
                  .isEmpty());
  ProgramManager program_manager;
  for (const QString& command : StartupCommands(target)) {
    ASSERT_TRUE(program_manager.Execute(command));
  }

  const std::string program = Home() + "/Quorvane/quorvane";
  const std::string entry = ConfigHome() + "/autostart/Quorvane.desktop";
  int code = -1;
  // The program inherits the launcher's output: a file, not our pipe.
  const std::string log = Home() + "/launch.log";
  RunCommand("env -u QT_QPA_PLATFORM DISPLAY=" + display.Name() + " gio launch '" + entry +
                 "' > '" + log + "' 2>&1",
             &code);
  ASSERT_EQ(code, 0) << ReadFile(log);
  ASSERT_TRUE(WaitUntil([&] { return ProcessesRunning(program).size() == 1; }, 30000));
  const pid_t started = ProcessesRunning(program).front();
  // Its first run makes the data folder and writes the settings file in its
  // folder, the run interval last.
  EXPECT_TRUE(WaitUntil(
      [&] {
        return access((Home() + "/Quorvane/Data").c_str(), F_OK) == 0 &&
               ReadFile(Home() + "/Quorvane/setup.ini").find("Agent Run Time Interval=30") !=
                   std::string::npos;
      },
      30000))
      << ReadFile(Home() + "/Quorvane/setup.ini");
  const std::string settings = ReadFile(Home() + "/Quorvane/setup.ini");

  // A second install while the program runs.
  EXPECT_TRUE(CopyDistribution(DistributionFolder(), target, false, QStringLiteral("installer"))
                  .isEmpty());
  EXPECT_EQ(RunCommand("cmp '" + program + "' '" + DistributionFolder().toStdString() +
                       "quorvane' && echo same"),
            "same\n");
  EXPECT_EQ(ReadFile(Home() + "/Quorvane/setup.ini"), settings);
  EXPECT_EQ(access((Home() + "/Quorvane/Data").c_str(), F_OK), 0);

  // The replaced program no longer runs under its path: it is stopped by
  // the id it had.
  EXPECT_EQ(kill(started, SIGKILL), 0);
  EXPECT_TRUE(WaitUntil(
      [&] { return access(("/proc/" + std::to_string(started) + "/exe").c_str(), F_OK) != 0; },
      10000));
}

}  // namespace
