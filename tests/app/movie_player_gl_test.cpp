/*
 * Plays generated movies through PlayMovie and PlayIntroMovies on an os window with a GL device,
 * and checks picture, timing, sound, input and clean-up. Time is simulated: the player's sleeps
 * move a stepped clock, and each tick mixes the sound device and then runs the actions a test has
 * planned. The play calls block, so a test plans its samples and input events first, makes the
 * call, and then looks at the clock, the samples, the log and the draw record.
 */
#include "app/movie_player.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/platform_pc.h"
#include "app/tennis_app.h"
#include "camera/camera.h"
#include "platform/kit/kit.h"
#include "platform/kit/rw_draw.h"
#include "platform/os/os.h"
#include "sound/pc_sound.h"
#include "tests/core/log_capture.h"
#include "tests/core/pak_fixture.h"
#include "tests/platform/movie/movie_fixture.h"
#include "tests/sound/sound_test_support.h"
#include "tools/datamake/canvas.h"

namespace
{
constexpr int kScreenWidth = 128;
constexpr int kScreenHeight = 96;

// A clock that moves only by the player's 1 ms sleeps; each millisecond it
// mixes the null sound device and runs what the test planned for then.
class CSteppedClock final : public os::Clock
{
public:
    // Counts microseconds, in step with the frequency of 1,000,000, so a difference of 250,000 is
    // a quarter of a second.
    uint64_t Counter() override { return m_Micros; }
    uint64_t Frequency() override { return 1000000; }
    uint32_t Milliseconds() override { return static_cast<uint32_t>(m_Micros / 1000); }
    // Moves in steps of one millisecond, so that a long sleep cannot jump over a planned action.
    // The callback runs after the time has moved and sees the new time. A sleep of 0 moves nothing
    // and calls nothing.
    void Sleep(uint32_t milliseconds) override
    {
        for (uint32_t i = 0; i < milliseconds; ++i)
        {
            m_Micros += 1000;
            if (m_OnTick)
                m_OnTick(Seconds());
        }
    }
    double Seconds() const { return static_cast<double>(m_Micros) / 1e6; }

    // Receives the clock's time in seconds after each millisecond. It may be empty, in which case
    // time simply passes.
    std::function<void(double)> m_OnTick;

private:
    // Starts at zero and grows only in Sleep, so after a single play call it holds how long the
    // player slept.
    uint64_t m_Micros = 0;
};

// The colour at the centre of the screen, filed under the time that was asked for rather than the
// tick on which it was taken.
struct CSample
{
    double m_Seconds = 0.0;
    uint8_t m_Red = 0;
    uint8_t m_Green = 0;
    uint8_t m_Blue = 0;
};

// The game window with the GL device on it, camera 1 on a small picture,
// the application object presenting it, the sound back end on the null
// device and the stepped clock: what the movie player needs at start-up.
class AppMoviePlayerGlTest : public ::testing::Test
{
protected:
    // The order matters: the device is set before the engine starts, the engine opens on the
    // window, and the rasters are made once it runs. An ASSERT that fails here leaves SetUp at
    // once; the test body is then skipped, but TearDown still runs.
    void SetUp() override
    {
        m_Window = os::Window::Create("movie", kScreenWidth, kScreenHeight);
        ASSERT_NE(m_Window, nullptr);
        m_Device = kit::CreateGlDevice();
        ASSERT_TRUE(kit::SetDevice(m_Device.get()));
        ASSERT_TRUE(RwEngineInit(nullptr, rwENGINEINITNOFREELISTS, 0x600000));
        RwEngineOpenParams params = {m_Window.get()};
        ASSERT_TRUE(RwEngineOpen(&params));
        ASSERT_TRUE(RwEngineStart());
        m_Colour = RwRasterCreate(kScreenWidth, kScreenHeight, 0, rwRASTERTYPECAMERA);
        m_Depth = RwRasterCreate(kScreenWidth, kScreenHeight, 0, rwRASTERTYPEZBUFFER);
        // Both cameras get the same colour and depth rasters, so Screen() can read m_Colour
        // whichever of them was drawn through.
        gc_Camera.Create(m_Colour, m_Depth, 1);
        gc_Camera.Create(m_Colour, m_Depth, 0);
        m_App = GetTennisApp();
        ASSERT_NE(m_App, nullptr);
        m_App->m_Platform = &gc_PlatformPC;
        // The global platform only borrows the window, which the fixture owns; TearDown clears
        // this pointer before the window goes.
        gc_PlatformPC.m_Window = m_Window.get();
        SOUND_Init();
        // OnTick uses the device without a check, so set-up has to stop here if there is none.
        ASSERT_NE(m_Sound.device, nullptr);
        os::SetClock(&m_Clock);
        m_Clock.m_OnTick = [this](double seconds) { OnTick(seconds); };
        // A key press or click still waiting in SDL's queue would skip the movie on its first look
        // at the events.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // The record belongs to the kit and outlives a test, so it is emptied for CountDraws to
        // count this test's draws alone.
        kit::draw::ClearDrawRecord();
        // The working folder belongs to the whole process, and some tests move it into the
        // temporary folder.
        m_OldFolder = std::filesystem::current_path();
    }

