// The game's read-only archives ("DATAPC.PAK" and the sound archives): a tree
// of directories and files, opened by path and read through small handles.
//
// File layout (all integers u32 little-endian, names NUL-terminated upper case
// in 32-byte fields):
//   header, 28 bytes: magic "PK02", directory count, 0, file count, 0, 0,
//                     data offset (absolute position of the file data area)
//   directory table at 28, 44 bytes each, entry 0 is the root:
//                     name[32], next sibling, first child, first file
//   file table after it, 48 bytes each:
//                     name[32], next file, offset from the data offset, size,
//                     reserved
// PAK_NONE ends a list or stands for "no child / no file".
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

inline constexpr uint8_t PAK_MAGIC[4] = {'P', 'K', '0', '2'};
inline constexpr uint32_t PAK_HEADER_SIZE = 28;
inline constexpr uint32_t PAK_DIRECTORY_ENTRY_SIZE = 44;
inline constexpr uint32_t PAK_FILE_ENTRY_SIZE = 48;
inline constexpr uint32_t PAK_NAME_SIZE = 32; // a name holds at most 31 characters
inline constexpr uint32_t PAK_NONE = 0xFFFFFFFFu;
// Handles are 1..PAK_MAX_HANDLES; 0 is the failure result of OpenFile.
inline constexpr int32_t PAK_MAX_HANDLES = 8;
// Bytes read from the main archive after which the loading screen is redrawn.
inline constexpr uint32_t PAK_REDRAW_BYTES = 20480;
// Directories nested deeper than this below the root are taken as damage.
inline constexpr uint32_t PAK_MAX_DEPTH = 256;
// Room for a refusal reason, terminator included.
inline constexpr size_t PAK_REASON_SIZE = 160;

// The header's counts and where its tables end (absolute).
struct CPakHeader
{
    uint32_t m_DirectoryCount = 0;
    uint32_t m_FileCount = 0;
    uint32_t m_DataOffset = 0;
    uint64_t m_TablesEnd = 0;
};

// The checks an archive must pass before anything in it is used; the game's
// open and the archive tools share them. Each returns false with the reason,
// a phrase such as "its tables do not fit the file of 812 bytes", in `reason`
// (PAK_REASON_SIZE bytes).
//
// The first `bytes` (at most PAK_HEADER_SIZE) bytes of a file of `fileLength`
// bytes: the magic, a root directory, the tables and the data offset inside
// the file and the data area not overlapping the tables.
bool PakCheckHeader(const uint8_t* header, size_t bytes, uint64_t fileLength, CPakHeader* out, char* reason);
// The tables (the bytes from PAK_HEADER_SIZE to m_TablesEnd) of an archive
// whose header passed: every name terminated, every index in range, every
// file's data inside the file, and the entries a tree: the root has no
// sibling, every directory and file is reached from the root exactly once
// (no cycle, no shared entry, none left over) and no deeper than
// PAK_MAX_DEPTH.
bool PakCheckTables(const CPakHeader& header, const uint8_t* tables, uint64_t fileLength, char* reason);

// The application's side of the loading screen, told about archive reads.
// There is no loading thread: the screen is redrawn from inside the reads.
class CPakLoadListener
{
public:
    // After every read of any archive that delivered bytes.
    virtual void AddLoadedBytes(uint32_t bytes) = 0;
    // When more than PAK_REDRAW_BYTES have been read from the main archive
    // since the last redraw: AddLoadingTime(1.0) then RedrawLoadingScreen(0).
    // A redraw may read the main archive itself; those reads never start a
    // second redraw.
    virtual void AddLoadingTime(float seconds) = 0;
    virtual void RedrawLoadingScreen(int32_t flags) = 0;

protected:
    ~CPakLoadListener() = default;
};

class CPakFile
{
public:
    CPakFile();
    virtual ~CPakFile();
    CPakFile(const CPakFile&) = delete;
    CPakFile& operator=(const CPakFile&) = delete;

