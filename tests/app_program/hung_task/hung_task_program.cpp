// The main program over an agent whose first task never returns, not even
// when it is interrupted: the program as it is when a task hangs. Once the
// task runs it writes "running" into "hung task running" in the program
// folder.
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>

#include "app/program_main.h"
#include "tests/app_support/scripted_engine.h"

int main(int argc, char** argv) {
  apptest::ScriptedEngine& engine = apptest::ScriptedEngine::Get();
  engine.Script("MAIL RETRIEVAL", [](apptest::ScriptedTask&) -> int32_t {
    std::ofstream(std::string(getenv("QUORVANE_PROGRAM_DIR")) + "/hung task running") << "running";
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
  });
  return ProgramMain(argc, argv, engine.Calls());
}
