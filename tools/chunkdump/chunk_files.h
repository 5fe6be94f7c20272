// Chunk files for the data tools: each writer opens the file by name through
// the kit's file functions, writes one object's chunk (stamped version
// 0x33002, build 0xFFFF) and closes it; each reader finds the object's chunk
// in a file and reads it. The kit must be started (the writers and readers
// use its objects and plug-in registries).
#pragma once

#include "platform/kit/rw_types.h"

struct RpClump;
struct RpGeometry;
struct RwTexDictionary;

// False (with the kit's error set) when the file cannot be written.
bool WriteClumpFile(const RwChar* path, RpClump* clump);
bool WriteTexDictionaryFile(const RwChar* path, RwTexDictionary* dict);
bool WriteGeometryFile(const RwChar* path, const RpGeometry* geometry);

// Null when the file cannot be read or holds no such chunk.
RpClump* ReadClumpFile(const RwChar* path);
RwTexDictionary* ReadTexDictionaryFile(const RwChar* path);
