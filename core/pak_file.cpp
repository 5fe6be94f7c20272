/*
 * Loads an archive's directory and file tables into memory, then serves up to eight files at a
 * time through slots that share one stdio stream. Opening the archive checks the tables before
 * they are stored, so path lookups can follow their indexes without range tests. Each slot keeps
 * its own position, and a read moves the stream again when another handle used it last. Reads also
 * feed the load listener, and those of gc_PakFile can trigger a redraw that reads archives again
 * from inside the read.
 */
#include "core/pak_file.h"

#include <cstring>
#include <new>

#include "platform/os/os.h"
#include "platform/rt/rt.h"
#include "core/trace.h"

namespace
{
constexpr uint32_t TRACE_PAK = 0x20000;

// Not owned: the listener must outlive the reads, or be replaced by null before it goes away.
CPakLoadListener* s_LoadListener = nullptr;
// Bytes read from the main archive since the last loading-screen redraw.
uint32_t s_RedrawBytes = 0;
bool s_RedrawInProgress = false;

uint32_t ReadU32(const uint8_t* bytes)
{
    return uint32_t{bytes[0]} | (uint32_t{bytes[1]} << 8) | (uint32_t{bytes[2]} << 16) |
           (uint32_t{bytes[3]} << 24);
}

// True when the stored 32-byte name equals the component (at most 31
// characters, terminated).
bool NameMatches(const char (&stored)[PAK_NAME_SIZE], const char* component, size_t length)
{
    // Comparing length + 1 bytes includes the terminator, so DATA does not match DATA2. The length
    // test comes first: it keeps the compare inside 32 bytes and rejects a component of 40
    // characters that was cut to 31.
    return length < PAK_NAME_SIZE && memcmp(stored, component, length + 1) == 0;
}
} // namespace

CPakFile::CPakFile() = default;

CPakFile::~CPakFile()
{
    Close();
}

void CPakFile::SetLoadListener(CPakLoadListener* listener)
{
    s_LoadListener = listener;
}

CPakLoadListener* CPakFile::GetLoadListener()
{
    return s_LoadListener;
}

uint32_t CPakFile::GetRedrawBytes()
{
    return s_RedrawBytes;
}

bool CPakFile::Open(const char* path)
{
    Close();
    m_Refusal[0] = '\0';
    m_File = os::OpenFile(path, "rb");
    if (!m_File)
        return false;
    bool read = false;
    try
    {
        read = ReadTables(path);
    }
    catch (const std::bad_alloc&)
    {
        rt::CopyBounded(m_Refusal, sizeof m_Refusal, "memory ran out while its tables were read");
        Trace(0, TRACE_PAK, "PAK FILE %s REFUSED: %s\n", path, m_Refusal);
    }
    // Close gives back the stream and any tables already sized, but leaves m_Refusal alone, so the
    // caller can still ask for the reason.
    if (!read)
    {
        Close();
        return false;
    }
    return true;
}

bool CPakFile::ReadTables(const char* path)
{
    long end = -1;
    if (fseek(m_File, 0, SEEK_END) != 0 || (end = ftell(m_File)) < 0 || fseek(m_File, 0, SEEK_SET) != 0)
    {
        rt::CopyBounded(m_Refusal, sizeof m_Refusal, "its length cannot be found");
        Trace(0, TRACE_PAK, "PAK FILE %s REFUSED: %s\n", path, m_Refusal);
        return false;
    }
    const uint64_t fileLength = static_cast<uint64_t>(end);

    uint8_t header[PAK_HEADER_SIZE];
    const size_t got = fread(header, 1, sizeof header, m_File);
    CPakHeader h;
    if (!PakCheckHeader(header, got, fileLength, &h, m_Refusal))
    {
        if (got < sizeof PAK_MAGIC || memcmp(header, PAK_MAGIC, sizeof PAK_MAGIC) != 0)
            DebugPrintf("#$#$# INCORRECT PAK FILE VERSION. CANNOT CONTINUE\n");
        Trace(0, TRACE_PAK, "PAK FILE %s REFUSED: %s\n", path, m_Refusal);
        return false;
    }

    // The header check bounds this size: at least the 44 bytes of the root, at most what the file
    // holds.
    std::vector<uint8_t> tables(static_cast<size_t>(h.m_TablesEnd - PAK_HEADER_SIZE));
    if (fread(tables.data(), 1, tables.size(), m_File) != tables.size())
    {
        rt::CopyBounded(m_Refusal, sizeof m_Refusal, "its tables cannot be read");
        Trace(0, TRACE_PAK, "PAK FILE %s REFUSED: %s\n", path, m_Refusal);
        return false;
    }
    if (!PakCheckTables(h, tables.data(), fileLength, m_Refusal))
    {
        Trace(0, TRACE_PAK, "PAK FILE %s REFUSED: %s\n", path, m_Refusal);
        return false;
    }
    m_Directories.resize(h.m_DirectoryCount);
    m_Files.resize(h.m_FileCount);
    // One pointer runs through both tables, since the file entries start right where the directory
    // entries end. With 2 directories they begin 88 bytes in.
    const uint8_t* entry = tables.data();
    for (CDirectory& d : m_Directories)
    {
        memcpy(d.m_Name, entry, PAK_NAME_SIZE);
        d.m_Next = ReadU32(entry + 32);
        d.m_FirstChild = ReadU32(entry + 36);
        d.m_FirstFile = ReadU32(entry + 40);
        entry += PAK_DIRECTORY_ENTRY_SIZE;
    }
    for (CFileEntry& f : m_Files)
    {
        memcpy(f.m_Name, entry, PAK_NAME_SIZE);
        f.m_Next = ReadU32(entry + 32);
        f.m_Offset = ReadU32(entry + 36);
        f.m_Size = ReadU32(entry + 40);
        f.m_Reserved = ReadU32(entry + 44);
        entry += PAK_FILE_ENTRY_SIZE;
    }
    m_DataOffset = h.m_DataOffset;
    return true;
}

