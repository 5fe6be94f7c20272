// The PC platform object. For now: the hooks that make the rendering kit read
// every file it opens by name from the main archive (gc_PakFile).
#pragma once

#include "platform/kit/kit.h"

class CPlatformPC
{
public:
    // Saves the kit's eleven file functions and replaces them with the
    // archive's: exists, open, close, read, eof, seek and tell work on the
    // main archive; writes are refused (logged, 0 written); line reads give
    // null; line writes and flushes do nothing and report success. An
    // archive handle stands for the kit's file pointer. False when the kit
    // has no file-function table. A second install before a removal leaves
    // the hooks and the saved table as they are.
    bool InstallFileSystem();
    // Puts the saved functions back. False when the kit has no table or the
    // hooks are not installed.
    bool RemoveFileSystem();

private:
    RwFileFunctions m_SavedFileFunctions = {};
    bool m_FileSystemInstalled = false;
};
