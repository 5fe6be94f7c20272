/*
 * Checks the names shown for keys and joystick inputs in five languages. The lookups take just a
 * code and read the language from the global g_LanguageIndex at the time of the call, so a test
 * sets the index first and then asks. One test compares chosen names, the other walks the whole
 * code range and compares which codes have a name at all.
 */
#include "controls/key_names.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

class CKeyNamesTest : public ::testing::Test
{
protected:
    // The language index outlives a test, so it goes back to 0 for whatever runs next in the same
    // process.
    void TearDown() override { g_LanguageIndex = 0; }
};

// The rows favour codes whose names differ between languages: code 21 is "Y" in language 0 but "Z"
// in language 2, and code 44 is "Y" there. The indexes 5 and -1 lie outside the five languages and
// fall back to the names of language 0.
TEST_F(CKeyNamesTest, TellingRowsOfEveryLanguage)
{
    const struct
    {
        int32_t language;
        int32_t code;
        const char* name;
    } keys[] = {
        {0, 1, "Escape"},      {1, 1, "Echap"},      {4, 1, "ESC"},          {0, 41, "`"},
        {0, 43, "\\"},         {0, 86, "\\"},        {0, 233, "Web Forw,"},  {0, 179, "num Pad ,"},
        {1, 16, "a"},          {1, 17, "z"},         {1, 30, "q"},           {1, 44, "w"},
        {1, 50, ","},          {2, 21, "Z"},         {2, 44, "Y"},           {0, 21, "Y"},
        {0, 203, "Left"},      {1, 203, "Gauche"},   {1, 205, "Droite"},     {1, 200, "Haut"},
        {1, 208, "Bas"},       {2, 203, "Links"},    {2, 205, "Rechts"},     {2, 200, "Oben"},
        {2, 208, "Unten"},     {3, 203, "Sinistra"}, {3, 205, "Destra"},     {3, 200, "Su"},
        {4, 203, "Izquierda"}, {4, 205, "Derecha"},  {4, 200, "Arriba"},     {4, 208, "Abajo"},
        {0, 57, "Space"},      {1, 57, "Espace"},    {2, 57, "Leerschritt"}, {3, 57, "Barra spaziatrice"},
        {4, 57, "Espacio"},    {5, 1, "Escape"},     {-1, 57, "Space"},
    };
    for (const auto& k : keys)
    {
        g_LanguageIndex = k.language;
        const char* name = GetKeyName(k.code);
        ASSERT_NE(name, nullptr) << k.language << "/" << k.code;
        EXPECT_STREQ(name, k.name) << k.language << "/" << k.code;
    }

    const struct
    {
        int32_t language;
        const char* directions[4];
    } joystick[] = {
        {0, {"Joy Left", "Joy Right", "Joy Up", "Joy Down"}},
        {1, {"Joy Gauche", "Joy Droite", "Joy Haut", "Joy Bas"}},
        {2, {"Joy Links", "Joy Rechts", "Joy Oben", "Joy Unten"}},
        {3, {"Joy Sinistra", "Joy Destra", "Joy Su", "Joy Giu"}},
        {4, {"Joy Izq.", "Joy Derecha", "Joy Arriba", "Joy Abajo"}},
    };
    for (const auto& j : joystick)
    {
        g_LanguageIndex = j.language;
        // Button names count from one, so code 0 is "Joy 1" and code 31 is "Joy 32". The
        // directions follow at 32 to 35.
        EXPECT_STREQ(GetJoystickButtonName(0), "Joy 1");
        EXPECT_STREQ(GetJoystickButtonName(31), "Joy 32");
        for (int i = 0; i < 4; ++i)
            EXPECT_STREQ(GetJoystickButtonName(32 + i), j.directions[i]) << j.language;
    }
}

TEST_F(CKeyNamesTest, EveryLanguageNamesTheSame144KeysInAscii)
{
    for (int32_t language = 0; language < 5; ++language)
    {
        g_LanguageIndex = language;
        int named = 0;
        // The range goes one past either end of 0 to 255, so codes outside the table are covered
        // and must have no name.
        for (int32_t code = -1; code <= 256; ++code)
        {
            // The index is switched to 0 for the reference lookup and back again for the tested
            // language, as both lookups read the same global.
            g_LanguageIndex = 0;
            const bool english = GetKeyName(code) != nullptr;
            g_LanguageIndex = language;
            const char* name = GetKeyName(code);
            EXPECT_EQ(name != nullptr, english) << language << "/" << code;
            if (!name)
                continue;
            ++named;
            EXPECT_GT(std::string(name).size(), 0u);
            for (const char* c = name; *c; ++c)
                EXPECT_TRUE(*c >= 0x20 && *c < 0x7F) << language << "/" << code;
        }
        // The comparison with language 0 would also hold if a key were missing from all five, so
        // the count is pinned as well.
        EXPECT_EQ(named, 144) << language;
        // A code without a name gives a null pointer, not an empty string, so a caller has to
        // check before printing.
        EXPECT_EQ(GetKeyName(0), nullptr);
        EXPECT_EQ(GetKeyName(84), nullptr);
        EXPECT_EQ(GetJoystickButtonName(36), nullptr);
        EXPECT_EQ(GetJoystickButtonName(-1), nullptr);
    }
}

} // namespace
