#pragma once

// The game's entry: runs the program with the command line and returns the
// process's exit status.
int WinMain(int argc, char** argv);
