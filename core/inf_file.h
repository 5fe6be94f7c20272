// The reader of the INF text scripts (court, camera, roster, sequence speeds,
// shot limits): the whole file in memory from the main archive, handed out
// word by word. Callers write their own command loops; classes that parse a
// script derive from CInfFile and read m_Position and m_Length directly.
//
// Words: runs of A-Z, 0-9 and - _ . ! = < >, with a-z upper-cased; any other
// byte separates words. A text in double quotes is stored as written,
// without the quotes, separators and line feeds included. "//" comments run
// to the line feed, "/*" comments to the next "*/"; both are recognised
// inside quotes too.
#pragma once

#include <cstdint>

// A row of a command table: keywords in upper case, compared exactly. A table
// ends with a row whose id is INF_END_OF_TABLE.
struct CInfCommand
{
    int32_t m_Id;
    const char* m_Keyword;
};

inline constexpr int32_t INF_END_OF_TABLE = -1;
// GetCommand results besides a row's id.
inline constexpr int32_t INF_UNKNOWN_COMMAND = -1;
inline constexpr int32_t INF_END_OF_FILE = -2;
// Word buffers given to GetToken hold this many bytes (63 characters + NUL).
inline constexpr int32_t INF_TOKEN_SIZE = 64;
inline constexpr int32_t INF_NAME_SIZE = 80;

class CInfFile
{
public:
    CInfFile() = default;
    ~CInfFile();
    CInfFile(const CInfFile&) = delete;
    CInfFile& operator=(const CInfFile&) = delete;

    // Reads the whole file from the main archive; the position starts at 0.
    // False, with a log line, when the file cannot be opened or its buffer
    // cannot be had; the reader is then empty. A script already loaded is
    // dropped first. An empty file loads (true) as an empty script.
    bool Load(const char* path);
    // Frees the script; false when none was loaded.
    bool Unload();

    // Writes the next word into `out` (INF_TOKEN_SIZE bytes), always
    // terminated; empty at the end of the script. A longer word is cut to 63
    // characters and the rest of it is skipped. True only when the word ended
    // on a closing quote or the script ended inside a quotation.
    bool GetToken(char* out);
    // The next word: "YES" 1.0, "NO" 0.0, otherwise its leading decimal
    // number (0.0 when it has none). A number that is not finite ("NAN",
    // "INF", "1E99" beyond a float's range) is refused: it reads as 0.0, is
    // logged with the file, line and command, and NumberRefused() is true
    // until the next command word is looked up.
    float GetValue();
    // Reads `count` numbers into `out`; false when any of them was refused
    // (all of them are still read, so the command's words are used up).
    bool GetValues(float* out, int32_t count);
    // The next number into `out`, or (ReadInteger) the number truncated
    // toward zero; false, with `out` as it was, when it or a number before
    // it in the same command was refused.
    bool ReadNumber(float* out);
    bool ReadInteger(int32_t* out);
    // Whether a number read since the last command word was refused: the
    // caller then drops the command.
    bool NumberRefused() const { return m_NumberRefused; }
    // Moves to the next line feed, which stays unread. False when the script
    // ends first or the position is already at the end.
    bool SkipLine();
    // Reads the next word and returns the id of its row in `table`;
    // INF_UNKNOWN_COMMAND (logged, the rest of the line skipped) for a word
    // not in the table; INF_END_OF_FILE when no word was left.
    int32_t GetCommand(const CInfCommand* table);
    // Looks `word` up in `table` without reading or logging: the row's id,
    // or INF_UNKNOWN_COMMAND. A row found becomes the command that a refused
    // number is logged with. For loaders that read their own words.
    int32_t FindCommand(const CInfCommand* table, const char* word);

protected:
    char m_Name[INF_NAME_SIZE] = {}; // the path given to the last Load
    int32_t m_Handle = 0;            // the archive handle while loading
    uint8_t* m_Buffer = nullptr;     // the script's bytes, not terminated
    int32_t m_Position = 0;          // index of the next byte to read
    int32_t m_Length = 0;            // bytes in m_Buffer

private:
    // The 1-based line of the read position, for log lines.
    int32_t LineNumber() const;

    const char* m_Command = "";   // the keyword of the last command looked up
    bool m_NumberRefused = false; // a number of that command was not finite
};
