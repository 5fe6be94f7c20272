/*
 * Turns a text description into the records of a character file, one command per line.
 * ParseCharDescription cuts the comment, splits the line at blanks and builds a clump, character
 * or sequence record from the words. A sequence's key=value words go through SetSequenceField,
 * which hands number lists to ParseNumbers. Lines take effect in order, so a CLUMP line must stand
 * above the CHARACTER lines that use it. Parsing stops at the first bad line, and records added by
 * the lines above it stay in the file.
 */
#include "tools/chars/char_file_writer.h"

#include <cstdlib>
#include <memory>
#include <sstream>
#include <vector>

#include "platform/rt/rt.h"

#include "assets/char_file.h"

namespace chars
{
namespace
{

// Reads `count` numbers separated by commas.
bool ParseNumbers(const std::string& text, float* out, size_t count)
{
    std::stringstream in(text);
    std::string item;
    size_t read = 0;
    while (std::getline(in, item, ','))
    {
        // Tested before the store, so a surplus item never lands past the end of out: with count
        // 3, the fourth item of 1,2,3,4 is refused.
        if (read == count)
            return false;
        char* end = nullptr;
        out[read++] = strtof(item.c_str(), &end);
        // strtof leaves end on the terminator for an empty item too, so emptiness needs its own
        // test. Text after the number, as in 1.5x, leaves end on the x.
        if (item.empty() || *end != '\0')
            return false;
    }
    // Too few items fail as well, though those already read have been stored in out.
    return read == count;
}

bool ParseInt(const std::string& text, int32_t* out)
{
    return rt::ParseInt(text.c_str(), out);
}

// Stores the value in the field the key stands for; an unknown key falls through to false. The
// caller passes a sequence that is not yet in the file, so a list that fails halfway leaves no
// trace there.
bool SetSequenceField(CSequenceData& s, const std::string& key, const std::string& value)
{
    // Sized for the longest list parsed into it, the eight numbers of "values".
    float v[8];
    if (key == "start")
        return ParseNumbers(value, &s.m_StartTime, 1);
    if (key == "end")
        return ParseNumbers(value, &s.m_EndTime, 1);
    if (key == "stride")
        return ParseNumbers(value, &s.m_Stride, 1);
    if (key == "spare")
        return ParseNumbers(value, &s.m_Spare, 1);
    if (key == "height")
        return ParseNumbers(value, &s.m_HeightOffset, 1);
    if (key == "kind")
        return ParseInt(value, &s.m_Kind);
    if (key == "moving")
        return ParseInt(value, &s.m_Moving);
    if (key == "loops")
        return ParseInt(value, &s.m_Loops);
    if (key == "facial")
        return ParseInt(value, &s.m_Facial);
    if (key == "rootspline")
        return ParseInt(value, &s.m_RootSpline);
    if (key == "source")
    {
        rt::CopyBounded(s.m_Source, sizeof s.m_Source, value.c_str());
        return true;
    }
    if (key == "motion")
        return ParseNumbers(value, s.m_Motion, 3);
    if (key == "events")
        return ParseNumbers(value, s.m_EventTimes, SEQUENCE_NUM_EVENTS);
    if (key == "contact")
    {
        // Parsed into v first, so the contact changes only when all four numbers are good.
        if (!ParseNumbers(value, v, 4))
            return false;
        s.m_Contact.m_Time = v[0];
        s.m_Contact.m_Position[0] = v[1];
        s.m_Contact.m_Position[1] = v[2];
        s.m_Contact.m_Position[2] = v[3];
        return true;
    }
    if (key == "values")
    {
        if (!ParseNumbers(value, v, 8))
            return false;
        // The order of this table is the order of the numbers in the text.
        float* fields[8] = {&s.m_Contact.m_C4,  &s.m_Contact.m_C8,  &s.m_Contact.m_C12, &s.m_Contact.m_C16,
                            &s.m_Contact.m_C20, &s.m_Contact.m_C24, &s.m_Contact.m_C28, &s.m_Contact.m_C32};
        for (int i = 0; i < 8; ++i)
            *fields[i] = v[i];
        return true;
    }
    // The length test comes first so that key[6] exists, and the digit range keeps the index
    // within 0 to 2: window2 fills m_BallWindows[2], window3 is an unknown key.
    if (key.size() == 7 && key.compare(0, 6, "window") == 0 && key[6] >= '0' && key[6] <= '2')
    {
        if (!ParseNumbers(value, v, 5))
            return false;
        CBallWindow& window = s.m_BallWindows[key[6] - '0'];
        window = {1, v[0], v[1], {v[2], v[3], v[4]}};
        s.m_BallWindowFlag = 1;
        return true;
    }
    return false;
}

} // namespace

bool ParseCharDescription(const std::string& text, CCharFile* file, std::string* error)
{
    std::stringstream lines(text);
    std::string line;
    int lineNumber = 0;
    // Captures lineNumber by reference, so the message carries the line being read at the time of
    // the call. A null error is allowed and loses only the text.
    auto fail = [&](const std::string& reason)
    {
        if (error)
            *error = "line " + std::to_string(lineNumber) + ": " + reason;
        return false;
    };
    while (std::getline(lines, line))
    {
        // Counted before blank and comment lines are skipped, so the number matches the line in
        // the source text.
        ++lineNumber;
        // The cut comes before the split, so the slashes end the line even inside a word:
        // source=a//b leaves source=a.
        const size_t comment = line.find("//");
        if (comment != std::string::npos)
            line.erase(comment);
        std::stringstream in(line);
        std::vector<std::string> words;
        for (std::string word; in >> word;)
            words.push_back(word);
        if (words.empty())
            continue;
        const std::string& command = words[0];
        if (command == "CLUMP")
        {
            if (words.size() < 3 || words.size() > 4)
                return fail("CLUMP takes a name, a model file and a source path");
            auto record = std::make_unique<CCharClumpData>();
            rt::CopyBounded(record->m_Name, sizeof record->m_Name, words[1].c_str());
            rt::CopyBounded(record->m_File, sizeof record->m_File, words[2].c_str());
            if (words.size() == 4)
                rt::CopyBounded(record->m_Path, sizeof record->m_Path, words[3].c_str());
            // Set before the move below, which leaves record null.
            record->m_Owner = file;
            file->m_ClumpRecords.push_back(std::move(record));
        }
        else if (command == "CHARACTER")
        {
            if (words.size() < 3)
                return fail("CHARACTER takes a name and its clump names");
            auto character = std::make_unique<CCharacterData>();
            rt::CopyBounded(character->m_Name, sizeof character->m_Name, words[1].c_str());
            for (size_t i = 2; i < words.size(); ++i)
            {
                if (!file->FindClumpRecord(words[i].c_str()))
                    return fail("no CLUMP named " + words[i]);
                CCharName name = {};
                rt::CopyBounded(name.data(), name.size(), words[i].c_str());
                character->m_ClumpNames.push_back(name);
            }
            character->m_Owner = file;
            file->m_Characters.push_back(std::move(character));
        }
        else if (command == "SEQUENCE")
        {
            if (words.size() < 4)
                return fail("SEQUENCE takes a name, an animation file and a duration");
            auto sequence = std::make_unique<CSequenceData>();
            rt::CopyBounded(sequence->m_Name, sizeof sequence->m_Name, words[1].c_str());
            rt::CopyBounded(sequence->m_File, sizeof sequence->m_File, words[2].c_str());
            if (!ParseNumbers(words[3], &sequence->m_Duration, 1))
                return fail("bad duration " + words[3]);
            // The default goes in before the fields are read, so an explicit end replaces it: a
            // duration of 1.2 with end=1.0 keeps the duration and ends at 1.0.
            sequence->m_EndTime = sequence->m_Duration;
            for (size_t i = 4; i < words.size(); ++i)
            {
                // Splits at the first equals sign only; later ones belong to the value.
                const size_t equals = words[i].find('=');
                if (equals == std::string::npos ||
                    !SetSequenceField(*sequence, words[i].substr(0, equals), words[i].substr(equals + 1)))
                    return fail("bad sequence field " + words[i]);
            }
            file->m_Sequences.push_back(std::move(sequence));
        }
        else
        {
            return fail("unknown word " + command);
        }
    }
    return true;
}

} // namespace chars
