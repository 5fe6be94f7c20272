/*
 * Redirects the rendering kit's file access to the main archive by overwriting the kit's live
 * function table with the PakFile functions. These turn the kit's opaque file pointer back into an
 * archive handle and pass the call to gc_PakFile. The kit's own functions are kept in the platform
 * object between installation and removal, and a flag there tells which set is in force.
 */
#include "app/platform_pc.h"

#include <cstdint>

#include "core/pak_file.h"
#include "core/trace.h"

namespace
{
// The kit's file pointer is the archive handle (1..8); null means failure.
int32_t ToHandle(void* fptr)
{
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(fptr));
}

RwBool PakFileExists(const RwChar* name)
{
    // Existence is judged by size, so an entry of zero bytes counts as absent.
    return gc_PakFile.GetFileSize(name) != 0;
}

void* PakFileOpen(const RwChar* name, const RwChar* access)
{
    // The handle itself becomes the pointer: handle 3 is pointer value 3, and it must not be
    // dereferenced.
    return reinterpret_cast<void*>(static_cast<intptr_t>(gc_PakFile.OpenFile(name, access)));
}

int PakFileClose(void* fptr)
{
    gc_PakFile.CloseFile(ToHandle(fptr));
    return 0;
}

// Returns bytes, which are items for the byte-sized reads the kit's streams
// make.
size_t PakFileRead(void* addr, size_t size, size_t count, void* fptr)
{
    // Multiplied in 64 bits so that a huge request is capped, not wrapped: 65536 items of 65536
    // bytes would come out as 0 in 32 bits, but here ask for UINT32_MAX.
    const uint64_t bytes = uint64_t{size} * count;
    return gc_PakFile.Read(addr, bytes > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(bytes),
                           ToHandle(fptr));
}

size_t PakFileWrite(const void* addr, size_t size, size_t count, void* fptr)
{
    Trace(-1, TRACE_GENERAL,
          "Error!! Something tried to write to a pak file! addr=%p, size=%d, count=%d, fptr=%p\n", addr,
          static_cast<int>(size), static_cast<int>(count), fptr);
    return 0;
}

RwChar* PakFileGets(RwChar*, int, void*)
{
    return nullptr;
}

int PakFilePuts(const RwChar*, void*)
{
    return 0;
}

int PakFileEof(void* fptr)
{
    return gc_PakFile.Eof(ToHandle(fptr)) ? 1 : 0;
}

int PakFileSeek(void* fptr, long offset, int origin)
{
    return gc_PakFile.Seek(ToHandle(fptr), static_cast<int32_t>(offset), origin);
}

int PakFileFlush(void*)
{
    return 0;
}

int PakFileTell(void* fptr)
{
    return gc_PakFile.Tell(ToHandle(fptr));
}

// The order must follow the fields of RwFileFunctions. Close, eof, flush and tell have the same
// signature, so swapping them would still compile.
constexpr RwFileFunctions PAK_FILE_FUNCTIONS = {
    PakFileExists, PakFileOpen, PakFileClose, PakFileRead,  PakFileWrite, PakFileGets,
    PakFilePuts,   PakFileEof,  PakFileSeek,  PakFileFlush, PakFileTell,
};
} // namespace

bool CPlatformPC::InstallFileSystem()
{
    RwFileFunctions* functions = RwOsGetFileInterface();
    if (!functions)
        return false;
    // Saving the hooks over the kit's own functions would lose those for good.
    if (m_FileSystemInstalled)
        return true;
    m_SavedFileFunctions = *functions;
    *functions = PAK_FILE_FUNCTIONS;
    m_FileSystemInstalled = true;
    return true;
}

bool CPlatformPC::RemoveFileSystem()
{
    RwFileFunctions* functions = RwOsGetFileInterface();
    if (!functions || !m_FileSystemInstalled)
        return false;
    *functions = m_SavedFileFunctions;
    // Clearing the flag lets a later installation save the table afresh.
    m_FileSystemInstalled = false;
    return true;
}
