/*
 * Prints a tree of the chunks in a memory block, one line per header, indented by depth.
 * DumpChunks starts DumpLevel on the whole block, and DumpLevel calls itself on payloads that
 * HoldsChunks says are made of chunks, stepping over the others. The first malformed chunk at any
 * depth prints a message and ends the whole dump with false. An empty block prints nothing and
 * succeeds.
 */
#include "tools/chunkdump/chunk_dump.h"

#include <cinttypes>

#include "assets/chunk_stream.h"

namespace chunkdump
{
namespace
{

// Bounds the recursion, and with it the stack, for deeply nested input. A container at this depth
// gets its line, but its payload is stepped over without an error.
constexpr int kMaxDepth = 64;

struct TypeName
{
    uint32_t type;
    const char* name;
};

constexpr TypeName kNames[] = {
    {rwID_STRUCT, "STRUCT"},
    {rwID_STRING, "STRING"},
    {rwID_EXTENSION, "EXTENSION"},
    {rwID_CAMERA, "CAMERA"},
    {rwID_TEXTURE, "TEXTURE"},
    {rwID_MATERIAL, "MATERIAL"},
    {rwID_MATERIALLIST, "MATERIALLIST"},
    {rwID_WORLDSECTOR, "WORLDSECTOR"},
    {rwID_PLANESECTOR, "PLANESECTOR"},
    {rwID_WORLD, "WORLD"},
    {rwID_SPLINE, "SPLINE"},
    {rwID_FRAMELIST, "FRAMELIST"},
    {rwID_GEOMETRY, "GEOMETRY"},
    {rwID_CLUMP, "CLUMP"},
    {rwID_LIGHT, "LIGHT"},
    {rwID_UNICODESTRING, "UNICODESTRING"},
    {rwID_ATOMIC, "ATOMIC"},
    {rwID_NATIVETEXTURE, "NATIVETEXTURE"},
    {rwID_TEXDICTIONARY, "TEXDICTIONARY"},
    {rwID_GEOMETRYLIST, "GEOMETRYLIST"},
    {rwID_HANIMANIMATION, "HANIMANIMATION"},
    {rwID_RIGHTTORENDER, "RIGHTTORENDER"},
    {rwID_SPLINEPLUGIN, "SPLINEPLUGIN"},
    {rwID_LODATOMIC, "LODATOMIC"},
    {rwID_SKIN, "SKIN"},
    {rwID_COLLISION, "COLLISION"},
    {rwID_HANIM, "HANIM"},
    {rwID_MATFX, "MATFX"},
    {rwID_BINMESH, "BINMESH"},
    {rwID_NATIVEDATA, "NATIVEDATA"},
    {0x02665A00, "SEQUENCEDATA"},
    {0x02665A01, "CHARACTERDATA"},
    {0x02665A02, "VERSION"},
    {0x02665A03, "CHARCLUMPDATA"},
};

// Types whose payload is a sequence of chunks.
bool HoldsChunks(uint32_t type)
{
    return ChunkIsComplex(type) || type == rwID_EXTENSION || type == rwID_NATIVETEXTURE ||
           type == rwID_TEXDICTIONARY || type == rwID_NATIVEDATA;
}

// data and size cover one payload, while base is where it starts in the whole block, so the
// printed offsets count from the start of the input at every depth.
bool DumpLevel(const uint8_t* data, size_t size, size_t base, int depth, FILE* out)
{
    size_t offset = 0;
    while (offset < size)
    {
        // Checked before the header is read, so the three fields below lie inside the data.
        if (size - offset < rwCHUNKHEADERSIZE)
        {
            fprintf(out, "%*s@%zu: %zu stray bytes, too few for a chunk header\n", depth * 2, "",
                    base + offset, size - offset);
            return false;
        }
        const uint8_t* header = data + offset;
        uint32_t type = ChunkGetU32(header);
        uint32_t length = ChunkGetU32(header + 4);
        uint32_t stamp = ChunkGetU32(header + 8);
        const char* name = ChunkTypeName(type);
        fprintf(out,
                "%*s@%zu 0x%08" PRIX32 " %s size %" PRIu32 " version 0x%05" PRIX32 " build 0x%04" PRIX32 "\n",
                depth * 2, "", base + offset, type, name ? name : "?", length, ChunkStampVersion(stamp),
                ChunkStampBuild(stamp));
        offset += rwCHUNKHEADERSIZE;
        // Compares with the bytes left instead of adding length to offset, which could wrap
        // around. In a 20-byte block 8 bytes remain after the 12-byte header, so a length of 9 is
        // refused.
        if (length > size - offset)
        {
            fprintf(out, "%*s  chunk overruns its parent: %" PRIu32 " bytes, %zu left\n", depth * 2, "",
                    length, size - offset);
            return false;
        }
        // The length is known to fit by now, so the nested call stays inside this payload.
        if (HoldsChunks(type) && depth < kMaxDepth &&
            !DumpLevel(data + offset, length, base + offset, depth + 1, out))
            return false;
        // Steps over the full payload, whether or not it was descended into, to reach the next
        // sibling.
        offset += length;
    }
    return true;
}

} // namespace

// Null for an unknown type, which DumpLevel prints as a question mark.
const char* ChunkTypeName(uint32_t type)
{
    for (const TypeName& entry : kNames)
    {
        if (entry.type == type)
            return entry.name;
    }
    return nullptr;
}

bool DumpChunks(const uint8_t* data, size_t size, FILE* out)
{
    return DumpLevel(data, size, 0, 0, out);
}

} // namespace chunkdump
