/*
 * Turns a script held in memory into words, numbers and command ids. Load fills the buffer, and
 * GetToken cuts the next word from it and advances m_Position, which the value and command readers
 * share. A command loop calls GetCommand, then reads that command's numbers. One refused number
 * marks the whole command until FindCommand clears the flag.
 */
#include "core/inf_file.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/rt/rt.h"
#include "core/allocator.h"
#include "core/pak_file.h"
#include "core/trace.h"

namespace
{
constexpr uint32_t TRACE_INF = 0x800000;

bool IsWordCharacter(uint8_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '!' ||
           c == '=' || c == '<' || c == '>';
}
} // namespace

CInfFile::~CInfFile()
{
    Unload();
}

bool CInfFile::Load(const char* path)
{
    // Also leaves m_Buffer null, which the test after the allocation relies on when an oversized
    // file skips GameMalloc.
    Unload();
    rt::CopyBounded(m_Name, sizeof m_Name, path);
    m_Handle = gc_PakFile.OpenFile(path, "rb");
    if (m_Handle == 0)
    {
        Trace(0, TRACE_INF, "Failed to open file %s. Error = %d\n", path, m_Handle);
        return false;
    }
    const uint32_t size = gc_PakFile.GetSize(m_Handle);
    Trace(0, TRACE_INF, "%s file length = %d\n", path, static_cast<int32_t>(size));
    // Positions are i32, so a script must fit them. At least one byte is
    // taken, so an empty script still has a buffer.
    if (size <= INT32_MAX)
        m_Buffer = static_cast<uint8_t*>(GameMalloc(size > 0 ? size : 1));
    if (!m_Buffer)
    {
        Trace(0, TRACE_INF, "Failed to allocate file buffer %d bytes\n", static_cast<int32_t>(size));
        gc_PakFile.CloseFile(m_Handle);
        m_Handle = 0;
        return false;
    }
    m_Length = static_cast<int32_t>(gc_PakFile.Read(m_Buffer, size, m_Handle));
    gc_PakFile.CloseFile(m_Handle);
    m_Position = 0;
    m_Command = "";
    m_NumberRefused = false;
    m_Handle = 0;
    return true;
}

bool CInfFile::Unload()
{
    // With length and position at 0 the readers stop before touching the null buffer.
    if (!m_Buffer)
        return false;
    GameFree(m_Buffer);
    m_Buffer = nullptr;
    m_Length = 0;
    m_Position = 0;
    return true;
}

bool CInfFile::GetToken(char* out)
{
    int32_t stored = 0;
    bool quoted = false;
    bool started = false;
    out[0] = '\0';
    auto store = [&](char c)
    {
        // Characters past the 63rd are dropped but still consumed, so the tail of a long word is
        // not read as the next one.
        if (stored < INF_TOKEN_SIZE - 1)
            out[stored++] = c;
        started = true;
        ++m_Position;
    };
    while (m_Position < m_Length)
    {
        const uint8_t c = m_Buffer[m_Position];
        const bool hasNext = m_Position + 1 < m_Length;
        const uint8_t next = hasNext ? m_Buffer[m_Position + 1] : 0;
        if (c == '"')
        {
            ++m_Position;
            if (quoted)
            {
                out[stored] = '\0';
                return true;
            }
            // Text already stored is kept, so AB"c d" gives the single word ABc d.
            quoted = true;
        }
        else if (c == '/' && next == '/' && hasNext)
        {
            while (m_Position < m_Length && m_Buffer[m_Position] != '\n')
                ++m_Position;
        }
        else if (c == '/' && next == '*' && hasNext)
        {
            m_Position += 2;
            while (m_Position < m_Length && !(m_Buffer[m_Position] == '*' && m_Position + 1 < m_Length &&
                                              m_Buffer[m_Position + 1] == '/'))
                ++m_Position;
            m_Position = m_Position < m_Length ? m_Position + 2 : m_Length;
        }
        else if (quoted)
        {
            store(static_cast<char>(c));
        }
        else if (c >= 'a' && c <= 'z')
        {
            store(rt::ToUpper(static_cast<char>(c)));
        }
        else if (IsWordCharacter(c))
        {
            store(static_cast<char>(c));
        }
        else if (started)
        {
            // The separator stays unread. If it is a line feed, a following SkipLine stops there
            // instead of losing the next line.
            break;
        }
        else
        {
            ++m_Position;
        }
    }
    out[stored] = '\0';
    return quoted;
}

float CInfFile::GetValue()
{
    char word[INF_TOKEN_SIZE];
    GetToken(word);
    if (strcmp(word, "YES") == 0)
        return 1.0f;
    if (strcmp(word, "NO") == 0)
        return 0.0f;
    // Checked after narrowing, since 1E99 is finite as a double but infinite as a float. A plus
    // sign separates words, so 1E+5 reads as 1 and then 5.
    const float value = static_cast<float>(strtod(word, nullptr));
    if (std::isfinite(value))
        return value;
    Trace(-1, TRACE_INF, "%s line %d: %s refused: %s is not a finite number\n", m_Name, LineNumber(),
          m_Command[0] ? m_Command : "(no command)", word);
    m_NumberRefused = true;
    return 0.0f;
}

bool CInfFile::GetValues(float* out, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        out[i] = GetValue();
    return !m_NumberRefused;
}

bool CInfFile::ReadNumber(float* out)
{
    const float value = GetValue();
    // The flag may come from an earlier number of the command; this word is consumed either way.
    if (m_NumberRefused)
        return false;
    *out = value;
    return true;
}

bool CInfFile::ReadInteger(int32_t* out)
{
    // Passing through a float keeps whole numbers exact only up to 16777216; 16777217 becomes
    // 16777216.
    float value = 0.0f;
    if (!ReadNumber(&value))
        return false;
    *out = rt::TruncateToInt(value);
    return true;
}

// Calling it twice moves no further, because the line feed is left for GetToken to pass as a
// separator.
bool CInfFile::SkipLine()
{
    if (m_Position >= m_Length)
        return false;
    while (m_Position < m_Length && m_Buffer[m_Position] != '\n')
        ++m_Position;
    return m_Position < m_Length;
}

int32_t CInfFile::FindCommand(const CInfCommand* table, const char* word)
{
    m_NumberRefused = false;
    for (const CInfCommand* row = table; row->m_Id != INF_END_OF_TABLE; ++row)
    {
        if (strcmp(row->m_Keyword, word) == 0)
        {
            // Points into the caller's table, so the keyword must outlive later number reads.
            m_Command = row->m_Keyword;
            return row->m_Id;
        }
    }
    m_Command = "";
    return INF_UNKNOWN_COMMAND;
}

int32_t CInfFile::GetCommand(const CInfCommand* table)
{
    char word[INF_TOKEN_SIZE];
    GetToken(word);
    // A word that ends the script still counts; only no word at all is the end.
    if (word[0] == '\0' && m_Position >= m_Length)
        return INF_END_OF_FILE;
    // Unknown and end of table are both -1, so no row can use that id.
    const int32_t id = FindCommand(table, word);
    if (id != INF_UNKNOWN_COMMAND)
        return id;
    Trace(0, TRACE_INF, "*** INF COMMAND %s UNKNOWN ***\n", word);
    SkipLine();
    return INF_UNKNOWN_COMMAND;
}

int32_t CInfFile::LineNumber() const
{
    int32_t line = 1;
    for (int32_t i = 0; i < m_Position && i < m_Length; ++i)
        line += m_Buffer[i] == '\n' ? 1 : 0;
    return line;
}
