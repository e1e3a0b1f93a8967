// A second start of a running profile, seen from the running instance: the
// second process opens no file and ends, and the running status window comes
// to the front.
#include <brontel/setup.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "app/program_context.h"
#include "app/status_dialog.h"
#include "tests/app_support/child_process.h"
#include "tests/app_support/qt_pump.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::set<std::string> Listing(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) names.insert(entry.path());
  return names;
}

TEST(SecondStartTest, RunningInstanceShowsItsWindowAndTheSecondOpensNothing) {
  qvtest::TempDir program;
  qvtest::TempDir runtime;
  setenv("QUORVANE_PROGRAM_DIR", program.path().c_str(), 1);
  setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  apptest::EnsureApplication();

  // This process serves the profile "sig", as a started program would.
  ProgramContext& context = Program();
  ASSERT_EQ(context.instance_event.Create("sig_Quorvane"),
            platform::SingleInstanceEvent::Outcome::kCreated);
  context.setup = _OpenSetup("sig_setup.ini");
  context.state = _OpenPersistentState("sig_state.ini");
  auto dialog = std::make_unique<TProgramStatusDialog>(context);
  ASSERT_FALSE(dialog->isVisible());
  const std::set<std::string> before = Listing(program.path());

  apptest::ChildProgram second({"sig"}, program.path(), runtime.path());
  ASSERT_TRUE(second.WaitExit(60000));
  EXPECT_EQ(second.ExitCode(), 0);
  EXPECT_EQ(Listing(program.path()), before) << "the second start wrote into the program folder";
  EXPECT_TRUE(apptest::PumpUntil([&] { return dialog->isVisible(); }));

  dialog.reset();
  _CloseSetup(context.setup);
  _ClosePersistentState(context.state);
  context.setup = nullptr;
  context.state = nullptr;
  context.instance_event.Close();
  unsetenv("QUORVANE_PROGRAM_DIR");
  unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
