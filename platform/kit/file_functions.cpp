/*
 * Implements the toolkit's file interface as a table of function pointers over C stdio, with
 * existence checks and opening left to the os layer. RwOsGetFileInterface hands out the live
 * table, so a caller can replace single entries, and ResetFileFunctions puts the defaults back.
 */
#include "platform/kit/rw_stream.h"

#include <climits>
#include <cstdio>

#include "platform/kit/detail/file_functions.h"
#include "platform/os/os.h"

namespace
{

RwBool StdExists(const RwChar* name)
{
    return name && os::FileExists(name);
}
void* StdOpen(const RwChar* name, const RwChar* access)
{
    if (name == nullptr || access == nullptr)
        return nullptr;
    return os::OpenFile(name, access);
}
int StdClose(void* fptr)
{
    return fclose(static_cast<FILE*>(fptr));
}
size_t StdRead(void* addr, size_t size, size_t count, void* fptr)
{
    return fread(addr, size, count, static_cast<FILE*>(fptr));
}
size_t StdWrite(const void* addr, size_t size, size_t count, void* fptr)
{
    return fwrite(addr, size, count, static_cast<FILE*>(fptr));
}
RwChar* StdGets(RwChar* buffer, int maxLen, void* fptr)
{
    return fgets(buffer, maxLen, static_cast<FILE*>(fptr));
}
int StdPuts(const RwChar* buffer, void* fptr)
{
    return fputs(buffer, static_cast<FILE*>(fptr));
}
int StdEof(void* fptr)
{
    return feof(static_cast<FILE*>(fptr));
}
int StdSeek(void* fptr, long offset, int origin)
{
    // Origin 1 seeks from the current position and 2 from the end; any other value counts from the
    // start.
    int whence = origin == 1 ? SEEK_CUR : (origin == 2 ? SEEK_END : SEEK_SET);
    return fseek(static_cast<FILE*>(fptr), offset, whence);
}
int StdFlush(void* fptr)
{
    return fflush(static_cast<FILE*>(fptr));
}
int StdTell(void* fptr)
{
    long position = ftell(static_cast<FILE*>(fptr));
    // The interface returns int, so a position above INT_MAX is reported as -1, like a failed
    // ftell, instead of being truncated.
    return (position < 0 || position > INT_MAX) ? -1 : static_cast<int>(position);
}

constexpr RwFileFunctions kDefaults = {StdExists, StdOpen, StdClose, StdRead,  StdWrite, StdGets,
                                       StdPuts,   StdEof,  StdSeek,  StdFlush, StdTell};

RwFileFunctions s_FileFunctions = kDefaults;

} // namespace

RwFileFunctions* RwOsGetFileInterface()
{
    return &s_FileFunctions;
}

namespace kit
{

void ResetFileFunctions()
{
    // Copies into the existing table, so pointers obtained from RwOsGetFileInterface stay valid.
    s_FileFunctions = kDefaults;
}

} // namespace kit
