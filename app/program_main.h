// The main program's entry: picks the profile, makes sure one process serves
// it, opens the stores, writes the first-run defaults, runs the windows until
// the status window closes, and closes what it opened.
#pragma once

// The process entry with its command line; the process's exit code. A second
// start of a running profile signals the running process and returns 0
// having opened no file.
int ProgramMain(int argc, char** argv);
