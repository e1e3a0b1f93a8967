// The main program's entry: picks the profile, makes sure one process serves
// it, opens the stores, writes the first-run defaults, runs the windows until
// the status window closes, and closes what it opened.
#pragma once

#include "app/agent_engine.h"

// The process entry with its command line; the process's exit code. A second
// start of a running profile signals the running process and returns 0
// having opened no file. When no single-instance guard can be made the
// program says so and returns 1 having opened no file. `engine` is what
// agent runs call (test programs give their own).
int ProgramMain(int argc, char** argv, const AgentEngine& engine = LinkedEngine());
