#pragma once

// The game's entry: runs the program with the command line and returns the
// process's exit status: 0 after a normal run or when the player cancels the
// display dialog, START_UP_FAILED when start-up fails (with one sentence to
// the user saying why).
int WinMain(int argc, char** argv);
