/*
 * Checks string chunks: the padded size on writing, and on reading the search for the chunk, the
 * conversion of wide text and the limits of the target. A caller may pass its own buffer with a
 * size, or null and 0 to get a new string that it must free with _rwStringDestroy. Texts that
 * don't fit or are cut short must yield null.
 */
#include "assets/string_stream.h"

#include <cstring>

#include "assets/chunk_stream.h"
#include "tests/assets/asset_test_support.h"

using namespace assets_test;

namespace
{

class AssetsStringStreamTest : public AssetTest
{
};

TEST_F(AssetsStringStreamTest, WrittenSizesRoundUpPastTheTerminator)
{
    struct Case
    {
        const char* text;
        int size;
    };
    // Sizes cover the text and its terminator, rounded up to 4: "abc" needs 4 bytes and stays at
    // 4, "abcd" needs 5 and becomes 8. A null text is written like an empty one.
    const Case cases[] = {{nullptr, 4}, {"", 4}, {"abc", 4}, {"abcd", 8}, {"abcdefg", 8}, {"abcdefgh", 12}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(_rwStringStreamGetSize(c.text), c.size);
        WriteStream out;
        ASSERT_NE(_rwStringStreamWrite(c.text, out), nullptr);
        std::vector<uint8_t> bytes = out.Finish();
        ASSERT_EQ(bytes.size(), 12u + c.size);
        EXPECT_EQ(GetU32(bytes, 0), rwID_STRING);
        EXPECT_EQ(GetU32(bytes, 4), static_cast<uint32_t>(c.size));
        size_t length = c.text ? strlen(c.text) : 0;
        // Terminator and padding must be zero, so equal texts give equal bytes.
        for (size_t i = length; i < bytes.size() - 12; ++i)
            EXPECT_EQ(bytes[12 + i], 0);

        ReadStream in(bytes);
        RwChar* text = _rwStringStreamFindAndRead(nullptr, 0, in);
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, c.text ? c.text : "");
        _rwStringDestroy(text);
    }
}

TEST_F(AssetsStringStreamTest, UnicodeKeepsTheLowBytes)
{
    Bytes file;
    // 0x163 keeps only its low byte 0x63, which is 'c'.
    file.Chunk(rwID_UNICODESTRING, Bytes().U16('a').U16('b').U16(0x163).U16(0));
    ReadStream in(file.Data());
    RwChar buffer[8];
    ASSERT_EQ(_rwStringStreamFindAndRead(buffer, sizeof buffer, in), buffer);
    EXPECT_EQ(std::string(buffer), "abc");
}

TEST_F(AssetsStringStreamTest, OtherChunksArePassedButMustHaveAGoodVersion)
{
    Bytes good;
    good.Chunk(0x77, Bytes().U32(1)).Chunk(rwID_STRING, Bytes().Text("hi").Zeros(2));
    ReadStream in(good.Data());
    RwChar buffer[16];
    ASSERT_NE(_rwStringStreamFindAndRead(buffer, sizeof buffer, in), nullptr);
    EXPECT_STREQ(buffer, "hi");

    Bytes old;
    // Only the version of the chunk in front differs from the good stream, so even a chunk that is
    // merely skipped has its version checked.
    old.Chunk(0x77, Bytes().U32(1), 0x0300).Chunk(rwID_STRING, Bytes().Text("hi").Zeros(2));
    ReadStream oldIn(old.Data());
    EXPECT_EQ(_rwStringStreamFindAndRead(buffer, sizeof buffer, oldIn), nullptr);
    EXPECT_EQ(LastError(), E_RW_BADVERSION);
}

TEST_F(AssetsStringStreamTest, TextsThatDoNotFitFailWithoutLeaking)
{
    RwChar buffer[8];
    Bytes tooLong;
    // Eleven letters and a zero make 12 bytes for a buffer of 8.
    tooLong.Chunk(rwID_STRING, Bytes().Text("abcdefghijk").Zeros(1));
    ReadStream a(tooLong.Data());
    EXPECT_EQ(_rwStringStreamFindAndRead(buffer, sizeof buffer, a), nullptr);
    EXPECT_EQ(LastError(), E_RW_READ);

    Bytes unterminated;
    // Eight letters fill the buffer and leave no room for a terminator.
    unterminated.Chunk(rwID_STRING, Bytes().Text("abcdefgh"));
    ReadStream b(unterminated.Data());
    EXPECT_EQ(_rwStringStreamFindAndRead(buffer, sizeof buffer, b), nullptr);

    // Read into a new buffer, an unterminated text gets its terminator.
    ReadStream c(unterminated.Data());
    RwChar* text = _rwStringStreamFindAndRead(nullptr, 0, c);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "abcdefgh");
    _rwStringDestroy(text);

    Bytes cut;
    // The header claims 16 bytes but only 3 follow; the wide one below has 2.
    cut.Header(rwID_STRING, 16).Text("abc");
    ReadStream d(cut.Data());
    Bytes cutUnicode;
    cutUnicode.Header(rwID_UNICODESTRING, 16).U16('a');
    ReadStream e(cutUnicode.Data());
    // Both streams are already open here, so their own memory isn't counted as a leak.
    size_t before = LiveAllocations();
    EXPECT_EQ(_rwStringStreamFindAndRead(nullptr, 0, d), nullptr);
    EXPECT_EQ(_rwStringStreamFindAndRead(nullptr, 0, e), nullptr);
    EXPECT_EQ(LiveAllocations(), before);
}

} // namespace