void CPakFile::Close()
{
    if (m_File)
        fclose(m_File);
    m_File = nullptr;
    // The tables' memory goes too, not only their entries.
    m_Directories = std::vector<CDirectory>();
    m_Files = std::vector<CFileEntry>();
    m_DataOffset = 0;
    // Cleared slots have size 0, so a handle kept across Close is at its end of file.
    for (CSlot& slot : m_Slots)
        slot = CSlot{};
    m_CurrentHandle = -1;
}

// Looks up one component per pass. For sound\hit.wav, SOUND is followed by a separator and so is
// searched among the root's children, then HIT.WAV in that directory's file list. A trailing
// separator leaves an empty last component, which is looked up as a file name.
uint32_t CPakFile::FindFile(const char* path, bool log) const
{
    // An archive not open behaves as one with an empty root.
    uint32_t directory = m_Directories.empty() ? PAK_NONE : 0;
    const char* p = path;
    for (;;)
    {
        char component[PAK_NAME_SIZE];
        size_t length = 0;
        while (*p != '\0' && *p != '\\' && *p != '/')
        {
            // Characters past the 31st are dropped but still counted, so NameMatches can tell an
            // overlong component from one that fits.
            if (length < PAK_NAME_SIZE - 1)
                component[length] = rt::ToUpper(*p);
            ++length;
            ++p;
        }
        component[length < PAK_NAME_SIZE ? length : PAK_NAME_SIZE - 1] = '\0';
        const bool isDirectory = *p != '\0';
        if (isDirectory)
            ++p;

        // Walks are bounded by the table size, so an index cycle cannot hang.
        if (isDirectory)
        {
            uint32_t child = directory == PAK_NONE ? PAK_NONE : m_Directories[directory].m_FirstChild;
            for (size_t steps = 0; child != PAK_NONE && steps < m_Directories.size(); ++steps)
            {
                if (NameMatches(m_Directories[child].m_Name, component, length))
                    break;
                child = m_Directories[child].m_Next;
            }
            // The loop may end on a match, at the list's end or by running out of steps, so the
            // name is compared once more.
            if (child == PAK_NONE || !NameMatches(m_Directories[child].m_Name, component, length))
            {
                if (log)
                    Trace(0, TRACE_PAK, "FAILED TO FIND DIRECTORY %s (%s)\n", component, p);
                return PAK_NONE;
            }
            directory = child;
            continue;
        }

        uint32_t file = directory == PAK_NONE ? PAK_NONE : m_Directories[directory].m_FirstFile;
        for (size_t steps = 0; file != PAK_NONE && steps < m_Files.size(); ++steps)
        {
            if (NameMatches(m_Files[file].m_Name, component, length))
                return file;
            file = m_Files[file].m_Next;
        }
        if (log)
            Trace(0, TRACE_PAK, "FAILED TO OPEN FILE %s\n", component);
        return PAK_NONE;
    }
}