    void TearDown() override
    {
        // Leaves the temporary folder while it still exists; m_Folder is destroyed only after
        // TearDown.
        std::filesystem::current_path(m_OldFolder);
        // The stepped clock is a member of the fixture, so the os layer must not keep a pointer to
        // it.
        os::SetClock(nullptr);
        SOUND_Shutdown();
        DeleteTennisApp();
        gc_PlatformPC.m_Window = nullptr;
        // The cameras go before the rasters they use, and the rasters before the engine that made
        // them.
        gc_Camera.Destroy(0);
        gc_Camera.Destroy(1);
        RwRasterDestroy(m_Colour);
        RwRasterDestroy(m_Depth);
        RwEngineStop();
        RwEngineClose();
        RwEngineTerminate();
        // The kit lets go of the device before it is destroyed. The window comes last, because the
        // engine was opened on it.
        kit::SetDevice(nullptr);
        m_Device.reset();
        m_Window.reset();
    }

    // The two intro movies as the test movie, in the folder the test runs in.
    void MakeIntroMovies()
    {
        // The folder is written in upper case while the player's messages say ./voza, so on a
        // case-sensitive file system the player must find it whatever its case.
        std::filesystem::create_directory(m_Folder.Path() / "VOZA");
        ASSERT_TRUE(movietest::WriteTestMovie((m_Folder.Path() / "VOZA" / "zorb-352.mpg").string()));
        // A copy makes both movies equally long, which the time limits of the intro tests count
        // on.
        std::filesystem::copy_file(m_Folder.Path() / "VOZA" / "zorb-352.mpg",
                                   m_Folder.Path() / "VOZA" / "vantor-352.mpg");
        std::filesystem::current_path(m_Folder.Path());
    }

    std::string WriteMovie(const movietest::TestMovie& movie = {})
    {
        const std::string path = (m_Folder.Path() / "movie.mpg").string();
        // EXPECT and not ASSERT, since a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(movietest::WriteTestMovie(path, movie));
        return path;
    }

    // Returns only when the movie has ended, was skipped or has failed. Planned actions run inside
    // this call, from the player's own sleeps.
    bool Play(const std::string& path)
    {
        const RwRect rect = {0, 0, kScreenWidth, kScreenHeight};
        return PlayMovie(m_Window.get(), m_Window->NativeHandle(), path.c_str(), &rect);
    }

    // Runs `action` once when the clock reaches `seconds`.
    void At(double seconds, std::function<void()> action)
    {
        // An action must not call At itself: push_back may move the elements of m_Plan while
        // OnTick is walking over them.
        m_Plan.push_back({seconds, std::move(action), false});
    }

    // Taken by value to have an address to pass on; SDL copies the event into its queue.
    void PushEvent(SDL_Event event) { SDL_PushEvent(&event); }
    // With `repeat` set, this is the event SDL sends for a key that was already down earlier.
    SDL_Event KeyDown(bool repeat)
    {
        SDL_Event e = {};
        e.type = SDL_KEYDOWN;
        e.key.windowID = m_Window->Id();
        e.key.keysym.scancode = SDL_SCANCODE_SPACE;
        e.key.repeat = repeat ? 1 : 0;
        return e;
    }
    SDL_Event Button(uint8_t button)
    {
        SDL_Event e = {};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.windowID = m_Window->Id();
        e.button.button = button;
        e.button.x = 10;
        e.button.y = 10;
        return e;
    }

