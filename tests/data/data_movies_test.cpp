/*
 * Holds the two intro movies in the sample data's VOZA folder to fixed figures and to the tool
 * that makes them. One test decodes each file to its end, counting pictures and tracking the
 * loudest sample; the other makes both movies anew in a temporary folder and compares them byte
 * for byte with the data's own, so a change in the maker's output needs new data files too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/movie/movie.h"
#include "tests/core/pak_fixture.h"
#include "tests/data/data_fixture.h"
#include "tests/platform/movie/movie_fixture.h"
#include "tools/moviemake/intro_movies.h"

namespace
{
const char* const kMovies[] = {"zorb-352.mpg", "vantor-352.mpg"};
}

TEST(DataMoviesTest, BothIntroMoviesPlayAt352By240WithSound)
{
    const struct
    {
        const char* name;
        size_t pictures;
    } movies[] = {{kMovies[0], 90}, {kMovies[1], 120}};
    for (const auto& m : movies)
    {
        SCOPED_TRACE(m.name);
        const std::filesystem::path path = DataDir() / "VOZA" / m.name;
        EXPECT_LT(std::filesystem::file_size(path), 1024u * 1024u);
        movie::Decoder decoder;
        ASSERT_EQ(decoder.OpenFile(path.string().c_str(), {22050, 2}), movie::OpenResult::Ok);
        EXPECT_EQ(decoder.GetWidth(), 352);
        EXPECT_EQ(decoder.GetHeight(), 240);
        EXPECT_DOUBLE_EQ(decoder.GetFrameRate(), 30.0);
        EXPECT_TRUE(decoder.HasSound());
        size_t pictures = 0;
        std::vector<int16_t> sound(4096 * 2);
        int peak = 0;
        // Decoded pictures can still wait when the file is at its end, so the loop goes on until
        // they are counted too.
        while (!decoder.IsAtEnd() || decoder.GetPictureCount() > 0)
        {
            ASSERT_TRUE(decoder.DecodeAhead(1, 4096));
            const uint32_t got = decoder.ReadSound(sound.data(), 4096);
            // ReadSound counts stereo frames, two samples each.
            for (uint32_t i = 0; i < got * 2; ++i)
                peak = std::max(peak, std::abs(static_cast<int>(sound[i])));
            if (decoder.GetPictureCount() > 0)
            {
                decoder.DropPicture();
                ++pictures;
            }
        }
        EXPECT_EQ(pictures, m.pictures);
        // 90 pictures at 30 a second last 3.0 s, which is 66150 sound frames; the tolerance allows
        // 2205 either way.
        EXPECT_NEAR(static_cast<double>(decoder.GetSoundFramesDecoded()) / 22050.0, m.pictures / 30.0, 0.1);
        EXPECT_GT(peak, 10000);
    }
}

TEST(DataMoviesTest, TheMovieMakerMakesTheSameBytesEveryTime)
{
    CTempFolder folder;
    const std::string zorb = (folder.Path() / kMovies[0]).string();
    const std::string vantor = (folder.Path() / kMovies[1]).string();
    std::string error;
    ASSERT_TRUE(moviemake::MakeZorbMovie(zorb, &error)) << error;
    ASSERT_TRUE(moviemake::MakeVantorMovie(vantor, VANTOR_DEJAVU_DIR, &error)) << error;
    // Compared inside EXPECT_TRUE, so a mismatch does not print whole movies.
    EXPECT_TRUE(movietest::ReadBytes(zorb) ==
                movietest::ReadBytes((DataDir() / "VOZA" / kMovies[0]).string()));
    EXPECT_TRUE(movietest::ReadBytes(vantor) ==
                movietest::ReadBytes((DataDir() / "VOZA" / kMovies[1]).string()));
}
