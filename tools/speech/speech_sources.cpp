/*
 * Parses the speech tool's text inputs into plain structs and writes the sample list back in its
 * short form. The sample, voice and text readers go line by line, counting from 1 for their
 * messages and passing over blank and note lines, while the roster runs through a small word
 * scanner, since its commands are not tied to lines. Readers add to the container they are given
 * without clearing it, so after a failure it holds what was read before the bad line.
 */
#include "tools/speech/speech_sources.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

namespace speech
{

namespace
{

// The line without its "#" note.
std::string StripNote(const std::string& line)
{
    const size_t hash = line.find('#');
    return hash == std::string::npos ? line : line.substr(0, hash);
}

// Returns false so that a reader can report and leave in one statement.
bool Fail(std::string* error, int line, const std::string& what)
{
    *error = "line " + std::to_string(line) + ": " + what;
    return false;
}

bool ToInt(const std::string& word, int* value)
{
    char* end = nullptr;
    const long v = std::strtol(word.c_str(), &end, 10);
    // The whole word must be a number: "12x" stops at the x and is refused. An empty word has to
    // be tested by itself, because there the end pointer already stands on the terminator. The
    // range keeps the cast to int exact and also refuses overflow, where strtol returns the limit
    // of long. On failure the value is left untouched.
    if (word.empty() || *end != '\0' || v < -100000 || v > 100000)
        return false;
    *value = static_cast<int>(v);
    return true;
}

bool ToNumber(const std::string& word, double* value)
{
    // Unlike ToInt, this writes the value even when it returns false, so callers must not use it
    // then.
    char* end = nullptr;
    *value = std::strtod(word.c_str(), &end);
    return !word.empty() && *end == '\0';
}

} // namespace

bool ParseSampleMap(const std::string& text, CSampleMap* map, std::string* error)
{
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    int bank = 1;
    while (std::getline(lines, line))
    {
        ++number;
        std::istringstream words(StripNote(line));
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        if (w.empty())
            continue;
        if (w[0] == "*")
        {
            if (w.size() != 1)
                return Fail(error, number, "a \"*\" mark stands alone");
            // Stores how many samples came before the mark: after ids 0 and 1 a "*" stores 2, and
            // the samples from id 2 on belong to the next bank.
            map->m_Marks.push_back(static_cast<int>(map->m_Samples.size()));
            ++bank;
            continue;
        }
        if (w.size() != 4 && w.size() != 6)
            return Fail(error, number, "expected <id> <file> <voice> <fit> [<announcer> <form>]");
        CSample sample;
        sample.m_Bank = bank;
        // The id must equal the number of samples so far, which refuses gaps and repeats and makes
        // the id the index into m_Samples. The map must therefore be empty at the start.
        if (!ToInt(w[0], &sample.m_Id) || sample.m_Id != static_cast<int>(map->m_Samples.size()))
            return Fail(error, number,
                        "id " + w[0] + " is not the next id, " + std::to_string(map->m_Samples.size()));
        sample.m_File = w[1];
        sample.m_Voice = w[2];
        // "-" leaves the fit at 0, meaning no limit; a written 0 is refused.
        if (w[3] != "-" && (!ToNumber(w[3], &sample.m_Fit) || sample.m_Fit <= 0.0))
            return Fail(error, number, "fit " + w[3] + " is not a number of seconds or \"-\"");
        if (w.size() == 6)
        {
            if (sample.m_Voice != "name")
                return Fail(error, number, "only a name call takes an announcer and a form");
            if (!ToInt(w[4], &sample.m_Announcer) || sample.m_Announcer < 0)
                return Fail(error, number, "announcer " + w[4] + " is not an id");
            if (w[5] != "human" && w[5] != "computer")
                return Fail(error, number, "form " + w[5] + " is neither human nor computer");
            sample.m_Computer = w[5] == "computer";
        }
        else if (sample.m_Voice == "name")
        {
            return Fail(error, number, "a name call names its announcer and form");
        }
        map->m_Samples.push_back(sample);
    }
    return true;
}

std::string MakeFileList(const CSampleMap& map)
{
    std::string out;
    size_t mark = 0;
    // Runs one step past the last sample so that marks at the end of the list are written too.
    // Samples a.wav and b.wav with a mark at 1 give a.wav, "*", b.wav.
    for (size_t i = 0; i <= map.m_Samples.size(); ++i)
    {
        // A loop, not a single test, because marks may follow each other at one position. It
        // relies on the marks being in rising order, as ParseSampleMap stores them.
        while (mark < map.m_Marks.size() && map.m_Marks[mark] == static_cast<int>(i))
        {
            out += "*\n";
            ++mark;
        }
        if (i < map.m_Samples.size())
            out += map.m_Samples[i].m_File + "\n";
    }
    return out;
}

bool ParseVoices(const std::string& text, std::map<std::string, CVoice>* voices, std::string* error)
{
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line))
    {
        ++number;
        std::istringstream words(StripNote(line));
        std::string role;
        if (!(words >> role))
            continue;
        CVoice voice;
        std::string rate, pitch, range, extra;
        // Reading a further word must fail, so a line has exactly five.
        if (!(words >> voice.m_Name >> rate >> pitch >> range) || (words >> extra))
            return Fail(error, number, "expected <role> <espeak voice> <rate> <pitch> <range>");
        if (!ToInt(rate, &voice.m_Rate) || voice.m_Rate < 80 || voice.m_Rate > 450)
            return Fail(error, number, "rate " + rate + " is not 80..450 words a minute");
        if (!ToInt(pitch, &voice.m_Pitch) || voice.m_Pitch < 0 || voice.m_Pitch > 100)
            return Fail(error, number, "pitch " + pitch + " is not 0..100");
        if (!ToInt(range, &voice.m_Range) || voice.m_Range < 0 || voice.m_Range > 100)
            return Fail(error, number, "range " + range + " is not 0..100");
        // emplace leaves an existing entry alone and says so, which is how a repeated role is
        // found.
        if (!voices->emplace(role, voice).second)
            return Fail(error, number, "the voice " + role + " stands twice");
    }
    return true;
}

