// The installer's entry.
#pragma once

// Initializes the application, shows the setup window over the distribution
// folder the installer's executable lies in, and runs the message loop until
// the window closes. Returns the process's exit code.
int InstallerMain(int argc, char** argv);
