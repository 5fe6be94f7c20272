/*
 * Turns an arena's command text into a filled ArenaSource, and does the same for a folder of such
 * texts. ParseArenaSource splits a line into words, wraps them in a CLine and hands that to the
 * handler registered under the first word. The handler checks its arguments through the CLine and
 * writes straight into the source. A failure travels back as false with one reason string and ends
 * the reading, so a refused source may be partly filled. What depends on several commands is
 * settled after the last line, because commands may come in any order.
 */
#include "tools/arena/arena_source.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "tools/chars/source_words.h"

namespace arena
{
namespace
{

// The words the options command accepts, compared exactly, so case matters. A new option has to be
// listed here before a source can use it.
constexpr const char* OPTIONS[] = {"scoreboard",  "speedkmh", "speedmph", "boards",  "flag", "clouds",
                                   "floodlights", "intro",    "dust",     "scuffs",  "wear", "vane",
                                   "turbine",     "blimpx",   "blimpz",   "balloon", "spot", "reflect"};

// One line being read: its words and where a reason points.
class CLine
{
public:
    // The file name is held by reference and must outlive the line; the words become the line's
    // own.
    CLine(const std::string& file, int number, std::vector<std::string> words)
        : m_File(file), m_Number(number), m_Words(std::move(words))
    {
    }

    // The word list must hold at least the keyword: with an empty list the unsigned subtraction
    // would wrap to a huge count. ParseArenaSource skips blank lines before it builds a CLine.
    size_t Count() const { return m_Words.size() - 1; } // arguments after the keyword
    // Index 0 is the first argument, not the keyword. There is no bounds check, so a handler calls
    // Arguments first.
    const std::string& Word(size_t i) const { return m_Words[i + 1]; }