    // The picture of camera 1 now, as the window shows it.
    datamake::Canvas Screen() const
    {
        datamake::Canvas canvas(kScreenWidth, kScreenHeight);
        const RwUInt8* pixels = RwRasterLock(m_Colour, 0, rwRASTERLOCKREAD);
        // If the raster cannot be locked, the canvas is returned as it was constructed, and the
        // colour checks of the test then decide.
        if (!pixels)
            return canvas;
        const int stride = RwRasterGetStride(m_Colour);
        for (int y = 0; y < kScreenHeight; ++y)
        {
            for (int x = 0; x < kScreenWidth; ++x)
            {
                // Rows are stepped by the raster's stride in bytes, which need not be 128 * 4 =
                // 512. A pixel is stored as B, G, R, A, so p[2] becomes red; alpha is set to
                // opaque whatever the raster holds.
                const RwUInt8* p = pixels + y * stride + x * 4;
                canvas.Set(x, y, {p[2], p[1], p[0], 255});
            }
        }
        RwRasterUnlock(m_Colour);
        return canvas;
    }

    // Plans a reading of the screen. The centre colour and the whole picture are stored together,
    // so m_Samples[i] and m_Screens[i] show the same moment.
    void SampleAt(double seconds)
    {
        At(seconds,
           [this, seconds]
           {
               const datamake::Canvas screen = Screen();
               const datamake::Rgba centre = screen.Get(kScreenWidth / 2, kScreenHeight / 2);
               m_Samples.push_back({seconds, centre.r, centre.g, centre.b});
               m_Screens.push_back(screen);
           });
    }

    int CountDraws(kit::draw::DrawKind kind) const
    {
        int count = 0;
        // This call fills in `count`, so it has to be a statement of its own before `records +
        // count` is worked out.
        const kit::draw::DrawRecord* records = kit::draw::GetDrawRecord(&count);
        return static_cast<int>(std::count_if(
            records, records + count, [kind](const kit::draw::DrawRecord& r) { return r.kind == kind; }));
    }

    CCapturedTrace m_Trace;
    std::unique_ptr<os::Window> m_Window;
    std::unique_ptr<kit::Device> m_Device;
    RwRaster* m_Colour = nullptr;
    RwRaster* m_Depth = nullptr;
    CTennisApp* m_App = nullptr;
    soundtest::FakeSoundContext m_Sound;
    CSteppedClock m_Clock;
    CTempFolder m_Folder;
    std::filesystem::path m_OldFolder;
    std::vector<CSample> m_Samples;
    std::vector<datamake::Canvas> m_Screens;
    // The largest absolute sample value mixed so far on any channel; it stays 0 while the sound is
    // silent.
    int m_SoundPeak = 0;

private:
    struct CPlanned
    {
        double m_Seconds;
        std::function<void()> m_Action;
        bool m_Done;
    };

    // The sound is brought up to the present first, so a planned action finds it mixed as far as
    // its own time.
    void OnTick(double seconds)
    {
        // 22,050 frames a second: 22 or 23 a millisecond.
        const auto due = static_cast<uint64_t>(seconds * m_Sound.device->GetOutputRate());
        // The number of frames due comes from the total time and not from adding up ticks, so
        // rounding does not build up: after 30 ms it is 661, where 30 ticks of 22 would give 660.
        if (due > m_Mixed)
        {
            std::vector<int16_t> out((due - m_Mixed) * m_Sound.device->GetOutputChannels());
            m_Sound.device->Mix(static_cast<uint32_t>(due - m_Mixed), out.data());
            // The sample is widened to int first, because the absolute value of -32768 does not
            // fit in 16 bits.
            for (int16_t v : out)
                m_SoundPeak = std::max(m_SoundPeak, std::abs(static_cast<int>(v)));
            m_Mixed = due;
        }
        for (CPlanned& planned : m_Plan)
        {
            // Runs on the first tick at or after the planned time, as the times are floating point
            // and need not match exactly.
            if (!planned.m_Done && seconds >= planned.m_Seconds)
            {
                // Marked before the action runs, so that it could not run a second time if it led
                // to another tick.
                planned.m_Done = true;
                planned.m_Action();
            }
        }
    }

    std::vector<CPlanned> m_Plan;
    // Frames handed out since the clock stood at zero, compared with the frames due by now.
    uint64_t m_Mixed = 0;
};

// Video compression does not keep colours exact, so each channel gets a margin of about 35 to 40
// levels.
bool IsRed(const CSample& s)
{
    return s.m_Red > 220 && s.m_Green < 40 && s.m_Blue < 40;
}

bool IsBlue(const CSample& s)
{
    return s.m_Red < 40 && s.m_Green < 40 && s.m_Blue > 220;
}
} // namespace

