/*
 * Checks the wording of the start-up failures and how a sentence is laid out as lines for the
 * window. DescribeStartUpFailure builds the sentence, and GetStartUpFailureLines wraps it and
 * gives each line its position.
 */
#include "app/start_up_failure.h"

#include <gtest/gtest.h>

TEST(AppStartUpFailureTest, EachFailureIsOneSentenceNamingWhatAndWhere)
{
    // Each case gives the failure, its place and a detail. Only ArchiveRefused has a detail, which
    // ends up in brackets.
    const struct
    {
        EStartUpFailure failure;
        const char* where;
        const char* detail;
        const char* sentence;
    } cases[] = {
        {EStartUpFailure::NoDisplay, "DISPLAY is not set, WAYLAND_DISPLAY is not set", "",
         "Vantor Velloria cannot start: no display was found (DISPLAY is not set, WAYLAND_DISPLAY is not "
         "set); "
         "start it on a desktop, or name a video driver in SDL_VIDEODRIVER."},
        {EStartUpFailure::NoDataFolder, "/home/ann/vantor", "",
         "Vantor Velloria cannot start: /home/ann/vantor is not its data folder, as it holds no "
         "\"DATAPC.PAK\"; "
         "start the game in its data folder (./play uses build/data)."},
        {EStartUpFailure::NoArchive, "/games/vv/DATAPC.PAK", "",
         "Vantor Velloria cannot start: its archive /games/vv/DATAPC.PAK is missing."},
        {EStartUpFailure::ArchiveRefused, "/games/vv/DATAPC.PAK", "its tables do not fit the file",
         "Vantor Velloria cannot start: its archive /games/vv/DATAPC.PAK cannot be read (its tables do not "
         "fit "
         "the file)."},
        {EStartUpFailure::NoKeyboard, "", "",
         "Vantor Velloria cannot start: the keyboard could not be opened."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DescribeStartUpFailure(c.failure, c.where, c.detail), c.sentence);
}

TEST(AppStartUpFailureTest, TheSentenceIsWrappedToTheWindowWithAHintBelow)
{
    // 101 characters without a space, so wrapping at words cannot make it fit.
    const std::string path = "/" + std::string(100, 'p');
    const std::vector<CTextLine> lines =
        GetStartUpFailureLines(DescribeStartUpFailure(EStartUpFailure::NoArchive, path));
    // 72 columns between 32-pixel margins; the 101-character path is cut.
    ASSERT_EQ(lines.size(), 5u);
    // The line ends after 41 characters, because the path starts on a line of its own rather than
    // filling up this one.
    EXPECT_EQ(lines[0].m_Text, "Vantor Velloria cannot start: its archive");
    EXPECT_EQ(lines[1].m_Text, path.substr(0, 72));
    // The path's last 101 - 72 = 29 characters, with the rest of the sentence following on the
    // same line.
    EXPECT_EQ(lines[2].m_Text, path.substr(72) + " is missing.");
    EXPECT_EQ(lines[3].m_Text, "");
    EXPECT_EQ(lines[4].m_Text, "Press a key to quit.");
    for (size_t i = 0; i < lines.size(); ++i)
    {
        EXPECT_LE(lines[i].m_Text.size(), 72u);
        EXPECT_EQ(lines[i].m_X, 32);
        // The empty line takes up a step as well, so the hint, at index 4, is at 64 + 16 * 4 =
        // 128.
        EXPECT_EQ(lines[i].m_Y, 64 + 16 * static_cast<int32_t>(i));
    }
}
