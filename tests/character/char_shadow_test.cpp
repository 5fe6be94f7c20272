// The texture shadows on the null device: their sizes and strength, the copy
// of the character they render, when they are renewed and what they refuse.
#include "character/char_shadow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kit/rw_draw.h"

#include "app/tennis_app.h"
#include "camera/camera.h"
#include "character/anim_char.h"
#include "court/court.h"
#include "tests/character/anim_char_fixture.h"

using namespace chartest;

namespace
{
// Full-strength light. Against this colour the intensity cases below give round figures, 255 for
// one light alone and 170 for two.
constexpr RwRGBAReal WHITE = {1.0f, 1.0f, 1.0f, 1.0f};
// Half as bright as WHITE, so that unequal lights can be weighed against each other.
constexpr RwRGBAReal GREY = {0.5f, 0.5f, 0.5f, 1.0f};
// A light of no strength. With nothing but these the sum of the lights is zero, and the expected
// intensity is 0 rather than the result of a division by zero.
constexpr RwRGBAReal BLACK = {0.0f, 0.0f, 0.0f, 1.0f};
// Down at 45 degrees toward +x.
constexpr RwV3d SLANTED = {0.7071f, -0.7071f, 0.0f};

// The order of calls matters in these tests. Court lights are added first, because the shadows are
// made per light while the model is built. Build comes next, then UpdateShadows, and only after
// that are intensities, the copy's place or the recorded draws checked.
class CharacterShadowTest : public CFigureTest
{
protected:
    // The figure waving at the origin (just placed there, so its shadows
    // want renewing), with texture shadows wanted: its model is built with
    // one shadow per court light.
    void Build(CAnimChar* character, CCharFile* file = nullptr)
    {
        // Must be set before the character gets its model, since the shadows are made as part of
        // that build.
        character->m_TextureShadowWanted = true;
        if (file)
        {
            // The file has to be in place before SetCharacter, which looks the character up in it.
            // This path starts no sequence, unlike UseFigure below.
            character->m_pCharFile = file;
            character->SetCharacter(FIGURE_CHAR_FIRST);
        }
        else
        {
            UseFigure(character, FIGURE_CHAR_FIRST, SEQ_WAVE);
        }
        // Comes last, so that the next UpdateShadows finds a fresh placement and renders the
        // textures even though the character stays at the origin.
        character->SetPosition(0.0f, 0.0f, 0.0f);
    }

    // Draws recorded since the last call.
    static std::vector<kit::draw::DrawRecord> TakeDraws()
    {
        // The records are copied into a vector before the log is cleared, so the result stays
        // valid while later calls record new draws. A call whose result is ignored simply empties
        // the log.
        int count = 0;
        const kit::draw::DrawRecord* records = kit::draw::GetDrawRecord(&count);
        std::vector<kit::draw::DrawRecord> draws(records, records + count);
        kit::draw::ClearDrawRecord();
        return draws;
    }