TEST_F(AppMoviePlayerGlTest, AMoviePlaysToItsEndRedThenBlueWithItsSound)
{
    const std::string path = WriteMovie();
    // The picture is red in the first half second and blue in the second; both samples lie
    // mid-way, far from the change.
    SampleAt(0.25);
    SampleAt(0.75);
    // This has to be a copy, taken before playing; `after` below is read once the player has
    // returned.
    const kit::draw::RenderStates before = kit::draw::GetRenderStates();
    EXPECT_TRUE(Play(path));
    EXPECT_GE(m_Clock.Seconds(), 1.0);
    // The movie lasts one second, and the player gets less than a tenth more to notice the end.
    EXPECT_LT(m_Clock.Seconds(), 1.1);
    ASSERT_EQ(m_Samples.size(), 2u);
    // The channels are cast to int because a uint8_t would be printed as a character.
    EXPECT_TRUE(IsRed(m_Samples[0])) << int(m_Samples[0].m_Red) << " " << int(m_Samples[0].m_Blue);
    EXPECT_TRUE(IsBlue(m_Samples[1])) << int(m_Samples[1].m_Red) << " " << int(m_Samples[1].m_Blue);
    // The picture fills the screen, corners included.
    const datamake::Rgba corner = m_Screens[0].Get(kScreenWidth - 1, kScreenHeight - 1);
    EXPECT_GT(corner.r, 220);
    EXPECT_LT(corner.b, 40);
    // The picture is kept for a person to look at; the test itself checks only that it could be
    // written.
    const std::string png = ::testing::TempDir() + "vantor_movie_player_at_0.25s.png";
    EXPECT_TRUE(m_Screens[0].WritePng(png));
    std::printf("the screen at 0.25 s: %s\n", png.c_str());
    // A picture at a time, each presented: about 30 of them.
    EXPECT_GE(CountDraws(kit::draw::DrawKind::Show), 25);
    EXPECT_LE(CountDraws(kit::draw::DrawKind::Show), 31);
    // Equal counts mean one 2D draw for each picture presented.
    EXPECT_EQ(CountDraws(kit::draw::DrawKind::Im2D), CountDraws(kit::draw::DrawKind::Show));
    // The tone reached the sound device.
    EXPECT_GT(m_SoundPeak, 5000);
    // The player changes render states to draw its picture and must hand them back as it found
    // them.
    const kit::draw::RenderStates& after = kit::draw::GetRenderStates();
    EXPECT_EQ(after.textureRaster, before.textureRaster);
    EXPECT_EQ(after.filter, before.filter);
    EXPECT_EQ(after.addressU, before.addressU);
    EXPECT_EQ(after.addressV, before.addressV);
    EXPECT_EQ(after.zTest, before.zTest);
    EXPECT_EQ(after.zWrite, before.zWrite);
    EXPECT_EQ(after.vertexAlpha, before.vertexAlpha);
    EXPECT_EQ(after.fog, before.fog);
    EXPECT_EQ(after.cullMode, before.cullMode);
    EXPECT_EQ(gc_Camera.GetCurrentIndex(), 0);
}

// A movie whose picture stamps leap a quarter of an hour ahead plays on
// through the leap and ends with its sound (a key at 5 s would end a player
// stuck waiting for the late picture).
TEST_F(AppMoviePlayerGlTest, AMovieWhoseTimesJumpAheadPlaysOnToItsEnd)
{
    // At 30 pictures a second, 30 * 900 pictures are 900 seconds, the quarter of an hour.
    const std::string path =
        WriteMovie({.width = 352, .height = 240, .jumpAt = 15, .jumpPictures = 30 * 900});
    SampleAt(0.75);
    // Planned well after the 1.1 s limit, so a player that waits too long fails the time check
    // instead of hanging the test run.
    At(5.0, [this] { PushEvent(KeyDown(false)); });
    EXPECT_TRUE(Play(path));
    EXPECT_GE(m_Clock.Seconds(), 1.0);
    EXPECT_LT(m_Clock.Seconds(), 1.1);
    ASSERT_EQ(m_Samples.size(), 1u);
    EXPECT_TRUE(IsBlue(m_Samples[0])) << int(m_Samples[0].m_Red) << " " << int(m_Samples[0].m_Blue);
}

TEST_F(AppMoviePlayerGlTest, AKeyPressSkipsTheFirstMovieAndTheSecondStillPlays)
{
    MakeIntroMovies();
    // The clock runs on from the first movie into the second, so 0.3 falls within the first one
    // only.
    At(0.3, [this] { PushEvent(KeyDown(false)); });
    CLogCapture log;
    PlayIntroMovies(m_Window.get(), kScreenWidth, kScreenHeight);
    // 0.3 s of the first, all of the second.
    EXPECT_GE(m_Clock.Seconds(), 1.3);
    // Without the skip, the two movies would take about 2 seconds.
    EXPECT_LT(m_Clock.Seconds(), 1.45);
    // A skip by key is a normal end and must not be logged as a failure.
    EXPECT_FALSE(log.Contains("VIDEO PLAYER"));
}

