/*
 * Runs the front end's world, its ambient and directional light and its texture dictionary slots
 * on a kit started with no real output, so the checks read kit objects and not pictures. A test
 * builds the scene with Initialize or fills a slot, then changes it by script commands or direct
 * calls, and asks the kit which world a light belongs to or which dictionary is current. The front
 * end is one global object that outlives a test, so the fixture has it give up its kit objects
 * while the engine still runs. The slot tests also settle who destroys a dictionary: the slot, or
 * the code that made it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/kit/kit.h"

#include "assets/texture_stream.h"
#include "assets/world_stream.h"
#include "frontend/menu_script_handler.h"
#include "tests/frontend/frontend_fixture.h"

namespace
{

constexpr RwMemoryFunctions kPlainMemory = {std::malloc, std::free, std::realloc, std::calloc};

// The kit started on its null device with the world plug-in, as the game
// starts it, around each test.
class FrontendBackdropTest : public CFrontendScriptTest
{
protected:
    void SetUp() override
    {
        // The order matters: a plug-in must attach after the engine's initialisation and before it
        // is opened, because it adds its data to object types that are fixed in size from then on.
        // Each ASSERT leaves SetUp at the first step that fails.
        ASSERT_TRUE(RwEngineInit(&kPlainMemory, 0, 0));
        ASSERT_TRUE(RpWorldPluginAttach());
        ASSERT_TRUE(RwEngineOpen(nullptr));
        ASSERT_TRUE(RwEngineStart());
    }

    void TearDown() override
    {
        CFrontendScriptTest::TearDown(); // frees the front end's kit objects first
        RwEngineStop();
        RwEngineClose();
        RwEngineTerminate();
    }
};

RwV3d LightDirection(RpLight* light)
{
    // The at vector of the frame is the way a directional light shines. This is the frame's own
    // matrix, so a turn shows at once without synchronising a hierarchy.
    return RwFrameGetMatrix(RpLightGetFrame(light))->at;
}

TEST_F(FrontendBackdropTest, InitializeBuildsTheWorldAndItsLightsOnce)
{
    EXPECT_TRUE(gc_Frontend.Initialize(nullptr));
    RpWorld* world = gc_Frontend.GetWorld();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(gc_Frontend.GetAmbientLight(), nullptr);
    ASSERT_NE(gc_Frontend.GetDirectionalLight(), nullptr);
    EXPECT_EQ(RpLightGetWorld(gc_Frontend.GetAmbientLight()), world);
    EXPECT_EQ(RpLightGetType(gc_Frontend.GetDirectionalLight()), rpLIGHTDIRECTIONAL);
    EXPECT_EQ(RpLightGetColor(gc_Frontend.GetAmbientLight())->red, 0.0f);
    EXPECT_EQ(RpLightGetColor(gc_Frontend.GetDirectionalLight())->green, 1.0f);
    // A second call succeeds but builds nothing: the world pointer taken above must still be the
    // current one.
    EXPECT_TRUE(gc_Frontend.Initialize(nullptr));
    EXPECT_EQ(gc_Frontend.GetWorld(), world);
}

TEST_F(FrontendBackdropTest, LightCommandsColourAndTurnTheLights)
{
    ASSERT_TRUE(gc_Frontend.Initialize(nullptr));
    // Kept as a copy, since the commands below turn the same frame.
    const RwV3d startDirection = LightDirection(gc_Frontend.GetDirectionalLight());
    // Numbers may be parted by commas or by spaces alone; the first two commands use one form
    // each.
    ASSERT_TRUE(LoadText("AMBIENTLIGHT 0.5, 0.25, 0, 1\nDIRECTLIGHT 0.1 0.2 0.3 1\n"
                         "DIRECTLIGHTDIRECTION 90, 0, 7\n"));
    EXPECT_FLOAT_EQ(RpLightGetColor(gc_Frontend.GetAmbientLight())->green, 0.25f);
    EXPECT_FLOAT_EQ(RpLightGetColor(gc_Frontend.GetDirectionalLight())->blue, 0.3f);
    const RwV3d turned = LightDirection(gc_Frontend.GetDirectionalLight());
    EXPECT_NEAR(std::fabs(turned.y), 1.0f, 1e-5f); // about x by 90 degrees: z turns into y

    // The angles are set afresh and not added to the 90 degrees before: 150 and 30 bring back the
    // starting direction. The third number, 7 and then 99, does not show in the direction.
    gc_Frontend.RunScript("DIRECTLIGHTDIRECTION 150, 30, 99\n");
    const RwV3d back = LightDirection(gc_Frontend.GetDirectionalLight());
    EXPECT_NEAR(back.x, startDirection.x, 1e-5f);
    EXPECT_NEAR(back.y, startDirection.y, 1e-5f);
    EXPECT_NEAR(back.z, startDirection.z, 1e-5f);

    // The lights leave the world but are not destroyed, so the getter still returns a light whose
    // world is null.
    gc_Frontend.RemoveLights();
    EXPECT_EQ(RpLightGetWorld(gc_Frontend.GetDirectionalLight()), nullptr);
    // The argument does not pick the light to put back: given the ambient light, the call returns
    // the directional one to the world and the ambient one stays out.
    gc_Frontend.RestoreDirectionalLight(gc_Frontend.GetAmbientLight());
    EXPECT_EQ(RpLightGetWorld(gc_Frontend.GetDirectionalLight()), gc_Frontend.GetWorld());
    EXPECT_EQ(RpLightGetWorld(gc_Frontend.GetAmbientLight()), nullptr);
}

TEST_F(FrontendBackdropTest, AFailedWorldLoadLeavesNoWorld)
{
    ASSERT_TRUE(gc_Frontend.Initialize(nullptr));
    ASSERT_TRUE(LoadText("LOADWORLD frontend/none.bsp\nINT AFTER\n"));
    // The old world is not kept as a fallback when the file can't be read, and the script still
    // goes on to the declaration after the failing command.
    EXPECT_EQ(gc_Frontend.GetWorld(), nullptr);
    EXPECT_TRUE(Declared("AFTER"));
    // Lights and a second initialisation live without a world.
    gc_Frontend.SetAmbientColor(1.0f, 1.0f, 1.0f, 1.0f);
    gc_Frontend.AddLights();
    EXPECT_TRUE(gc_Frontend.Initialize(nullptr));
}

TEST_F(FrontendBackdropTest, AWorldFileReplacesTheBackdropWorld)
{
    ASSERT_TRUE(gc_Frontend.Initialize(nullptr));
    const std::string path = (m_Folder.Path() / "backdrop.bsp").string();
    RwStream* out = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMWRITE, path.c_str());
    ASSERT_NE(out, nullptr);
    // Writing out the world that Initialize built gives a valid file to load without needing a
    // game asset.
    ASSERT_NE(RpWorldStreamWrite(gc_Frontend.GetWorld(), out), nullptr);
    // Closed before the load, so that the file is complete when it is read back.
    RwStreamClose(out, nullptr);

    gc_Frontend.LoadWorld(path.c_str());
    RpWorld* world = gc_Frontend.GetWorld();
    ASSERT_NE(world, nullptr);
    // A light belongs to one world at a time, so both must have been moved over to the loaded one.
    EXPECT_EQ(RpLightGetWorld(gc_Frontend.GetAmbientLight()), world);
    EXPECT_EQ(RpLightGetWorld(gc_Frontend.GetDirectionalLight()), world);
}

TEST_F(FrontendBackdropTest, TextureDictionarySlots)
{
    // With false the slot gets a new, empty dictionary and no file is read; it becomes current as
    // well.
    gc_Frontend.LoadTexDictionary(2, false);
    RwTexDictionary* made = gc_Frontend.GetTexDictionary(2);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(RwTexDictionaryGetCurrent(), made);

    // An empty slot leaves the engine's current dictionary in place.
    gc_Frontend.UseTexDictionary(5, true);
    // The slot number moves to 5 although the dictionary in use is still that of slot 2, so the
    // two need not agree.
    EXPECT_EQ(gc_Frontend.GetCurrentTexSlot(), 5);
    EXPECT_EQ(gc_Frontend.GetCurrentTexDictionary(), made);

    RwTexDictionary* other = RwTexDictionaryCreate();
    gc_Frontend.SetTexDictionary(4, other);
    gc_Frontend.UseTexDictionary(4, false);
    EXPECT_EQ(RwTexDictionaryGetCurrent(), other);
    // Slot 9 is out of range, so the call is ignored and the dictionary stays with slot 4 alone,
    // which the script below empties.
    gc_Frontend.SetTexDictionary(9, other);
    EXPECT_EQ(gc_Frontend.GetTexDictionary(9), nullptr);
    EXPECT_EQ(gc_Frontend.GetTexDictionary(-1), nullptr);

    // The commands: a file that is not there leaves its slot empty.
    ASSERT_TRUE(LoadText("DESTROYTEXDICTIONARY 4\nDESTROYTEXDICTIONARY 2\nLOADTEXDICTIONARY 0\nINT AFTER\n"));
    EXPECT_EQ(gc_Frontend.GetTexDictionary(4), nullptr);
    EXPECT_EQ(gc_Frontend.GetTexDictionary(2), nullptr);
    EXPECT_EQ(gc_Frontend.GetTexDictionary(0), nullptr);
    EXPECT_NE(m_Trace.Take().find("Failed to load texture dictionary frontend/frontend.txd\n"),
              std::string::npos);
    EXPECT_TRUE(Declared("AFTER"));
}

TEST_F(FrontendBackdropTest, ASlotOwnsItsDictionary)
{
    // A texture kept alive by a reference of its own shows when the
    // dictionary holding it goes.
    gc_Frontend.LoadTexDictionary(3, false);
    RwTexture* texture = RwTextureCreate(RwRasterCreate(2, 2, 32, rwRASTERTYPETEXTURE | rwRASTERFORMAT8888));
    ASSERT_NE(texture, nullptr);
    RwTexDictionaryAddTexture(gc_Frontend.GetTexDictionary(3), texture);
    RwTextureAddRef(texture);
    // One reference comes from the texture's creation and one from the call above; joining a
    // dictionary adds none. When the dictionary goes it drops one, which leaves 1.
    ASSERT_EQ(RwTextureGetRefCount(texture), 2);

    gc_Frontend.LoadTexDictionary(3, false); // replacing the slot's dictionary destroys the old one
    EXPECT_EQ(RwTextureGetRefCount(texture), 1);
    EXPECT_NE(gc_Frontend.GetTexDictionary(3), nullptr);
    RwTextureDestroy(texture);

    // A released slot gives its dictionary back to its maker.
    RwTexDictionary* court = RwTexDictionaryCreate();
    gc_Frontend.SetTexDictionary(3, court);
    // Release empties the slot without destroying, so the destroy below is the only one. With
    // DestroyTexDictionary in its place the dictionary would be destroyed twice.
    gc_Frontend.ReleaseTexDictionary(3);
    EXPECT_EQ(gc_Frontend.GetTexDictionary(3), nullptr);
    RwTexDictionaryDestroy(court);

    gc_Frontend.LoadTexDictionary(5, false);
    gc_Frontend.Free(); // every slot, not only slot 0
    for (int32_t slot = 0; slot < MENU_TEX_SLOTS; ++slot)
    {
        EXPECT_EQ(gc_Frontend.GetTexDictionary(slot), nullptr) << slot;
    }
}

TEST_F(FrontendBackdropTest, ADictionaryFileFillsItsSlot)
{
    const std::filesystem::path previous = std::filesystem::current_path();
    // The slot's file name is relative, frontend/title.txd for slot 2, so the test works from the
    // temporary folder.
    std::filesystem::current_path(m_Folder.Path());
    std::filesystem::create_directory("frontend");
    RwTexDictionary* written = RwTexDictionaryCreate();
    RwStream* out = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMWRITE, "frontend/title.txd");
    ASSERT_NE(out, nullptr);
    EXPECT_NE(RwTexDictionaryStreamWrite(written, out), nullptr);
    RwStreamClose(out, nullptr);
    RwTexDictionaryDestroy(written);

    gc_Frontend.LoadTexDictionary(2, true);
    // Back to the old folder before the next ASSERT, which would leave the test at once if it
    // failed.
    std::filesystem::current_path(previous);
    ASSERT_NE(gc_Frontend.GetTexDictionary(2), nullptr);
    EXPECT_EQ(RwTexDictionaryGetCurrent(), gc_Frontend.GetTexDictionary(2));
    gc_Frontend.DestroyTexDictionary(2);
}

TEST_F(FrontendBackdropTest, FreeReleasesTheKitObjects)
{
    ASSERT_TRUE(gc_Frontend.Initialize(nullptr));
    gc_Frontend.LoadTexDictionary(0, false);
    gc_Frontend.Free();
    EXPECT_EQ(gc_Frontend.GetWorld(), nullptr);
    EXPECT_EQ(gc_Frontend.GetAmbientLight(), nullptr);
    EXPECT_EQ(gc_Frontend.GetTexDictionary(0), nullptr);
    EXPECT_TRUE(gc_Frontend.Initialize(nullptr)); // and can build them again
    EXPECT_NE(gc_Frontend.GetWorld(), nullptr);
}

} // namespace