    // An officials' file with a "shadow" character, opened with every
    // character or, without `loadShadow`, with only FIGURE loaded.
    void OpenShadowFile(CCharFile* file, bool loadShadow)
    {
        // The model file is written first because the "shadow" character's record refers to it by
        // name when the file is opened with everything loaded.
        WritePatchworkModel(m_Folder.Path(), "SHADOW.DFF", 1, m_ModelTextures);
        CCharFile source;
        ASSERT_TRUE(AddOfficialRecords(&source, {{"wave", SEQ_WAVE}}, "SHADOW.DFF"));
        const std::string path = WriteCharFile(source, m_Folder.Path(), "SHADOWED.CHR");
        ASSERT_TRUE(OpenCharFile(path, file, loadShadow));
        // Loads the figure alone, which leaves the "shadow" character present in the file but
        // without an atomic. That is the state the missing-model test needs.
        if (!loadShadow)
            file->m_Characters[FIGURE_CHAR_FIRST]->Load("");
        for (auto& character : file->m_Characters)
            character->m_RefCount = 1;
    }
};

TEST(CharacterShadowSizeTest, TheTextureHalvesForEveryFourfoldOfLights)
{
    const struct
    {
        // The number of court lights handed to RasterSizeFor.
        int32_t m_Lights;
        // The expected side of the square texture in pixels. The cases sit on both sides of each
        // step: 4 lights still give 64 and 5 give 32, 16 give 32 and 17 give 16. All the textures
        // together thus stay within the area of one 128-pixel texture, for example 4 x 64 x 64 =
        // 128 x 128.
        int32_t m_Size;
    } cases[] = {{1, 128}, {2, 64}, {4, 64}, {5, 32}, {16, 32}, {17, 16}};
    for (const auto& c : cases)
        EXPECT_EQ(CCharShadow::RasterSizeFor(c.m_Lights), c.m_Size) << c.m_Lights << " lights";
}

TEST_F(CharacterShadowTest, IntensityWeighsTheOwnLightAgainstTheOthersAndTheShade)
{
    struct Case
    {
        const char* m_Name;
        // One shadow is expected for each entry, in the same order as m_Intensities.
        std::vector<RwRGBAReal> m_Lights;
        const RwRGBAReal* m_Ambient; // null: none
        float m_Shade;               // at the character's place
        // Expected strengths from 0 to 255: the light's own share of itself plus half of all the
        // others. For the dim and the bright light that is 0.5 / (0.5 + 0.5) = 0.5, giving 128,
        // and 1 / (1 + 0.25) = 0.8, giving 204. Shade then takes away up to 65 percent, so full
        // shade leaves 255 x 0.35 = 89.
        std::vector<int32_t> m_Intensities;
    };
    const std::vector<Case> cases = {
        {"one light", {WHITE}, nullptr, 0.0f, {255}},
        // 255 x (1 - 0.65 x 0.5)
        {"one light in half shade", {WHITE}, nullptr, 0.5f, {172}},
        {"one light in full shade", {WHITE}, nullptr, 1.0f, {89}},
        // Another light counts half its colour: 255 - 255 x 0.5 / 1.5.
        {"two lights", {WHITE, WHITE}, nullptr, 0.0f, {170, 170}},
        {"one light and ambient", {WHITE}, &WHITE, 0.0f, {170}},
        // A dim light's shadow is fainter than a bright one's.
        {"a dim and a bright light", {GREY, WHITE}, nullptr, 0.0f, {128, 204}},
        {"all black", {BLACK, BLACK}, &BLACK, 0.0f, {0, 0}},
    };
    for (const Case& c : cases)
    {
        // Clears the lights and the ambient light of the case before, which would otherwise be
        // weighed in with this one's.
        gc_Court.Reset();
        for (const RwRGBAReal& colour : c.m_Lights)
            AddCourtLight(rpLIGHTDIRECTIONAL, colour, SLANTED);
        if (c.m_Ambient)
        {
            // Ambient light counts like another light at half its colour, so white ambient beside
            // one white light gives 170, the same as two white lights.
            gc_Court.m_AmbientLight = RpLightCreate(rpLIGHTAMBIENT);
            RpLightSetColor(gc_Court.m_AmbientLight, c.m_Ambient);
        }
        // The cloud band's near edge (5 m) passes z = 0 as its position
        // runs from 44 to 49.
        gc_Court.m_CloudPosition = 44.0f + 5.0f * c.m_Shade;
        // Checks the cloud arithmetic above before anything depends on it. A shade of 0.5 puts the
        // band at 46.5, and a wrong factor here would otherwise show up as a wrong intensity.
        ASSERT_FLOAT_EQ(gc_Court.GetShadeFactor(0.0f, 0), c.m_Shade) << c.m_Name;
        CAnimChar character;
        Build(&character);
        character.UpdateShadows();
        // The sizes must match before the loop indexes both vectors with the same i.
        ASSERT_EQ(character.m_Shadows.size(), c.m_Intensities.size()) << c.m_Name;
        for (size_t i = 0; i < c.m_Intensities.size(); ++i)
            EXPECT_EQ(character.m_Shadows[i]->m_Intensity, c.m_Intensities[i])
                << c.m_Name << ", shadow " << i;
    }
}

TEST_F(CharacterShadowTest, EachLightUpToTenGivesAShadowOfTheSameSize)
{
    // Eleven lights are one more than the limit, so the last one must be left out.
    for (int32_t i = 0; i < 11; ++i)
        AddCourtLight(rpLIGHTDIRECTIONAL, WHITE, SLANTED);
    CAnimChar character;
    Build(&character);
    EXPECT_TRUE(character.m_TextureShadowMade);
    ASSERT_EQ(character.m_Shadows.size(), static_cast<size_t>(ANIMCHAR_MAX_SHADOWS))
        << "an eleventh adds none";
    // The first number is read instead of assumed to be 0, as shadows made earlier may have used
    // up numbers. The names must then count on from it without a gap.
    const int32_t first = character.m_Shadows[0]->m_Number;
    for (size_t i = 0; i < character.m_Shadows.size(); ++i)
    {
        const CCharShadow& shadow = *character.m_Shadows[i];
        EXPECT_TRUE(shadow.m_Ready);
        // Eleven lights and ten both fall in the range from 5 to 16, so the size is 32 whichever
        // of the two is counted.
        EXPECT_EQ(shadow.m_RasterSize, 32);
        EXPECT_EQ(RwRasterGetWidth(shadow.m_Raster), 32);
        // Shadow i belongs to court light i, so the two lists can be walked with one index.
        EXPECT_EQ(shadow.m_Light, gc_Court.GetLight(static_cast<int32_t>(i), nullptr));
        const std::string name = "shadow" + std::to_string(first + static_cast<int32_t>(i));
        EXPECT_STREQ(RwTextureGetName(shadow.m_Texture), name.c_str());
    }
    // A second build keeps what is made; a release takes it all.
    character.BuildCharacter();
    EXPECT_EQ(character.m_Shadows.size(), static_cast<size_t>(ANIMCHAR_MAX_SHADOWS));
    // Releasing also clears the made flag, so a later build can make the shadows again.
    character.ReleaseTextureShadow();
    EXPECT_TRUE(character.m_Shadows.empty());
    EXPECT_EQ(character.m_pShadowWorld, nullptr);
    EXPECT_EQ(character.m_pShadowAtomic, nullptr);
    EXPECT_FALSE(character.m_TextureShadowMade);
}

TEST_F(CharacterShadowTest, TheCopyIsTheFilesShadowCharacterOrTheCharactersOwnModel)
{
    AddCourtLight(rpLIGHTDIRECTIONAL, WHITE, SLANTED);
    // Geometries are compared because a cloned atomic is a new object that shares its geometry
    // with the source. A null atomic gives null, and the copy is asserted to exist before each
    // comparison so that two nulls can't pass as equal.
    const auto geometry = [](RpAtomic* atomic) { return atomic ? RpAtomicGetGeometry(atomic) : nullptr; };

    // The figure's file has no "shadow" character: the copy wears its own model.
    CAnimChar own;
    Build(&own);
    ASSERT_NE(own.m_pShadowAtomic, nullptr);
    EXPECT_EQ(geometry(own.m_pShadowAtomic), geometry(own.m_Atomics[0]));
    // The copy lives in a world of its own, apart from the one the court is drawn in.
    EXPECT_EQ(RpAtomicGetWorld(own.m_pShadowAtomic), own.m_pShadowWorld);
    EXPECT_EQ(own.m_Shadows.size(), 1u);
    own.Destroy();

    CCharFile shadowed;
    OpenShadowFile(&shadowed, true);
    const int32_t shadow = shadowed.FindChar("shadow");
    ASSERT_GE(shadow, 0);
    CAnimChar dressed;
    Build(&dressed, &shadowed);
    ASSERT_NE(dressed.m_pShadowAtomic, nullptr);
    EXPECT_EQ(geometry(dressed.m_pShadowAtomic), geometry(shadowed.GetCharacterAtomic(shadow, 0)));
    // Rules out the fallback to the character's own model, which the check above can't do alone if
    // both geometries were one.
    EXPECT_NE(geometry(dressed.m_pShadowAtomic), geometry(dressed.m_Atomics[0]));
    dressed.Destroy();
    shadowed.Destroy();

    // A "shadow" character without its model: no shadow at all.
    CCharFile unloaded;
    OpenShadowFile(&unloaded, false);
    // Discards earlier messages, so that the one looked for below must come from this build.
    m_Trace.Take();
    CAnimChar bare;
    Build(&bare, &unloaded);
    EXPECT_NE(m_Trace.Take().find("NO SHADOW ATOMIC FOUND!!!!!\n"), std::string::npos);
    // The failure is confined to the shadow: the character itself is still built and can be drawn.
    EXPECT_TRUE(bare.HasModel());
    EXPECT_TRUE(bare.m_Shadows.empty());
    EXPECT_EQ(bare.m_pShadowWorld, nullptr);
    bare.Destroy();
    unloaded.Destroy();
}

TEST_F(CharacterShadowTest, TheCopyStandsInTheMiddleOfItsWorldWhateverTheCourtCentre)
{
    AddCourtLight(rpLIGHTDIRECTIONAL, WHITE, SLANTED);
    CAnimChar character;
    // Set to uneven values, so that an offset wrongly carried into the shadow's world would show
    // on every axis.
    character.m_WorldOffset = {10.0f, 0.5f, 5.0f};
    Build(&character);
    character.SetCurrentRotation(30.0f);
    // Moved away from the origin and turned: a copy that followed the character in x or z would
    // miss (2, 2), and an unturned one would miss the dot product of 1 below.
    character.SetPosition(1.0f, 0.25f, -3.0f);
    character.UpdateShadows();
    ASSERT_NE(character.m_pShadowAtomic, nullptr);
    // Asking for the LTM brings the frame's world matrix up to date, so the positions read here
    // include the moves just made.
    const RwMatrix* copy = RwFrameGetLTM(RpAtomicGetFrame(character.m_pShadowAtomic));
    const RwMatrix* own = RwFrameGetLTM(character.GetFrame());
    EXPECT_NEAR(copy->pos.x, 2.0f, 1e-5f);
    EXPECT_NEAR(copy->pos.y, 0.25f, 1e-5f) << "as high above its world's ground as above the court";
    EXPECT_NEAR(copy->pos.z, 2.0f, 1e-5f);
    EXPECT_NEAR(RwV3dDotProduct(&copy->at, &own->at), 1.0f, 1e-5f) << "turned like the character";
}

TEST_F(CharacterShadowTest, AFailedCopyLeavesNothingBehind)
{
    AddCourtLight(rpLIGHTDIRECTIONAL, WHITE, SLANTED);
    // The character's own model is not loaded: no frames to clone.
    CCharFile unloaded;
    ASSERT_TRUE(OpenFigure(&unloaded, false));
    CAnimChar character;
    character.m_pCharFile = &unloaded;
    character.SetCharacter(FIGURE_CHAR_FIRST);
    ASSERT_FALSE(character.HasModel());
    // Called directly with a valid atomic from the fixture's own file and a real light, so the
    // character's missing frames are the one thing that can stop it. The parts made before the
    // failure must all be taken back.
    character.InitTextureShadow(m_File.GetCharacterAtomic(FIGURE_CHAR_FIRST, 0),
                                gc_Court.GetLight(0, nullptr), 128);
    EXPECT_EQ(character.m_pShadowWorld, nullptr);
    EXPECT_EQ(character.m_pShadowAtomic, nullptr);
    EXPECT_EQ(character.m_pShadowHierarchy, nullptr);
    EXPECT_TRUE(character.m_Shadows.empty());
    character.Destroy();
    unloaded.Destroy();
}

TEST_F(CharacterShadowTest, TheCopyCarriesTheRacketShadowModelOrTheTwoHandedProp)
{
    AddCourtLight(rpLIGHTDIRECTIONAL, WHITE, SLANTED);
    // Two separate clumps, so the racket and its shadow model are distinct objects.
    RpClump* racket = MakeRacketClump();
    RpClump* racketShadow = MakeRacketClump();
    CTennisApp* app = GetTennisApp();
    ASSERT_NE(app, nullptr);

    // Without the application's models a racket has no copy.
    CAnimChar bare;
    // The prop is given before Build because the copy of it is made together with the shadow.
    bare.SetHeldClump(racket, EHeldProp::Racket);
    Build(&bare);
    // The missing racket copy doesn't cost the character its shadow; only the prop is left out.
    EXPECT_NE(bare.m_pShadowWorld, nullptr);
    EXPECT_EQ(bare.m_pShadowPropClump, nullptr);
    bare.Destroy();

    // The application only borrows these two clumps here; the test creates them and destroys them
    // at the end.
    app->m_pRacketModel = racket;
    app->m_pRacketShadowModel = racketShadow;
    CAnimChar player;
    player.SetHeldClump(racket, EHeldProp::Racket);
    Build(&player);
    ASSERT_NE(player.m_pShadowPropClump, nullptr);
    EXPECT_EQ(RpClumpGetWorld(player.m_pShadowPropClump), player.m_pShadowWorld);
    RwFrame* hand = player.m_pShadowPropFrames[0];
    ASSERT_NE(hand, nullptr);
    // The copied prop hangs below the hand's frame in the hierarchy, so moving the copy's hand
    // carries the prop along.
    EXPECT_EQ(RwFrameGetParent(RpClumpGetFrame(player.m_pShadowPropClump)), hand);
    EXPECT_EQ(player.m_pShadowPropFrames[1], nullptr);
    // The racket hand of the copy follows the character's, 2 m off in x and z.
    player.SetPosition(0.0f, 0.0f, 0.0f);
    player.Process(0.5f);
    player.UpdateShadows();
    RwV3d copyHand;
    RwV3d ownHand;
    CAnimChar::GetBoneFramePos(&copyHand, hand);
    CAnimChar::GetBoneFramePos(&ownHand, player.GetAttachFrame(ATTACH_RACKET_HAND));
    // The copy stands at (2, 2) in its world while the character is at the origin, hence the 2 m
    // in x and z and no difference in height.
    EXPECT_NEAR(copyHand.x, ownHand.x + 2.0f, 1e-3f);
    EXPECT_NEAR(copyHand.y, ownHand.y, 1e-3f);
    EXPECT_NEAR(copyHand.z, ownHand.z + 2.0f, 1e-3f);

    // A change of the prop's kind drops the shadow until the next build.
    player.SetHeldClump(racket, EHeldProp::TwoHands);
    EXPECT_FALSE(player.m_TextureShadowMade);
    EXPECT_EQ(player.m_pShadowWorld, nullptr);
    player.Destroy();

    // A two-handed prop is copied itself, held between both hands.
    CAnimChar winner;
    winner.SetHeldClump(racket, EHeldProp::TwoHands);
    Build(&winner);
    ASSERT_NE(winner.m_pShadowPropClump, nullptr);
    ASSERT_NE(winner.m_pShadowPropFrames[1], nullptr);
    // No UpdateShadows follows: the copied prop must be in both hands and aimed after Process
    // alone.
    winner.Process(0.5f);
    RwV3d second;
    CAnimChar::GetBoneFramePos(&second, winner.m_pShadowPropFrames[1]);
    CAnimChar::GetBoneFramePos(&copyHand, winner.m_pShadowPropFrames[0]);
    const RwMatrix* prop = RwFrameGetLTM(RpClumpGetFrame(winner.m_pShadowPropClump));
    EXPECT_NEAR(prop->pos.x, copyHand.x, 1e-3f);
    RwV3d toward;
    // The direction from the first hand to the second, made unit length so that its dot product
    // with the prop's at axis is 1 only when the two point the same way.
    RwV3dSub(&toward, &second, &copyHand);
    RwV3dNormalize(&toward, &toward);
    EXPECT_NEAR(RwV3dDotProduct(&prop->at, &toward), 1.0f, 1e-3f) << "aimed at the ball hand";
    winner.Destroy();

    // The pointers are cleared before the clumps are destroyed, so the application, which outlives
    // this test, isn't left pointing at freed models.
    app->m_pRacketModel = nullptr;
    app->m_pRacketShadowModel = nullptr;
    RpClumpDestroy(racketShadow);
    RpClumpDestroy(racket);
}

TEST_F(CharacterShadowTest, TexturesAreRenewedOnlyAfterAMoveOrATurn)
{
    AddCourtLight(rpLIGHTDIRECTIONAL, WHITE, SLANTED);
    CAnimChar character;
    Build(&character);
    // Without this each Process would advance the animation, and the still step below would count
    // as movement.
    character.Stop();
    const auto renders = [](const std::vector<kit::draw::DrawRecord>& draws)
    {
        int meshes = 0;
        for (const kit::draw::DrawRecord& draw : draws)
            meshes += draw.kind == kit::draw::DrawKind::Mesh ? 1 : 0;
        return meshes;
    };
    // Drops whatever the build recorded, so the first update is measured alone.
    TakeDraws();
    character.UpdateShadows();
    const std::vector<kit::draw::DrawRecord> first = TakeDraws();
    // Kept as the measure of one full render. Later renewals must match it exactly, which shows
    // that the whole copy was drawn and drawn once.
    const int copy = renders(first); // the meshes of the copy
    ASSERT_GT(copy, 0);
    // One renewal has a fixed order: clear the shadow's raster, draw the copy's meshes, then lay
    // the quad over the finished picture.
    EXPECT_EQ(first.front().kind, kit::draw::DrawKind::Clear);
    EXPECT_EQ(first.back().kind, kit::draw::DrawKind::Im2D) << "the inverting quad";
    EXPECT_EQ(first.back().camera, character.m_Shadows[0]->m_Camera);

    character.UpdateShadows();
    EXPECT_TRUE(TakeDraws().empty()) << "nothing moved";
    character.Process(1.0f / 60.0f);
    character.UpdateShadows();
    EXPECT_TRUE(TakeDraws().empty()) << "a still step moves nothing";

    character.SetPosition(1.0f, 0.0f, 0.0f);
    character.UpdateShadows();
    EXPECT_EQ(renders(TakeDraws()), copy) << "a move";
    // This only sets the goal of the turn. The Process that follows carries it out, and the
    // renewal is due after that.
    character.SetTargetRotation(90.0f, 0.0f);
    character.Process(1.0f / 60.0f);
    character.UpdateShadows();
    EXPECT_EQ(renders(TakeDraws()), copy) << "a turn";
    character.Play(EAnimPlayMode::Forward);
    character.Process(1.0f / 60.0f);
    character.UpdateShadows();
    EXPECT_EQ(renders(TakeDraws()), copy) << "a step of the animation";
}

TEST_F(CharacterShadowTest, LightsThatGiveNoShadowAreSkippedOrLeaveTheTextureAlone)
{
    // RenderShadow draws through the game camera, so one must exist before the lambda below begins
    // its update.
    CFigureCamera camera;
    camera.Create();
    CAnimChar character;
    // The shadow quads drawn through the game camera.
    const auto quads = [&]
    {
        TakeDraws();
        gc_Camera.BeginUpdate(false);
        character.RenderShadow();
        gc_Camera.EndUpdate();
        int n = 0;
        // Only a four-cornered fan wearing the first shadow's raster counts, so other drawing in
        // the same frame can't be mistaken for a shadow.
        for (const kit::draw::DrawRecord& draw : TakeDraws())
            n += draw.kind == kit::draw::DrawKind::Im3D && draw.primitive == rwPRIMTYPETRIFAN &&
                         draw.indexCount == 4 && draw.textureRaster == character.m_Shadows[0]->m_Raster
                     ? 1
                     : 0;
        return n;
    };
    const struct
    {
        const char* m_Name;
        RwV3d m_Direction;
        bool m_MissingLight; // a second, missing light: skipped, though it counts for the size
        int32_t m_Size;
        int m_Quads;
    } cases[] = {
        {"45 degrees and a missing light", SLANTED, true, 64, 1},
        {"straight down", {0.0f, -1.0f, 0.0f}, false, 128, 1},
        {"at the horizon, never reaching the ground", {1.0f, 0.0f, 0.0f}, false, 128, 0},
    };
    for (const auto& c : cases)
    {
        gc_Court.Reset();
        AddCourtLight(rpLIGHTDIRECTIONAL, WHITE, c.m_Direction);
        // With a count of 2 and only one light present, the size is chosen for two lights, giving
        // 64, yet a single shadow is made.
        gc_Court.m_NumLights = c.m_MissingLight ? 2 : 1;
        Build(&character);
        ASSERT_EQ(character.m_Shadows.size(), 1u) << c.m_Name;
        EXPECT_EQ(character.m_Shadows[0]->m_RasterSize, c.m_Size) << c.m_Name;
        character.UpdateShadows();
        // A horizontal light's rays never meet the ground, so there is no place for the quad and 0
        // are drawn, although its texture was made. Straight down still gives one.
        EXPECT_EQ(quads(), c.m_Quads) << c.m_Name;
        character.Destroy();
    }

    // A point light where the character stands gives no direction: the
    // texture stays as it was.
    gc_Court.Reset();
    // For a point light the vector is its place. At the first update the character is 1 m away
    // from it, which gives a direction and a picture; the move to (1, 0, 0) then brings the
    // distance to zero.
    AddCourtLight(rpLIGHTPOINT, WHITE, {1.0f, 0.0f, 0.0f});
    Build(&character);
    TakeDraws();
    character.UpdateShadows();
    EXPECT_FALSE(TakeDraws().empty());
    character.SetPosition(1.0f, 0.0f, 0.0f);
    character.UpdateShadows();
    EXPECT_TRUE(TakeDraws().empty());
    EXPECT_EQ(character.m_Shadows[0]->m_Intensity, 255);
    character.Destroy();
    camera.Destroy();
}

TEST_F(CharacterShadowTest, AShadowWithoutItsObjectsDrawsNothing)
{
    AddCourtLight(rpLIGHTDIRECTIONAL, WHITE, SLANTED);
    // Null objects with a valid light and size: construction must finish without a camera or
    // texture and leave the shadow marked as not ready.
    CCharShadow shadow(nullptr, nullptr, gc_Court.GetLight(0, nullptr), 64);
    EXPECT_FALSE(shadow.m_Ready);
    EXPECT_EQ(shadow.m_Camera, nullptr);
    EXPECT_EQ(shadow.m_Texture, nullptr);
    // Clears any message from the constructor, so the one found below comes from Update or Render.
    m_Trace.Take();
    TakeDraws();
    // A real frame is passed, so that the refusal to draw is due to the shadow's own state and not
    // to a bad argument.
    RwFrame* frame = RwFrameCreate();
    shadow.Update(frame, {0.0f, 0.0f, 0.0f});
    shadow.Render({0.0f, 0.0f, 0.0f}, false);
    EXPECT_TRUE(TakeDraws().empty());
    EXPECT_NE(m_Trace.Take().find(" not initialized\n"), std::string::npos);
    EXPECT_EQ(shadow.m_Intensity, 255);
    RwFrameDestroy(frame);
}

} // namespace
