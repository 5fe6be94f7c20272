/*
 * Turns the looks table into Look records, one a row. ParseLooks hands ForEachRow a callback that
 * reads three fixed words and passes each remaining key=value word to SetField, which picks the
 * parser for that key. A Look starts from its defaults, so keys left out keep them, and it joins
 * the list only after its whole row has passed. Rows accepted before a failing one stay in the
 * list.
 */
#include "tools/figure/player_look.h"

#include <cstdlib>
#include <sstream>

#include "tools/figure/text_table.h"

namespace figure
{
namespace
{

// Reads red, green and blue from the high byte down: 1E3C8C gives 30, 60, 140, always with alpha
// 255. On failure *out is left as it was.
bool ParseColour(const std::string& text, datamake::Rgba* out)
{
    // The length is checked first because strtoul would take a shorter number as well, and the
    // shifts below rely on six digits.
    if (text.size() != 6)
        return false;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str(), &end, 16);
    // strtoul stops at the first character it cannot use, so FF00G0 leaves end on the G and is
    // refused.
    if (*end != '\0')
        return false;
    *out = {static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value),
            255};
    return true;
}

// Accepts exactly one digit from low to high, so both bounds must lie in 0 to 9. With 0 and 2, "2"
// gives 2, while "3", "02" and an empty text fail.
bool ParseSmallInt(const std::string& text, int low, int high, int* out)
{
    if (text.size() != 1 || text[0] < '0' + low || text[0] > '0' + high)
        return false;
    *out = text[0] - '0';
    return true;
}

// Sets the one field that key names. An unknown key and a bad value both return false, so the
// caller reports them with the same message.
bool SetField(Look* look, const std::string& key, const std::string& value)
{
    struct ColourKey
    {
        const char* m_Key;
        datamake::Rgba Look::*m_Field;
    };
    // Pairs each colour key with a pointer to its member, so a new plain colour needs only a row
    // here. band is handled apart because it also takes a word.
    static constexpr ColourKey kColours[] = {
        {"skin", &Look::m_Skin},
        {"hair", &Look::m_HairColour},
        {"eyes", &Look::m_Eyes},
        {"shirt", &Look::m_Shirt},
        {"trim", &Look::m_Trim},
        {"shorts", &Look::m_Shorts},
        {"shortstrim", &Look::m_ShortsTrim},
        {"socks", &Look::m_Socks},
        {"shoes", &Look::m_Shoes},
        {"shoetrim", &Look::m_ShoeTrim},
    };
    for (const ColourKey& c : kColours)
        if (key == c.m_Key)
            return ParseColour(value, &(look->*c.m_Field));
    if (key == "band")
    {
        if (value == "none")
        {
            // Alpha 0 marks the absence of bands. A parsed colour has alpha 255, so even
            // band=000000 is told apart from none.
            look->m_Band = {0, 0, 0, 0};
            return true;
        }
        return ParseColour(value, &look->m_Band);
    }
    if (key == "pattern")
    {
        static constexpr std::pair<const char*, Pattern> kPatterns[] = {
            {"plain", Pattern::kPlain},    {"stripes", Pattern::kStripes}, {"hoops", Pattern::kHoops},
            {"panel", Pattern::kPanel},    {"sash", Pattern::kSash},       {"yoke", Pattern::kYoke},
            {"chevron", Pattern::kChevron}};
        for (const auto& [word, pattern] : kPatterns)
            if (value == word)
            {
                look->m_Pattern = pattern;
                return true;
            }
        return false;
    }
    if (key == "outfit")
    {
        if (value == "player")
            look->m_Outfit = Outfit::kPlayer;
        else if (value == "trousers")
            look->m_Outfit = Outfit::kTrousers;
        else if (value == "polo")
            look->m_Outfit = Outfit::kPoloShort;
        else
            return false;
        return true;
    }
    if (key == "beard")
        return ParseSmallInt(value, 0, 2, &look->m_Beard);
    if (key == "logo")
    {
        // Goes through an int because the field is a bool and ParseSmallInt writes an int.
        int logo = 0;
        if (!ParseSmallInt(value, 0, 1, &logo))
            return false;
        look->m_Logo = logo != 0;
        return true;
    }
    return false;
}

} // namespace

bool ParseLooks(const std::string& text, std::vector<Look>* looks, std::string* error)
{
    return ForEachRow(text,
                      [&](int number, const std::vector<std::string>& words)
                      {
                          // Returns false every time, so "return fail(...)" both records the
                          // reason and rejects the row. The reason is dropped when the caller
                          // passed no error string.
                          auto fail = [&](const std::string& reason)
                          {
                              if (error)
                                  *error = "line " + std::to_string(number) + ": " + reason;
                              return false;
                          };
                          if (words.size() < 3)
                              return fail("a look needs a name, a build and a hair style");
                          Look look;
                          look.m_Name = words[0];
                          if (words[1] == "male")
                              look.m_Build = Build::kMale;
                          else if (words[1] == "female")
                              look.m_Build = Build::kFemale;
                          else
                              return fail("unknown build " + words[1]);
                          static constexpr std::pair<const char*, HairStyle> kStyles[] = {
                              {"short", HairStyle::kShort},
                              {"long", HairStyle::kLong},
                              {"ponytail", HairStyle::kPonytail},
                              {"bun", HairStyle::kBun}};
                          // Style words must match exactly, case included; the flag tells a match
                          // from the default style the Look already holds.
                          bool styled = false;
                          for (const auto& [word, style] : kStyles)
                              if (words[2] == word)
                              {
                                  look.m_Hair = style;
                                  styled = true;
                              }
                          if (!styled)
                              return fail("unknown hair style " + words[2]);
                          for (size_t i = 3; i < words.size(); ++i)
                          {
                              // Splits at the first equals sign, so any later one stays in the
                              // value. A word without one is refused before SetField is called. If
                              // a key is repeated, the last value wins.
                              const size_t equals = words[i].find('=');
                              if (equals == std::string::npos ||
                                  !SetField(&look, words[i].substr(0, equals), words[i].substr(equals + 1)))
                                  return fail("bad field " + words[i]);
                          }
                          // Names must be unique across the whole list, including looks it held
                          // before this call. The test comes after the fields, so a repeated row
                          // with a bad field is reported for the field.
                          for (const Look& other : *looks)
                              if (other.m_Name == look.m_Name)
                                  return fail("a second look for " + look.m_Name);
                          looks->push_back(look);
                          return true;
                      });
}

} // namespace figure
