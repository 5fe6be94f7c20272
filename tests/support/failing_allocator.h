// Allocation failure on demand, for tests that make the k-th allocation of a
// reader fail for every k. Linking failing_allocator.cpp puts a counting
// operator new and delete in place of the program's; kFailingMemory is a
// memory table for the kit that counts with it, and the game heap's four calls
// (GameMalloc and the rest) go through that table too. Only allocations on the
// thread that armed the failure count.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "platform/kit/kit.h"

namespace testsupport
{

// From now on on this thread, the k-th allocation (k >= 1) through operator
// new (throwing std::bad_alloc, or null for the nothrow forms) or through
// kFailingMemory fails, once.
void ArmAllocationFailure(uint64_t k);
// Stops counting; returns whether the armed allocation failed.
bool DisarmAllocationFailure();

// Blocks handed out by operator new, or by kFailingMemory (the game heap
// included), and not released.
uint64_t LiveNewBlocks();
uint64_t LiveKitBlocks();

extern const RwMemoryFunctions kFailingMemory;

// Runs `attempt` with the k-th allocation failing for k = 1, 2, ... until an
// attempt does not reach its k-th allocation, and returns how many attempts
// met a failure. `attempt` returns whether its read succeeded and releases
// whatever it made. Every attempt must leave no block of either kind behind;
// one that met a failure must report failure, unless `mayGoOn` (a reader
// that goes on without a part it could not have, as a menu script without a
// picture it could not load); the last must succeed.
uint64_t SweepAllocationFailures(const std::function<bool()>& attempt, uint64_t limit = 100000,
                                 bool mayGoOn = false);

} // namespace testsupport
