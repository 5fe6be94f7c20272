/*
 * Builds script text one command at a time in a ScriptWriter and turns control points into the
 * bytes of a spline file. Each command is looked up by id, its arguments are formatted and
 * checked, and only a complete line joins the text. A failure does not stop the writer: it records
 * the first reason and later calls go on appending, so Ok() has to be checked before Text() is
 * used. The spline half shares no state with the writer and reports through its own error string.
 */
#include "tools/camscript/camera_script_writer.h"

#include <cmath>
#include <cstdio>

#include "platform/kit/kit.h"
#include "assets/camera_keywords.h"
#include "assets/spline_stream.h"

namespace camscript
{

namespace
{
// The characters the script reader keeps in a bare word.
bool IsBareWordCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '!' ||
           c == '=' || c == '<' || c == '>';
}

// The loader names a spline by a backslash and this many characters of its
// file name.
constexpr size_t SPLINE_NAME_MAX = 7;
} // namespace

// Rounds to four decimals, then trims: 0.336 goes from "0.3360" to "0.336".
std::string FormatNumber(double number)
{
    char text[64];
    snprintf(text, sizeof text, "%.4f", number);
    std::string out = text;
    // The decimal point stops this loop, so 1500 passes through "1500." and keeps its own zeros.
    while (!out.empty() && out.back() == '0')
        out.pop_back();
    if (!out.empty() && out.back() == '.')
        out.pop_back();
    // A tiny negative such as -0.00001 rounds to "-0.0000" and trims to "-0".
    return out == "-0" ? "0" : out;
}

void ScriptWriter::Fail(const std::string& reason)
{
    if (m_Error.empty())
        m_Error = reason;
}

void ScriptWriter::Comment(const std::string& text)
{
    m_Text += "// " + text + "\n";
}

// Sets *out only on success. Quotes and line breaks are refused because they would end the quoted
// word or the line early.
bool ScriptWriter::FormatWord(const std::string& word, std::string* out)
{
    if (word.empty() || word.size() > static_cast<size_t>(CAMERA_VIEW_NAME_MAX))
        return false;
    bool bare = true;
    for (const char c : word)
    {
        if (c == '"' || c == '\n' || c == '\r')
            return false;
        bare = bare && IsBareWordCharacter(c);
    }
    // The reader sees comments inside quotes too.
    if (word.find("//") != std::string::npos || word.find("/*") != std::string::npos)
        return false;
    *out = bare ? word : "\"" + word + "\"";
    return true;
}

void ScriptWriter::Command(int32_t id, const std::vector<Arg>& args)
{
    const char* keyword = CameraCommandKeyword(id);
    if (!keyword)
    {
        Fail("command " + std::to_string(id) + " has no keyword");
        return;
    }
    std::string line = keyword;
    for (const Arg& arg : args)
    {
        std::string text;
        if (arg.m_IsNumber)
        {
            if (!std::isfinite(arg.m_Number))
            {
                Fail(std::string(keyword) + ": a number that is not finite");
                return;
            }
            text = FormatNumber(arg.m_Number);
        }
        else if (!FormatWord(arg.m_Word, &text))
        {
            Fail(std::string(keyword) + ": the word \"" + arg.m_Word + "\" cannot be written");
            return;
        }
        line += " " + text;
    }
    // Checked before anything is appended, so a refused command leaves both the text and the id
    // list as they were.
    if (id == CAM_SPLINE && (args.size() != 1 || args[0].m_Word.size() > SPLINE_NAME_MAX))
    {
        Fail("SPLINE: a spline name has at most 7 characters");
        return;
    }
    m_Text += line + "\n";
    m_Ids.push_back(id);
}

Arg ScriptWriter::Object(int32_t code)
{
    const char* word = CameraCodeWord(CAMERA_OBJECT_WORDS, code);
    if (!word)
    {
        Fail("no object word for source " + std::to_string(code));
        // Command refuses an empty word too, but Fail keeps the earlier reason, which names the
        // source code.
        return Arg("");
    }
    return Arg(word);
}

std::string ScriptWriter::SplineRef(const std::string& name)
{
    return "\\" + name;
}

bool SplineFileBytes(const std::string& name, bool closed, const std::vector<RwV3d>& points,
                     std::vector<uint8_t>* bytes, std::string* error)
{
    RpSpline* spline =
        RpSplineCreate(static_cast<RwInt32>(points.size()),
                       closed ? rpSPLINETYPECLOSEDLOOPBSPLINE : rpSPLINETYPEOPENLOOPBSPLINE, points.data());
    // The name must be shorter than the field, so that at least one terminating zero remains.
    if (!spline || points.size() < static_cast<size_t>(rpSPLINEMINCTRLPOINTS) ||
        name.size() >= static_cast<size_t>(rpSPLINENAMELENGTH))
    {
        RpSplineDestroy(spline);
        *error = "spline " + name + ": at least 4 points and a name of at most 31 characters";
        return false;
    }
    // The name field is the kit's, zero-padded.
    for (size_t i = 0; i < static_cast<size_t>(rpSPLINENAMELENGTH); ++i)
        spline->caName[i] = i < name.size() ? name[i] : '\0';
    RwStream* stream = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMWRITE, nullptr);
    const bool written = stream && RpSplineStreamWrite(spline, stream) != nullptr;
    RwMemory memory = {nullptr, 0};
    // Closing the stream hands its buffer to memory, which this function must then free.
    if (stream)
        RwStreamClose(stream, &memory);
    RpSplineDestroy(spline);
    if (!written)
    {
        RwFree(memory.start);
        *error = "spline " + name + ": the kit could not write it";
        return false;
    }
    // Copy before the buffer is freed; the caller's vector owns its own bytes.
    bytes->assign(memory.start, memory.start + memory.length);
    RwFree(memory.start);
    return true;
}

} // namespace camscript
