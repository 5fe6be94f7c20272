// The game's heap and its bump buffer. Every heap call holds the one heap
// lock, so the sound stream threads may allocate while the main thread does;
// the rendering kit is handed the same four functions. operator new of the
// whole program gives zero-filled memory. A test program may replace the four
// (they are weak) to count blocks or fail on demand.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/os/os.h"

void* GameMalloc(size_t size);
void* GameCalloc(size_t count, size_t size);
void* GameRealloc(void* pointer, size_t size);
void GameFree(void* pointer);

// The one heap lock (recursive; the crash path may take it again).
os::RecursiveMutex& GetHeapLock();

// The bump buffer of 1.5 MB from which each match carves its replay
// recordings. Taken once at start-up, never released, reset by each match.
inline constexpr uint32_t CD_BUFFER_SIZE = 0x180000;
// Takes the buffer through GameMalloc; false when that fails. Idempotent.
bool CreateCDBuffer();
// Voids every area handed out so far: the next area starts at the buffer's
// start again.
void ResetCDBuffer();
// The next `size` bytes, unaligned. Null (with a log line) when the buffer
// does not exist or the request would pass its end.
void* AllocateFromCDBuffer(uint32_t size);
uint32_t GetCDBufferUsed();

// A nestable timer: begin != 0 pushes the high-resolution counter, begin == 0
// pops it and records the elapsed milliseconds. Returns -1 (doing nothing)
// when a push would pass 100 levels or a pop finds none, else 0.
int ProfileTimer(const char* label, int begin);
