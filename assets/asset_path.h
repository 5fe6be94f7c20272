// Paths of asset files made from a folder and a name.
#pragma once

#include <cstddef>

// "<folder>\<name>", or the name alone for an empty folder. False when it
// does not fit (out is then empty).
bool JoinAssetPath(char* out, size_t size, const char* folder, const char* name);
// Replaces the last three characters of a file name with `extension` (three
// characters), or appends it to a shorter name. False when the name is empty
// or the result does not fit.
bool ReplaceExtension(char* name, size_t size, const char* extension);
