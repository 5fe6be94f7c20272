/*
 * Checks the text helpers with bytes above 0x7F and with buffers too small for the result. The
 * bounded writers return the length written without the terminator, which the tests compare along
 * with the text. Log text is kept if it is valid UTF-8 and otherwise read as Windows-1252, and its
 * carriage returns are dropped.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/rt/rt.h"

TEST(RtTextTest, CaseHelpersAreAsciiOnly)
{
    char text[] = "Court \xE9t\xE9 1-a";
    rt::StrUpr(text);
    EXPECT_STREQ(text, "COURT \xE9T\xE9 1-A");
    rt::StrLwr(text);
    EXPECT_STREQ(text, "court \xE9t\xE9 1-a");

    EXPECT_EQ(rt::StrICmp("MainMenuPC", "MAINMENUPC"), 0);
    EXPECT_LT(rt::StrICmp("abc", "ABD"), 0);
    EXPECT_GT(rt::StrICmp("abcd", "ABC"), 0);
    EXPECT_EQ(rt::StrNICmp("DATAPC.PAK", "datapc.xyz", 7), 0);
    EXPECT_NE(rt::StrICmp("\xE9", "\xC9"), 0); // no locale folding
    EXPECT_STREQ(rt::StrIStr("a -LOG file", "-log"), "-LOG file");
    EXPECT_EQ(rt::StrIStr("abc", "x"), nullptr);
}

TEST(RtTextTest, BoundedCopyAndFormatTruncateAndTerminate)
{
    char buf[8];
    // Filled with x first, so that a missing terminator would show in the string compare.
    memset(buf, 'x', sizeof buf);
    EXPECT_EQ(rt::CopyBounded(buf, sizeof buf, "0123456789"), 7u);
    EXPECT_STREQ(buf, "0123456");
    EXPECT_EQ(rt::CopyBounded(buf, sizeof buf, "ab"), 2u);
    EXPECT_STREQ(buf, "ab");

    memset(buf, 'x', sizeof buf);
    // The full text 12345-abcdef has 12 characters; 8 bytes hold 7 and the terminator, and the
    // result is that 7, not the 12 snprintf would return.
    EXPECT_EQ(rt::FormatBounded(buf, sizeof buf, "%d-%s", 12345, "abcdef"), 7u);
    EXPECT_STREQ(buf, "12345-a");
    EXPECT_EQ(rt::FormatBounded(buf, 1, "%s", "abc"), 0u);
    EXPECT_STREQ(buf, "");
}

TEST(RtTextTest, LogTextBecomesUtf8WithNewlineEnds)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"plain\n", "plain\n"},
        {"Espa\xF1ol\r\n", "Espa\xC3\xB1ol\n"},   // Windows-1252
        {"Espa\xC3\xB1ol\n", "Espa\xC3\xB1ol\n"}, // already UTF-8: kept
        {"\x80 \x93quoted\x94 \x9F", "\xE2\x82\xAC \xE2\x80\x9Cquoted\xE2\x80\x9D \xC5\xB8"},
        {"\x81\x8D\x8F\x90\x9D", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // undefined
        {"\xC0\xAF", "\xC3\x80\xC2\xAF"},                 // an overlong form is no UTF-8
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"}, // nor is a surrogate
        {"a\rb", "ab"},
    };
    for (const auto& c : cases)
    {
        char out[64];
        EXPECT_EQ(rt::LogTextToUtf8(c.in, out, sizeof out), strlen(c.out)) << c.in;
        EXPECT_STREQ(out, c.out) << c.in;
    }
    // What does not fit is cut at a whole character.
    char small[4];
    // F1 becomes the two bytes C3 B1, which with ab and the terminator need five; the buffer has
    // four, so the whole character is dropped.
    EXPECT_EQ(rt::LogTextToUtf8("ab\xF1", small, sizeof small), 2u);
    EXPECT_STREQ(small, "ab");
    EXPECT_EQ(rt::LogTextToUtf8("x\xE2\x82\xAC", small, sizeof small), 1u);
    EXPECT_STREQ(small, "x");
    EXPECT_EQ(rt::LogTextToUtf8("abc", small, 0), 0u);
}
