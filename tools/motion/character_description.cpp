/*
 * Reads a character description line by line into a Description, then fills a motion library from
 * the sources it names. ReadDescription comes first, since LoadMotion takes the source and
 * requirement paths from its result. LoadMotion reads the sources in their order with one macro
 * table and one library, so later sources can use what earlier ones define, and only then checks
 * the sequence names. A failure puts its reason in the error string and returns false.
 */
#include "tools/motion/character_description.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/rt/rt.h"
#include "tools/figure/text_table.h"

namespace motion
{
namespace
{

namespace fs = std::filesystem;

using figure::ReadText;

// Makes the key under which names that differ only in case meet.
std::string Upper(std::string text)
{
    for (char& c : text)
        c = rt::ToUpper(c);
    return text;
}

} // namespace

bool ReadDescription(const fs::path& path, Description* d, std::string* error)
{
    std::string text;
    if (!ReadText(path, &text))
    {
        *error = "cannot read " + path.string();
        return false;
    }
    std::stringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line))
    {
        ++number;
        std::vector<std::string> w;
        if (!SplitWords(line, &w))
        {
            *error = path.string() + ":" + std::to_string(number) + ": a quote is not closed";
            return false;
        }
        if (w.empty())
        {
            d->m_Records += "\n";
            continue;
        }
        auto fail = [&](const std::string& reason)
        {
            *error = path.string() + ":" + std::to_string(number) + ": " + reason;
            return false;
        };
        if (w[0] == "CLUMP" || w[0] == "CHARACTER")
        {
            d->m_Records += line + "\n";
            continue;
        }
        d->m_Records += "\n";
        if (w.size() != 2)
            return fail(w[0] + " takes one word");
        if (w[0] == "output")
            d->m_Output = w[1];
        else if (w[0] == "prefix")
        {
            // The prefix goes before the sequence's number in a 16-character buffer in motion.cpp;
            // a much longer one would push digits out of it.
            if (w[1].size() > 4)
                return fail("a prefix of at most four letters");
            d->m_Prefix = w[1];
        }
        else if (w[0] == "skeleton")
        {
            // end must reach the closing null, so 1.2x is refused. An empty quoted word gets there
            // too, but reads as 0, which the range refuses.
            char* end = nullptr;
            d->m_Scale = std::strtod(w[1].c_str(), &end);
            if (*end != '\0' || d->m_Scale < 0.5 || d->m_Scale > 1.5)
                return fail("bad skeleton size " + w[1]);
        }
        else if (w[0] == "source")
            d->m_Sources.push_back(path.parent_path() / w[1]);
        else if (w[0] == "require")
            d->m_Requires.push_back(path.parent_path() / w[1]);
        else
            return fail("unknown word " + w[0]);
    }
    if (d->m_Output.empty())
    {
        *error = path.string() + ": no output named";
        return false;
    }
    return true;
}

// Every quoted word of a names list.
bool ReadNames(const fs::path& path, std::vector<std::string>* names, std::string* error)
{
    std::string text;
    if (!ReadText(path, &text))
    {
        *error = "cannot read " + path.string();
        return false;
    }
    // Each search starts after the last closing quote, so quotes pair up from the start of the
    // text and whatever stands outside them is ignored.
    for (size_t at = text.find('"'); at != std::string::npos; at = text.find('"', at))
    {
        const size_t close = text.find('"', at + 1);
        if (close == std::string::npos)
        {
            *error = path.string() + ": a quote is not closed";
            return false;
        }
        names->push_back(text.substr(at + 1, close - at - 1));
        at = close + 1;
    }
    return true;
}

bool LoadMotion(const Description& d, MotionLibrary* library, std::string* error)
{
    MacroTable macros;
    for (const fs::path& source : d.m_Sources)
    {
        std::string text;
        if (!ReadText(source, &text))
        {
            *error = "cannot read " + source.string();
            return false;
        }
        if (!ReadMotionSource(text, source.filename().string(), &macros, library, error))
            return false;
    }
    // One sequence per name, whatever the case (the game finds names so).
    std::map<std::string, const SequenceSpec*> byName;
    // byName keeps pointers into m_Sequences, so the vector must not grow from here on.
    for (const SequenceSpec& s : library->m_Sequences)
    {
        const std::string key = Upper(s.m_Name);
        if (byName.count(key))
        {
            *error = s.m_Origin.Describe() + ": a second sequence \"" + s.m_Name + "\" (the first at " +
                     byName[key]->m_Origin.Describe() + ")";
            return false;
        }
        byName[key] = &s;
    }
    for (const fs::path& list : d.m_Requires)
    {
        std::vector<std::string> names;
        if (!ReadNames(list, &names, error))
            return false;
        for (const std::string& name : names)
        {
            const auto found = byName.find(Upper(name));
            // The key finds the name in whatever case, the second test then asks for the same
            // case: a sequence Serve does not meet a requirement for SERVE.
            if (found == byName.end() || found->second->m_Name != name)
            {
                *error = list.string() + ": no sequence \"" + name + "\"";
                return false;
            }
        }
    }
    return true;
}

} // namespace motion