int32_t CPakFile::OpenFile(const char* path, const char* /*mode*/)
{
    DebugPrintf("PAK OPEN: %s\n", path);
    int32_t handle = 1;
    while (handle <= PAK_MAX_HANDLES && m_Slots[handle].m_InUse)
        ++handle;
    if (handle > PAK_MAX_HANDLES)
    {
        Trace(0, TRACE_PAK, "*** NO FREE FILE SLOTS\n");
        return 0;
    }
    const uint32_t index = FindFile(path, true);
    if (index == PAK_NONE)
        return 0;
    const CFileEntry& file = m_Files[index];
    CSlot& slot = m_Slots[handle];
    // The slot is taken once the lookup has succeeded, so a missing file uses up no handle.
    slot.m_InUse = true;
    slot.m_Offset = file.m_Offset;
    slot.m_Size = file.m_Size;
    slot.m_Position = 0;
    slot.m_Reserved = file.m_Reserved;
    SeekToPosition(handle);
    return handle;
}

uint8_t CPakFile::CloseFile(int32_t handle)
{
    if (IsValidHandle(handle))
        m_Slots[handle] = CSlot{};
    return 0;
}

void CPakFile::SeekToPosition(int32_t handle)
{
    m_CurrentHandle = handle;
    const CSlot& slot = m_Slots[handle];
    // A data offset of 300, a file at 1000 and a position of 24 give 1324 in the archive.
    const uint64_t target = uint64_t{m_DataOffset} + slot.m_Offset + slot.m_Position;
    if (m_File)
        fseek(m_File, static_cast<long>(target), SEEK_SET);
}

uint32_t CPakFile::Read(void* buffer, uint32_t bytes, int32_t handle)
{
    if (!IsValidHandle(handle) || !m_File)
        return 0;
    if (m_CurrentHandle != handle)
        SeekToPosition(handle);
    CSlot& slot = m_Slots[handle];
    // Must precede the subtraction below, which would wrap for a position past the size.
    if (slot.m_Position >= slot.m_Size)
        return 0;
    const uint32_t remaining = slot.m_Size - slot.m_Position;
    const size_t wanted = bytes < remaining ? bytes : remaining;
    const size_t got = fread(buffer, 1, wanted, m_File);
    if (got < 1)
        return 0;
    // Stored before the listener is called: a redraw may read through another handle and move the
    // stream, and this handle's next read then seeks back to here.
    slot.m_Position += static_cast<uint32_t>(got);
    CountLoadedBytes(static_cast<uint32_t>(got));
    return static_cast<uint32_t>(got);
}

void CPakFile::CountLoadedBytes(uint32_t bytes)
{
    if (s_LoadListener)
        s_LoadListener->AddLoadedBytes(bytes);
    if (this != &gc_PakFile)
        return;
    s_RedrawBytes += bytes;
    // Exactly 20480 bytes do not trigger a redraw, 20481 do. Bytes read during a redraw still add
    // up, and the next read after it may start another.
    if (s_RedrawBytes <= PAK_REDRAW_BYTES || s_RedrawInProgress)
        return;
    // The counter restarts before the redraw, whose own reads count anew.
    s_RedrawBytes = 0;
    if (!s_LoadListener)
        return;
    s_RedrawInProgress = true;
    s_LoadListener->AddLoadingTime(1.0f);
    s_LoadListener->RedrawLoadingScreen(0);
    s_RedrawInProgress = false;
}

int32_t CPakFile::Seek(int32_t handle, int32_t offset, int32_t origin)
{
    if (!IsValidHandle(handle))
        return -1;
    CSlot& slot = m_Slots[handle];
    // Unsigned addition makes negative offsets work: -10 is added as 4294967286, which takes a
    // size of 100 to 90.
    const uint32_t delta = static_cast<uint32_t>(offset);
    if (origin == 1)
        slot.m_Position += delta;
    else if (origin == 2)
        slot.m_Position = slot.m_Size + delta;
    else
        slot.m_Position = delta;
    SeekToPosition(handle);
    return 0;
}

int32_t CPakFile::Tell(int32_t handle)
{
    if (!IsValidHandle(handle))
        return -1;
    return static_cast<int32_t>(m_Slots[handle].m_Position);
}

uint32_t CPakFile::GetSize(int32_t handle)
{
    if (!IsValidHandle(handle) || !m_Slots[handle].m_InUse)
        return 0;
    return m_Slots[handle].m_Size;
}

uint32_t CPakFile::GetFileSize(const char* path)
{
    const uint32_t index = FindFile(path, false);
    // An empty file also gives 0, so the result cannot tell it from a missing one.
    return index == PAK_NONE ? 0 : m_Files[index].m_Size;
}

bool CPakFile::Eof(int32_t handle)
{
    if (!IsValidHandle(handle))
        return true;
    return m_Slots[handle].m_Position >= m_Slots[handle].m_Size;
}