    // The result is false in every case, so a caller can return the call itself or put it last in
    // an || chain.
    bool Fail(const std::string& reason, std::string* error) const
    {
        *error = m_File + ":" + std::to_string(m_Number) + ": " + reason;
        return false;
    }
    // Both limits are inclusive. Equal limits give a reason such as "court takes 2 arguments, not
    // 3", different ones "2 to 8".
    bool Arguments(size_t least, size_t most, std::string* error) const
    {
        if (Count() >= least && Count() <= most)
            return true;
        const std::string wanted =
            least == most ? std::to_string(least) : std::to_string(least) + " to " + std::to_string(most);
        return Fail(m_Words[0] + " takes " + wanted + " arguments, not " + std::to_string(Count()), error);
    }
    // The range is inclusive, and the target is written only once every check has passed, so a
    // refused word leaves the old value in place.
    bool Number(size_t i, double low, double high, float* out, std::string* error) const
    {
        const std::string& word = Word(i);
        char* end = nullptr;
        const double value = std::strtod(word.c_str(), &end);
        // The whole word has to be consumed, so "1.5m" is refused. The empty word needs its own
        // test because strtod stops at its terminator, which looks like a complete read. strtod
        // also accepts "nan" and "inf"; a NaN would slip through the range comparisons below.
        if (word.empty() || *end != '\0' || !std::isfinite(value))
            return Fail("\"" + word + "\" is not a number", error);
        if (value < low || value > high)
        {
            std::ostringstream s;
            s << m_Words[0] << " " << word << " is outside " << low << ".." << high;
            return Fail(s.str(), error);
        }
        *out = static_cast<float>(value);
        return true;
    }
    // Goes through Number, so "3.0" counts as 3 while "2.5" is refused. The value passes through a
    // float, which is exact for whole numbers up to 16777216; wider limits would need another
    // route.
    bool Integer(size_t i, int32_t low, int32_t high, int32_t* out, std::string* error) const
    {
        float value = 0.0f;
        if (!Number(i, low, high, &value, error))
            return false;
        if (value != std::floor(value))
            return Fail("\"" + Word(i) + "\" is not a whole number", error);
        *out = static_cast<int32_t>(value);
        return true;
    }
    bool Colour(size_t i, Rgb* out, std::string* error) const
    {
        const std::string& word = Word(i);
        // The length and digit tests keep out what strtoul would otherwise take, such as a sign, a
        // "0x" prefix or a short number.
        if (word.size() != 6 ||
            !std::all_of(word.begin(), word.end(), [](char c) { return std::isxdigit(c); }))
            return Fail("\"" + word + "\" is not a colour RRGGBB", error);
        // The casts keep the low eight bits of each shift: FF8000 gives 255 from the shift by 16,
        // 128 from the shift by 8 and 0 from the last byte.
        const unsigned long value = std::strtoul(word.c_str(), nullptr, 16);
        *out = {static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
                static_cast<uint8_t>(value)};
        return true;
    }
    // Looks the word up in a short list of spellings and stores the value paired with it. The
    // comparison is exact, so "Clay" does not match "clay".
    template <typename T>
    bool Choice(size_t i, const std::vector<std::pair<const char*, T>>& words, T* out,
                std::string* error) const
    {
        for (const auto& [word, value] : words)
        {
            if (Word(i) == word)
            {
                *out = value;
                return true;
            }
        }
        // The reason names the accepted words, built from the same list, so it stays right when a
        // choice is added.
        std::string list;
        for (const auto& entry : words)
            list += std::string(list.empty() ? "" : ", ") + entry.first;
        return Fail("\"" + Word(i) + "\" is none of " + list, error);
    }

private:
    // A reference, so a CLine must not be kept beyond the parse that made it.
    const std::string& m_File;
    int m_Number;
    std::vector<std::string> m_Words;
};

// Shared by the sides and ends commands. The && chain stops at the first bad argument, leaving its
// reason in place. A stand of 0 tiers still needs the other three values, and within their ranges.
bool ReadStand(const CLine& line, StandSpec* stand, std::string* error)
{
    return line.Arguments(4, 4, error) && line.Integer(0, 0, 40, &stand->m_Tiers, error) &&
           line.Number(1, 0.5, 1.5, &stand->m_Depth, error) &&
           line.Number(2, 0.2, 0.9, &stand->m_Rise, error) &&
           line.Number(3, 0.6, 6.0, &stand->m_Front, error);
}

bool ReadName(const CLine& line, size_t i, std::string* out, std::string* error)
{
    const std::string& word = line.Word(i);
    // isalnum is undefined for negative values other than EOF, which a plain char may hold for
    // non-ASCII text, hence the cast.
    if (word.empty() || word.size() > 15 ||
        !std::all_of(word.begin(), word.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
        return line.Fail("\"" + word + "\" is not a character name (1 to 15 letters or digits)", error);
    *out = word;
    return true;
}

using Handler = std::function<bool(const CLine&, ArenaSource*, std::string*)>;

// The table is built on the first call and shared by later ones. Its keys are the command words,
// so adding a command means adding an entry here, and a name in ParseArenaSource's required list
// if a source cannot do without it.
const std::map<std::string, Handler>& Handlers()
{
    static const std::map<std::string, Handler> handlers = {
        {"title",
         [](const CLine& l, ArenaSource* s, std::string* e)
         {
             if (!l.Arguments(1, 1, e))
                 return false;
             // ParseArenaSource also uses the title as an advert when no adverts are given, so an
             // empty one would leave a blank board text.
             if (l.Word(0).empty() || l.Word(0).size() > 24)
                 return l.Fail("a title holds 1 to 24 characters", e);
             s->m_Title = l.Word(0);
             return true;
         }},
        {"surface",
         [](const CLine& l, ArenaSource* s, std::string* e)
         {
             return l.Arguments(1, 1, e) && l.Choice<ESurface>(0,
                                                               {{"clay", ESurface::Clay},
                                                                {"grass", ESurface::Grass},
                                                                {"concrete", ESurface::Concrete},
                                                                {"carpet", ESurface::Carpet}},
                                                               &s->m_Surface, e);
         }},
        {"court", [](const CLine& l, ArenaSource* s, std::string* e)
         { return l.Arguments(2, 2, e) && l.Colour(0, &s->m_Court, e) && l.Colour(1, &s->m_Runoff, e); }},
        {"surround", [](const CLine& l, ArenaSource* s, std::string* e)
         { return l.Arguments(1, 1, e) && l.Colour(0, &s->m_Surround, e); }},
        {"walls",
         [](const CLine& l, ArenaSource* s, std::string* e)
         {
             // The officials stand beside the court and behind it: the
             // ball boys at 18.8 m, the umpire's chair at 7.9 m.
             return l.Arguments(4, 4, e) && l.Number(0, 8.9, 14.0, &s->m_WallX, e) &&
                    l.Number(1, 19.6, 26.0, &s->m_WallZ, e) && l.Number(2, 0.5, 4.0, &s->m_WallHeight, e) &&
                    l.Colour(3, &s->m_Wall, e);
         }},
        {"adverts",
         [](const CLine& l, ArenaSource* s, std::string* e)
         {
             // One colour and one to seven texts. The colour is argument 0, so the texts start at
             // 1.
             if (!l.Arguments(2, 8, e) || !l.Colour(0, &s->m_AdvertInk, e))
                 return false;
             // The texts of this line replace what the source held before instead of adding to it.
             s->m_Adverts.clear();
             for (size_t i = 1; i < l.Count(); ++i)
             {
                 if (l.Word(i).empty() || l.Word(i).size() > 16)
                     return l.Fail("an advert holds 1 to 16 characters", e);
                 s->m_Adverts.push_back(l.Word(i));
             }
             return true;
         }},
        {"sides",
         [](const CLine& l, ArenaSource* s, std::string* e) { return ReadStand(l, &s->m_Sides, e); }},
        {"ends", [](const CLine& l, ArenaSource* s, std::string* e) { return ReadStand(l, &s->m_Ends, e); }},
        {"seats",
         [](const CLine& l, ArenaSource* s, std::string* e) {
             return l.Arguments(2, 2, e) && l.Colour(0, &s->m_Seats[0], e) && l.Colour(1, &s->m_Seats[1], e);
         }},
        {"crowd",
         [](const CLine& l, ArenaSource* s, std::string* e)
         {
             // A density and one to eight shirt colours.
             if (!l.Arguments(2, 9, e) || !l.Number(0, 0.0, 1.0, &s->m_CrowdDensity, e))
                 return false;
             // The list is sized before the loop because Colour writes into an existing element.
             // Argument i lands at i - 1: "crowd 0.5 FF0000 0000FF" makes two entries, from
             // arguments 1 and 2.
             s->m_CrowdColours.assign(l.Count() - 1, Rgb{});
             for (size_t i = 1; i < l.Count(); ++i)
             {
                 if (!l.Colour(i, &s->m_CrowdColours[i - 1], e))
                     return false;
             }
             return true;
         }},
        {"roof",
         [](const CLine& l, ArenaSource* s, std::string* e)
         {
             // One to three arguments pass here, but the kind of roof then decides: exactly one
             // for open, exactly three for canopy and closed. Two are refused either way.
             if (!l.Arguments(1, 3, e) ||
                 !l.Choice<ERoof>(
                     0, {{"open", ERoof::Open}, {"canopy", ERoof::Canopy}, {"closed", ERoof::Closed}},
                     &s->m_Roof, e))
                 return false;
             // Returning here leaves the roof's colour and height at the values the source already
             // had.
             if (s->m_Roof == ERoof::Open)
                 return l.Count() == 1 || l.Fail("an open roof takes no colour or height", e);
             return (l.Count() == 3 || l.Fail("a roof takes a colour and a height", e)) &&
                    l.Colour(1, &s->m_RoofColour, e) && l.Number(2, 8.0, 40.0, &s->m_RoofHeight, e);
         }},
        {"sky", [](const CLine& l, ArenaSource* s, std::string* e)
         { return l.Arguments(1, 1, e) && l.Colour(0, &s->m_Sky, e); }},
        {"horizon",
         [](const CLine& l, ArenaSource* s, std::string* e)
         {
             // Works like the roof: "none" stands alone, and the other kinds need both colours, so
             // two arguments are refused in either case.
             if (!l.Arguments(1, 3, e) || !l.Choice<EHorizon>(0,
                                                              {{"none", EHorizon::None},
                                                               {"city", EHorizon::City},
                                                               {"mountains", EHorizon::Mountains},
                                                               {"table", EHorizon::Table},
                                                               {"tower", EHorizon::Tower},
                                                               {"domes", EHorizon::Domes},
                                                               {"pyramids", EHorizon::Pyramids},
                                                               {"palms", EHorizon::Palms},
                                                               {"volcano", EHorizon::Volcano},
                                                               {"hills", EHorizon::Hills}},
                                                              &s->m_Horizon, e))
                 return false;
             if (s->m_Horizon == EHorizon::None)
                 return l.Count() == 1 || l.Fail("no horizon takes no colours", e);
             return (l.Count() == 3 || l.Fail("a horizon takes two colours", e)) &&
                    l.Colour(1, &s->m_HorizonColours[0], e) && l.Colour(2, &s->m_HorizonColours[1], e);
         }},
        {"light",
         [](const CLine& l, ArenaSource* s, std::string* e)
         {
             // The azimuth may be given either way round, so -90 and 270 are both accepted and
             // kept as written. The elevation stays at 10 degrees or more.
             return l.Arguments(3, 3, e) &&
                    l.Choice<ELighting>(
                        0,
                        {{"day", ELighting::Day}, {"night", ELighting::Night}, {"indoor", ELighting::Indoor}},
                        &s->m_Lighting, e) &&
                    l.Number(1, -360.0, 360.0, &s->m_SunAzimuth, e) &&
                    l.Number(2, 10.0, 90.0, &s->m_SunElevation, e);
         }},
        {"ball",
         [](const CLine& l, ArenaSource* s, std::string* e)
         {
             return l.Arguments(3, 3, e) && l.Number(0, 0.0, 1.0, &s->m_Ball[0], e) &&
                    l.Number(1, 0.0, 1.0, &s->m_Ball[1], e) && l.Number(2, 0.0, 1.0, &s->m_Ball[2], e);
         }},
        {"officials",
         [](const CLine& l, ArenaSource* s, std::string* e)
         {
             // The umpire is read as a number limited to 0 or 1 and turned into a flag below, once
             // the counts have been accepted.
             int32_t umpire = 0;
             if (!l.Arguments(3, 5, e) || !l.Integer(0, 0, 1, &umpire, e) ||
                 !l.Integer(1, 0, 4, &s->m_LineJudges, e) || !l.Integer(2, 0, 6, &s->m_BallBoys, e))
                 return false;
             s->m_Umpire = umpire != 0;
             // Both names are optional, so they are emptied first. With four arguments the first
             // name is set and the second stays empty.
             s->m_LineJudgeModel.clear();
             s->m_LineJudgeModel2.clear();
             return (l.Count() < 4 || ReadName(l, 3, &s->m_LineJudgeModel, e)) &&
                    (l.Count() < 5 || ReadName(l, 4, &s->m_LineJudgeModel2, e));
         }},
        {"options",
         [](const CLine& l, ArenaSource* s, std::string* e)
         {
             // The limit is above the number of known options, which leaves room for repeated
             // words.
             if (!l.Arguments(1, 32, e))
                 return false;
             for (size_t i = 0; i < l.Count(); ++i)
             {
                 const std::string& word = l.Word(i);
                 if (std::find_if(std::begin(OPTIONS), std::end(OPTIONS),
                                  [&](const char* o) { return word == o; }) == std::end(OPTIONS))
                     return l.Fail("\"" + word + "\" is no option", e);
                 // A repeated word is accepted but stored once, in the place of its first mention.
                 if (!s->Has(word.c_str()))
                     s->m_Options.push_back(word);
             }
             return true;
         }},
        {"size", [](const CLine& l, ArenaSource* s, std::string* e)
         { return l.Arguments(1, 1, e) && l.Integer(0, 1, 2, &s->m_ArenaSize, e); }},
    };
    return handlers;
}

} // namespace

// Compares the text, not the pointers; the option must not be null. A word that is not a known
// option gives false here, not an error.
bool ArenaSource::Has(const char* option) const
{
    return std::find(m_Options.begin(), m_Options.end(), option) != m_Options.end();
}

int32_t ArenaSource::LightCount() const
{
    // Night with the spot gives 2 + 1 = 3; day or indoor without it gives 1.
    return (m_Lighting == ELighting::Night ? 2 : 1) + (Has("spot") ? 1 : 0);
}

bool ParseArenaSource(const std::string& text, const std::string& file, ArenaSource* source,
                      std::string* error)
{
    // Commands outside this list may be left out; their fields then keep what the source held on
    // entry, which is the defaults of ArenaSource when it is freshly made.
    const std::vector<const char*> required = {"title", "surface", "court", "walls", "sky", "light"};
    std::vector<std::string> seen;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw))
    {
        // Counted before blank lines are skipped, so the number in a reason matches the line in
        // the text.
        ++number;
        std::vector<std::string> words;
        if (!chars::SplitWords(raw, &words))
        {
            *error = file + ":" + std::to_string(number) + ": a quote is not closed";
            return false;
        }
        // Nothing to run, and the lookup and CLine below need a first word.
        if (words.empty())
            continue;
        const auto handler = Handlers().find(words[0]);
        // Built before the lookup result is tested, so an unknown command can be reported with its
        // line. It takes a copy of the words, which stay usable below.
        const CLine line(file, number, words);
        if (handler == Handlers().end())
            return line.Fail("unknown command \"" + words[0] + "\"", error);
        // A repeat is refused instead of letting the later line win. Sides and ends are separate
        // commands and may both appear.
        if (std::find(seen.begin(), seen.end(), words[0]) != seen.end())
            return line.Fail(words[0] + " is given twice", error);
        seen.push_back(words[0]);
        if (!handler->second(line, source, error))
            return false;
    }
    // A missing command belongs to no line, so this reason carries the file name alone. The first
    // one missing in list order is reported.
    for (const char* command : required)
    {
        if (std::find(seen.begin(), seen.end(), command) == seen.end())
        {
            *error = file + ": no " + command + " line";
            return false;
        }
    }
    // Waits until here because the title may follow anywhere in the text; by now it is known to be
    // present and not empty.
    if (source->m_Adverts.empty())
        source->m_Adverts.push_back(source->m_Title);
    // Colours matter only if there are seats to fill: without tiers on either stand, or with
    // density 0, an empty list is accepted.
    if ((source->m_Sides.m_Tiers > 0 || source->m_Ends.m_Tiers > 0) && source->m_CrowdDensity > 0.0f &&
        source->m_CrowdColours.empty())
    {
        *error = file + ": a crowd needs its colours";
        return false;
    }
    return true;
}

bool ReadTextFile(const std::filesystem::path& path, std::string* text, std::string* error)
{
    // Binary mode hands over the bytes as stored, without newline translation.
    std::ifstream in(path, std::ios::binary);
    std::stringstream contents;
    contents << in.rdbuf();
    // Tests the input stream, which is in a failed state if the file could not be opened. An empty
    // file sets the failure on the string stream instead, so it is read as empty text and not
    // refused here.
    if (!in)
    {
        *error = "cannot read " + path.string();
        return false;
    }
    *text = contents.str();
    return true;
}

// New sources are appended to the list. The first bad file stops the reading, and the sources read
// before it stay in the list.
bool ReadArenaSources(const std::filesystem::path& folder, std::vector<ArenaSource>* sources,
                      std::string* error)
{
    std::vector<std::filesystem::path> files;
    std::error_code code;
    // With the error code, a folder that cannot be opened gives an empty loop instead of an
    // exception; the code is tested after it.
    for (const auto& entry : std::filesystem::directory_iterator(folder, code))
    {
        // The extension is compared exactly, so ".TXT" is passed over. Subfolders are not
        // searched.
        if (entry.is_regular_file() && entry.path().extension() == ".txt")
            files.push_back(entry.path());
    }
    if (code)
    {
        *error = "cannot read the folder " + folder.string();
        return false;
    }
    // The order of a directory iteration is unspecified; sorting makes the result repeatable.
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& path : files)
    {
        std::string text;
        if (!ReadTextFile(path, &text, error))
            return false;
        // A fresh source per file, so nothing set by one arena carries over to the next.
        ArenaSource source;
        // "GYM.txt" gives "GYM", the spelling Practice() compares with. Lower case is refused
        // below, so "gym.txt" is an error and not an ordinary arena.
        source.m_Name = path.stem().string();
        if (source.m_Name.empty() || source.m_Name.size() > 20 ||
            !std::all_of(source.m_Name.begin(), source.m_Name.end(),
                         [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }))
        {
            *error = path.string() + ": an arena's name is 1 to 20 capitals or digits";
            return false;
        }
        if (!ParseArenaSource(text, path.filename().string(), &source, error))
            return false;
        sources->push_back(std::move(source));
    }
    return true;
}

} // namespace arena