    // Opens an archive file and reads its tables. False when the file cannot
    // be opened (no log line: the caller reports), when the magic is wrong
    // ("#$#$# INCORRECT PAK FILE VERSION. CANNOT CONTINUE\n" on the debugger
    // output and a log line) or when the archive fails PakCheckHeader or
    // PakCheckTables, or when memory runs out (a log line naming the
    // reason). An archive already open is closed first.
    bool Open(const char* path);
    // Why the last Open refused the file ("" after a success or when the
    // file could not be opened at all).
    const char* GetRefusal() const { return m_Refusal; }
    // Closes the archive file and frees every handle; the object can be
    // opened again.
    void Close();
    bool IsOpen() const { return m_File != nullptr; }

    // Opens a file by path from the root: '\\' or '/' separate components,
    // lower case matches upper case. `mode` is ignored (read only). Returns a
    // handle 1..8, or 0 with a log line when all eight are in use, a
    // directory or the file is missing.
    int32_t OpenFile(const char* path, const char* mode);
    // Frees the handle; always 0.
    uint8_t CloseFile(int32_t handle);
    // Reads up to `bytes` from the handle's position; returns the bytes read,
    // 0 at the file's end or for a bad handle. Interleaved reads of several
    // handles each go on where they left off.
    uint32_t Read(void* buffer, uint32_t bytes, int32_t handle);
    // origin 0 from the start, 1 from the position, 2 from the end (size +
    // offset), any other as 0. The position is not bounded: one at or past
    // the size reads nothing. 0, or -1 for a bad handle.
    int32_t Seek(int32_t handle, int32_t offset, int32_t origin);
    // The handle's position; -1 for a bad handle.
    int32_t Tell(int32_t handle);
    // The size of the file open under the handle; 0 for a bad or free handle.
    uint32_t GetSize(int32_t handle);
    // The size of the named file without opening it; 0 when it is missing.
    // Logs nothing.
    uint32_t GetFileSize(const char* path);
    // Position at or past the size; true for a bad handle.
    bool Eof(int32_t handle);

    // Who hears about reads (null: nobody). Process-wide, like the loading
    // screen it drives.
    static void SetLoadListener(CPakLoadListener* listener);
    static CPakLoadListener* GetLoadListener();
    // Bytes read from the main archive since the last redraw.
    static uint32_t GetRedrawBytes();

private:
    struct CDirectory
    {
        char m_Name[PAK_NAME_SIZE];
        uint32_t m_Next;
        uint32_t m_FirstChild;
        uint32_t m_FirstFile;
    };
    struct CFileEntry
    {
        char m_Name[PAK_NAME_SIZE];
        uint32_t m_Next;
        uint32_t m_Offset;
        uint32_t m_Size;
        uint32_t m_Reserved;
    };
    struct CSlot
    {
        bool m_InUse = false;
        uint32_t m_Offset = 0;
        uint32_t m_Size = 0;
        uint32_t m_Position = 0;
        uint32_t m_Reserved = 0;
    };

    bool ReadTables(const char* path);
    // The file table index of the file at `path`, or PAK_NONE (with the
    // failure logged when `log`).
    uint32_t FindFile(const char* path, bool log) const;
    bool IsValidHandle(int32_t handle) const { return handle >= 1 && handle <= PAK_MAX_HANDLES; }
    void SeekToPosition(int32_t handle);
    void CountLoadedBytes(uint32_t bytes);

    FILE* m_File = nullptr;
    std::vector<CDirectory> m_Directories;
    std::vector<CFileEntry> m_Files;
    uint32_t m_DataOffset = 0;
    CSlot m_Slots[PAK_MAX_HANDLES + 1]; // slot 0 is never used
    // The handle at whose position m_File stands; -1 when none.
    int32_t m_CurrentHandle = -1;
    char m_Refusal[PAK_REASON_SIZE] = {};
};

// The main archive, "DATAPC.PAK". Every kit file access and the loading
// screen's byte count go through it.
extern CPakFile gc_PakFile;
