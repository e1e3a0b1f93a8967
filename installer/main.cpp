/*
 * Passes the command line to InstallerMain and returns its exit code.
 */
#include "installer/installer_main.h"

int main(int argc, char** argv) { return InstallerMain(argc, argv); }