bool ParseTexts(const std::string& text, std::map<std::string, std::string>* texts, std::string* error)
{
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line))
    {
        ++number;
        // Text is taken to the end of the line, so the carriage return of a Windows line end would
        // become part of it. The word-based readers drop it as white space.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        size_t start = line.find_first_not_of(" \t");
        // Only a "#" that opens the line starts a note here; one inside the text is spoken text
        // and is kept.
        if (start == std::string::npos || line[start] == '#')
            continue;
        const size_t keyEnd = line.find_first_of(" \t", start);
        // For "deuce  Deuce." with two blanks the key ends at 5 and the text starts at 7. A key
        // with nothing or only blanks after it gives npos and is refused below.
        const size_t textStart = keyEnd == std::string::npos ? keyEnd : line.find_first_not_of(" \t", keyEnd);
        if (textStart == std::string::npos)
            return Fail(error, number, "the key " + line.substr(start) + " has no text");
        const std::string key = line.substr(start, keyEnd - start);
        std::string said = line.substr(textStart);
        while (!said.empty() && (said.back() == ' ' || said.back() == '\t'))
            said.pop_back();
        if (!texts->emplace(key, said).second)
            return Fail(error, number, "the key " + key + " stands twice");
    }
    return true;
}

namespace
{

// The words of an INF script: upper-cased runs of letters, digits and
// - _ . ! = < >, or quoted texts as written; comments skipped.
class CInfWords
{
public:
    explicit CInfWords(const std::string& text) : m_Text(text) {}

