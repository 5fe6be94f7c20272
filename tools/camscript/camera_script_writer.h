// Writes camera scripts (CAMERA.INF) and camera splines (.SPL) for the sample
// data. A script is written one command a line, every keyword and word
// taken from the game's camera keyword table, so a script holds nothing its
// loader does not know; words the loader would not keep as written (a
// backslash, lower case, blanks) are quoted. View names are at most 31
// characters and spline names at most 7 (the loader names a spline "\" and
// the first seven characters of its file name).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kit/rw_math.h"

namespace camscript
{

// One argument of a command: a word or a number.
struct Arg
{
    Arg(const char* word) : m_Word(word) {}
    Arg(const std::string& word) : m_Word(word) {}
    Arg(double number) : m_IsNumber(true), m_Number(number) {}
    Arg(int number) : m_IsNumber(true), m_Number(number) {}

    std::string m_Word;
    bool m_IsNumber = false;
    double m_Number = 0.0;
};

class ScriptWriter
{
public:
    // A comment line "// text", and an empty line.
    void Comment(const std::string& text);
    void Blank() { m_Text += "\n"; }
    // A command by its id, with its arguments on the same line. An id
    // without a keyword, or a word the rules above refuse, is an error
    // (the first one is kept).
    void Command(int32_t id, const std::vector<Arg>& args = {});
    // The object word of a source code (CAMSRC_BALL ...), as an argument.
    Arg Object(int32_t code);
    // The word a script uses for a loaded spline: "\" and its name.
    static std::string SplineRef(const std::string& name);

    bool Ok() const { return m_Error.empty(); }
    const std::string& Error() const { return m_Error; }
    const std::string& Text() const { return m_Text; }
    // The ids written so far, in order.
    const std::vector<int32_t>& Ids() const { return m_Ids; }

private:
    void Fail(const std::string& reason);
    // The word as the script must hold it; false when it cannot be held.
    bool FormatWord(const std::string& word, std::string* out);

    std::string m_Text;
    std::string m_Error;
    std::vector<int32_t> m_Ids;
};

// A number as the scripts hold it: at most four decimals, no trailing zeros.
std::string FormatNumber(double number);

// A spline file's bytes (a SPLINE chunk): open or closed through the points,
// named `name`. The kit must be initialised. False when the kit refuses.
bool SplineFileBytes(const std::string& name, bool closed, const std::vector<RwV3d>& points,
                     std::vector<uint8_t>* bytes, std::string* error);

} // namespace camscript