TEST_F(AppMoviePlayerGlTest, AKeyHeldFromBeforeTheMovieSkipsItAtOnce)
{
    const std::string path = WriteMovie();
    // Queued before the call, so the event is already waiting when the player starts.
    PushEvent(KeyDown(true));
    EXPECT_TRUE(Play(path));
    EXPECT_LT(m_Clock.Seconds(), 0.01);
    EXPECT_EQ(CountDraws(kit::draw::DrawKind::Show), 0);
}

TEST_F(AppMoviePlayerGlTest, TheLeftButtonSkipsButMotionAndTheRightButtonDoNot)
{
    const std::string path = WriteMovie();
    At(0.2,
       [this]
       {
           SDL_Event motion = {};
           motion.type = SDL_MOUSEMOTION;
           motion.motion.windowID = m_Window->Id();
           motion.motion.x = 20;
           PushEvent(motion);
       });
    At(0.4, [this] { PushEvent(Button(SDL_BUTTON_RIGHT)); });
    At(0.6, [this] { PushEvent(Button(SDL_BUTTON_LEFT)); });
    EXPECT_TRUE(Play(path));
    // Had the motion at 0.2 s or the right button at 0.4 s counted as a skip, the clock would have
    // stopped short of this.
    EXPECT_GE(m_Clock.Seconds(), 0.6);
    EXPECT_LT(m_Clock.Seconds(), 0.62);
}

TEST_F(AppMoviePlayerGlTest, AMovieThatCannotPlayFailsAndLeavesNothingBehind)
{
    const std::vector<uint8_t> movie = movietest::ReadBytes(WriteMovie());
    const std::string noise = m_Folder.WriteFile("noise.mpg", std::vector<uint8_t>(4096, 0x5A));
    // The first 16 bytes of a good movie: a file that begins properly but breaks off before any
    // picture.
    const std::string cut =
        m_Folder.WriteFile("cut.mpg", std::vector<uint8_t>(movie.begin(), movie.begin() + 16));
    const kit::draw::RenderStates before = kit::draw::GetRenderStates();
    for (const std::string& path : {(m_Folder.Path() / "missing.mpg").string(), noise, cut})
    {
        SCOPED_TRACE(path);
        EXPECT_FALSE(Play(path));
        // A movie that fails must not look like a closed window, which would end start-up as well.
        EXPECT_FALSE(m_Window->IsCloseRequested());
    }
    EXPECT_EQ(CountDraws(kit::draw::DrawKind::Show), 0);
    EXPECT_EQ(kit::draw::GetRenderStates().textureRaster, before.textureRaster);

    // At start-up each failure has its line, and start-up goes on.
    std::filesystem::current_path(m_Folder.Path());
    CLogCapture log;
    // The temporary folder holds no intro movies in this test, so both of them fail to open.
    PlayIntroMovies(m_Window.get(), kScreenWidth, kScreenHeight);
    EXPECT_TRUE(log.Contains("VIDEO PLAYER: Failed to play movie ./voza/zorb-352.mpg.\n"));
    EXPECT_TRUE(log.Contains("VIDEO PLAYER: Failed to play movie ./voza/vantor-352.mpg.\n"));
}

TEST_F(AppMoviePlayerGlTest, ACloseEndsTheMovieSkipsTheNextAndStaysForTheMainLoop)
{
    MakeIntroMovies();
    At(0.3,
       [this]
       {
           SDL_Event quit = {};
           quit.type = SDL_QUIT;
           PushEvent(quit);
       });
    CLogCapture log;
    PlayIntroMovies(m_Window.get(), kScreenWidth, kScreenHeight);
    // The close at 0.3 s has to take effect within 20 ms.
    EXPECT_LT(m_Clock.Seconds(), 0.32);
    // Unlike a skip by key, a close makes the player report the movie as failed.
    EXPECT_TRUE(log.Contains("VIDEO PLAYER: Failed to play movie ./voza/zorb-352.mpg.\n"));
    EXPECT_FALSE(log.Contains("vantor-352"));
    // The player must leave the request standing, or the program would carry on after its window
    // was closed.
    EXPECT_TRUE(m_Window->IsCloseRequested());
}
