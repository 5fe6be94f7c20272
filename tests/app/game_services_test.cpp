// The services the game's rooms reach each other through, on the game
// started as WinMain starts it: every seam holds the game's own service, and
// the sound hears the court from the game's camera.
#include "app/game_services.h"

#include <gtest/gtest.h>

#include "app/tennis_app.h"
#include "camera/camera.h"
#include "frontend/menu_services.h"
#include "match/game_state.h"
#include "platform/kit/kit.h"
#include "sound/sound_context.h"
#include "sound/sound_manager.h"
#include "tests/app/app_boot_fixture.h"

namespace
{

using AppGameServicesTest = CBootedGameTest;

TEST_F(AppGameServicesTest, TheStartedGameRunsOnItsOwnServices)
{
    const char* standIn = FindStandInService(*m_App);
    EXPECT_EQ(standIn, nullptr) << standIn;

    // A seam left on its stand-in is named.
    CMenuServices other;
    SetMenuServices(&other);
    EXPECT_STREQ(FindStandInService(*m_App), "menu services");
    SetSoundContext(nullptr);
    EXPECT_STREQ(FindStandInService(*m_App), "sound context");
    InstallGameServices();
    EXPECT_EQ(FindStandInService(*m_App), nullptr);
}

// The sound's levels of a bounce at a court position, heard from the game's
// camera.
SoundManager::CLevel HearBounce(SoundManager& sound, const RwV3d& at)
{
    sound.PlaySample3D(93, at.x, at.y, at.z, -1, 1.0f, -1);
    return sound.GetCurrentLevel(2);
}

// From either end of the court a bounce is heard on the side of the picture
// it shows on, a near one louder than a far one, and one 34 m or more from
// the listener at 0.15 of the full level.
TEST_F(AppGameServicesTest, ABounceIsHeardOnItsSideOfThePictureAndFadesWithDistanceFromEitherEnd)
{
    SoundManager sound;
    gc_GameState.SetInMatch(true);
    ASSERT_GE(gc_Camera.Select(0), 0);
    for (const float end : {-1.0f, 1.0f})
    {
        SCOPED_TRACE(end < 0.0f ? "from the end at z -20" : "from the end at z +20");
        const RwV3d eye = {0.0f, 6.0f, 20.0f * end};
        const RwV3d centre = {0.0f, 0.0f, 0.0f};
        gc_Camera.LookAt(&eye, &centre, 0);
        const RwMatrix* view = gc_Camera.GetViewMatrix();
        ASSERT_NE(view, nullptr);
        for (const float x : {-3.0f, 3.0f})
        {
            const RwV3d near = {x, 0.0f, 8.0f * end};
            const RwV3d far = {x, 0.0f, -8.0f * end};
            for (const RwV3d& bounce : {near, far})
            {
                RwV3d seen;
                RwV3dTransformPoint(&seen, &bounce, view);
                ASSERT_GT(seen.z, 0.0f);
                const bool left = seen.x / seen.z < 0.5f;
                const SoundManager::CLevel level = HearBounce(sound, bounce);
                EXPECT_EQ(level.m_Left > level.m_Right, left) << "x " << x << " z " << bounce.z;
                EXPECT_EQ(level.m_Right > level.m_Left, !left) << "x " << x << " z " << bounce.z;
            }
            const SoundManager::CLevel nearLevel = HearBounce(sound, near);
            const SoundManager::CLevel farLevel = HearBounce(sound, far);
            EXPECT_GT(nearLevel.m_Left + nearLevel.m_Right, farLevel.m_Left + farLevel.m_Right) << x;
        }
        // Straight ahead, far beyond the court.
        const RwV3d beyond = {0.0f, -18.0f, -60.0f * end};
        const SoundManager::CLevel faded = HearBounce(sound, beyond);
        EXPECT_EQ(faded.m_Left, 2457);
        EXPECT_EQ(faded.m_Right, 2457);
    }
}

// On the menus no camera shows the court: a bounce far to one side plays
// centred at full level.
TEST_F(AppGameServicesTest, OnTheMenusA3DSoundPlaysFlat)
{
    SoundManager sound;
    ASSERT_FALSE(gc_GameState.IsInMatch());
    const SoundManager::CLevel level = HearBounce(sound, {30.0f, 0.0f, -30.0f});
    EXPECT_EQ(level.m_Left, 16382);
    EXPECT_EQ(level.m_Right, 16382);
}

} // namespace