    // False at the end; `quoted` tells a quoted text from a word.
    bool Next(std::string* word, bool* quoted, int* line)
    {
        for (;;)
        {
            if (m_At >= m_Text.size())
                return false;
            const char c = m_Text[m_At];
            if (c == '\n')
                ++m_Line;
            if (m_Text.compare(m_At, 2, "//") == 0)
            {
                m_At = m_Text.find('\n', m_At);
                if (m_At == std::string::npos)
                    m_At = m_Text.size();
                // The position stays on the line end, so the next round counts that line.
                continue;
            }
            if (m_Text.compare(m_At, 2, "/*") == 0)
            {
                const size_t end = m_Text.find("*/", m_At + 2);
                for (size_t i = m_At; i < (end == std::string::npos ? m_Text.size() : end); ++i)
                    m_Line += m_Text[i] == '\n' ? 1 : 0;
                m_At = end == std::string::npos ? m_Text.size() : end + 2;
                continue;
            }
            if (c == '"')
            {
                // For "AB" in quotes at position 0 the closing quote is at 3, the length is 3 - 0
                // - 1 = 2, and reading goes on at 4. Without a closing quote the rest of the text
                // is taken.
                const size_t end = m_Text.find('"', m_At + 1);
                *word = m_Text.substr(m_At + 1, (end == std::string::npos ? m_Text.size() : end) - m_At - 1);
                m_At = end == std::string::npos ? m_Text.size() : end + 1;
                *quoted = true;
                *line = m_Line;
                return true;
            }
            if (IsWordChar(c))
            {
                word->clear();
                while (m_At < m_Text.size() && IsWordChar(m_Text[m_At]))
                    word->push_back(
                        static_cast<char>(std::toupper(static_cast<unsigned char>(m_Text[m_At++]))));
                *quoted = false;
                *line = m_Line;
                return true;
            }
            ++m_At;
        }
    }

private:
    static bool IsWordChar(char c)
    {
        // The cast matters: isalnum is undefined for negative values, which a plain char can hold.
        // "-" counts as a word character, so "-1" reaches ToInt as one word.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.' || c == '!' ||
               c == '=' || c == '<' || c == '>';
    }

    // A reference and no copy: the text must outlive the scanner.
    const std::string& m_Text;
    size_t m_At = 0;
    int m_Line = 1;
};

} // namespace

bool ParseRosterNames(const std::string& text, std::vector<CRosterName>* players, std::string* error)
{
    CInfWords words(text);
    std::string word;
    bool quoted = false;
    int line = 0;
    bool open = false;
    CRosterName player;
    while (words.Next(&word, &quoted, &line))
    {
        // A quoted text where a command is expected is passed over, so one that reads "NEWPLAYER"
        // opens no player.
        if (quoted)
            continue;
        if (word == "NEWPLAYER")
        {
            open = true;
            // Clears the previous player's values; otherwise a player without an ANNOUNCER would
            // inherit the last one's id.
            player = CRosterName();
        }
        else if (word == "ENDPLAYER")
        {
            if (!open)
                return Fail(error, line, "ENDPLAYER without NEWPLAYER");
            players->push_back(player);
            open = false;
        }
        else if (word == "NAME" || word == "SHORTNAME")
        {
            std::string value;
            // The value is consumed here and never comes back to the loop as a command.
            if (!words.Next(&value, &quoted, &line) || !quoted)
                return Fail(error, line, word + " takes a quoted text");
            (word == "NAME" ? player.m_Name : player.m_ShortName) = value;
        }
        else if (word == "ANNOUNCER")
        {
            std::string value;
            if (!words.Next(&value, &quoted, &line) || quoted || !ToInt(value, &player.m_Announcer))
                return Fail(error, line, "ANNOUNCER takes a number");
        }
    }
    // Next leaves the line untouched at the end of the text, so the message names the line of the
    // last word read.
    if (open)
        return Fail(error, line, "the last player has no ENDPLAYER");
    return true;
}

std::string TitleCase(const std::string& text)
{
    std::string out = text;
    bool start = true;
    for (char& c : out)
    {
        const unsigned char u = static_cast<unsigned char>(c);
        if (std::isalpha(u))
        {
            c = static_cast<char>(start ? std::toupper(u) : std::tolower(u));
            start = false;
        }
        else
        {
            // Only a blank or a hyphen lets the next letter be a capital: "MC-GRATH" gives
            // "Mc-Grath", but "O'NEIL" gives "O'neil".
            start = c == ' ' || c == '-';
        }
    }
    return out;
}

} // namespace speech
