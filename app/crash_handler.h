// The crash path for memory-access faults: log what happened, take the
// rendering engine down when it is up (freeing nothing), end the log with
// its crash line and leave with exit status 255. A second fault on the way
// reaches a second handler that only closes the log and leaves.
#pragma once

#include <cstdint>

class RwSkel;

// Installs SegvHandler for SIGSEGV. False when it cannot be installed.
bool InstallCrashHandler();
// The application the crash path terminates while the engine is ready
// (null: none).
void SetCrashApplication(RwSkel* app);

// Arms CrashHandler2 for SIGSEGV first, breaks into a debugger when one is
// attached, then runs CrashHandler.
void SegvHandler(int signal);
// Never returns: ends the process with exit status 255.
[[noreturn]] void CrashHandler(int signal);
[[noreturn]] void CrashHandler2(int signal);

// A release function with the kit's signature that logs and counts the call
// and frees nothing: the crash path's, where the heap is in doubt.
void CountingFree(void* pointer);
// As CountingFree, but the block is released to the game's heap: the normal
// end of the program's, so that it ends with nothing held.
void CountingRelease(void* pointer);
int32_t GetCountingFreeCount();
