// The character's drawing on the null device, which records every draw:
// texture substitution by material slot, culling, the skeleton display.
#include "character/anim_char.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/kit/rw_draw.h"

#include "assets/char_tex_dictionary.h"
#include "camera/camera.h"
#include "match/game_state.h"
#include "tests/character/anim_char_fixture.h"
#include "tools/chars/char_file_writer.h"

using namespace chartest;

namespace
{
class CharacterRenderTest : public CFigureTest
{
protected:
    void SetUp() override
    {
        CFigureTest::SetUp();
        m_Camera.Create();
    }

    void TearDown() override
    {
        m_Camera.Destroy();
        CFigureTest::TearDown();
    }

    // The draws of one drawing pass.
    template <typename Draw> std::vector<kit::draw::DrawRecord> Draws(Draw draw)
    {
        RwCamera* camera = gc_Camera.GetCurrentCamera();
        EXPECT_NE(RwCameraBeginUpdate(camera), nullptr);
        kit::draw::ClearDrawRecord();
        draw();
        int count = 0;
        const kit::draw::DrawRecord* records = kit::draw::GetDrawRecord(&count);
        std::vector<kit::draw::DrawRecord> draws(records, records + count);
        RwCameraEndUpdate(camera);
        return draws;
    }

    static int32_t Count(const std::vector<kit::draw::DrawRecord>& draws, kit::draw::DrawKind kind)
    {
        int32_t count = 0;
        for (const auto& draw : draws)
            count += draw.kind == kind ? 1 : 0;
        return count;
    }

    CFigureCamera m_Camera;
};

TEST_F(CharacterRenderTest, TheTextureSetReplacesEachPartsTexture)
{
    CAnimChar character;
    UseFigure(&character, FIGURE_CHAR_FIRST, SEQ_RUN);
    character.Process(0.0f);
    CCharTexDictionary set;
    FillTextureSet(&set, "red", {200, 30, 30, 255});
    character.m_pTextureSets[1] = &set;
    character.SetTextureSet(1);
    character.SetTextureSet(3); // no such slot: ignored
    EXPECT_EQ(character.m_TextureSet, 1);
    const auto draws = Draws([&] { character.Render(); });
    // Each part's mesh drew with the set's texture of that part.
    RwTexture* shirt = RwTexDictionaryFindNamedTexture(set.m_Dictionary, "redFSHIRT");
    RwTexture* shoe = RwTexDictionaryFindNamedTexture(set.m_Dictionary, "redSHOE");
    ASSERT_NE(shirt, nullptr);
    EXPECT_EQ(set.m_Textures[CHARTEX_FSHIRT], shirt) << "found by name and kept";
    bool drewShirt = false;
    bool drewShoe = false;
    for (const auto& draw : draws)
    {
        drewShirt = drewShirt || draw.textureRaster == RwTextureGetRaster(shirt);
        drewShoe = drewShoe || draw.textureRaster == RwTextureGetRaster(shoe);
    }
    EXPECT_TRUE(drewShirt);
    EXPECT_TRUE(drewShoe);
    EXPECT_EQ(character.m_MaterialCounter, character.m_MaterialSlotCount);
    EXPECT_EQ(RwTexDictionaryGetCurrent(), set.m_Dictionary);

    // Without a dictionary in the slot the materials are left as they are
    // and no dictionary stays current.
    character.SetTextureSet(0);
    Draws([&] { character.Render(); });
    EXPECT_EQ(character.m_MaterialCounter, 0);
    EXPECT_EQ(RwTexDictionaryGetCurrent(), nullptr);
    character.Destroy();
    set.Destroy();
}

TEST_F(CharacterRenderTest, MaterialsPastTheSlotListKeepTheirTextures)
{
    // A character of two models of 20 materials each: the slot list holds 24.
    WritePatchworkModel(m_Folder.Path(), "PATCHA.DFF", 20, m_ModelTextures);
    WritePatchworkModel(m_Folder.Path(), "PATCHB.DFF", 20, m_ModelTextures);
    CCharFile source;
    ASSERT_TRUE(AddFigureRecords(&source));
    std::string error;
    ASSERT_TRUE(chars::ParseCharDescription("CLUMP PATCHA PATCHA.DFF\nCLUMP PATCHB PATCHB.DFF\n"
                                            "CHARACTER PATCHWORK PATCHA PATCHB\n",
                                            &source, &error))
        << error;
    const std::string path = WriteCharFile(source, m_Folder.Path(), "PATCH.CHR");
    CCharFile file;
    RwTexDictionarySetCurrent(m_ModelTextures);
    ASSERT_TRUE(file.Open(path.c_str(), true, true, true, nullptr));
    const int32_t patchwork = file.FindChar("PATCHWORK");
    ASSERT_GE(patchwork, 0);
    {
        CAnimChar character;
        character.m_pCharFile = &file;
        character.SetCharacter(patchwork);
        ASSERT_EQ(character.m_AtomicCount, 2);
        EXPECT_EQ(character.m_MaterialSlotCount, 24);
        character.SetAnim(SEQ_RUN, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f);
        character.Play(EAnimPlayMode::Forward);
        character.Process(0.0f);
        CCharTexDictionary set;
        FillTextureSet(&set, "blue", {30, 30, 200, 255});
        character.m_pTextureSets[0] = &set;
        Draws([&] { character.Render(); });
        EXPECT_EQ(character.m_MaterialCounter, 40);
        RwTexture* shirt = set.m_Textures[CHARTEX_FSHIRT];
        ASSERT_NE(shirt, nullptr);
        for (int32_t a = 0; a < 2; ++a)
        {
            RpGeometry* geometry = RpAtomicGetGeometry(character.m_Atomics[static_cast<size_t>(a)]);
            for (int32_t m = 0; m < 20; ++m)
            {
                const RwTexture* texture = RpGeometryGetMaterial(geometry, m)->texture;
                if (a * 20 + m < 24)
                {
                    EXPECT_EQ(texture, shirt) << a << " " << m;
                }
                else
                {
                    ASSERT_NE(texture, nullptr);
                    EXPECT_STREQ(RwTextureGetName(texture), ("FSHIRT" + std::to_string(m)).c_str());
                }
            }
        }

        // An atomic without geometry is not drawn.
        RpAtomicSetGeometry(character.m_Atomics[1], nullptr, 0);
        CCapturedTrace trace;
        const auto draws = Draws([&] { character.Render(); });
        EXPECT_NE(trace.Take().find("Unable to Get Geometry\n"), std::string::npos);
        EXPECT_EQ(Count(draws, kit::draw::DrawKind::Mesh), 20);
        character.Destroy();
        set.Destroy();
    }
}

// The indices the character's meshes drew, and the textures they drew with.
struct CDrawnModel
{
    int32_t m_Indices = 0;
    std::vector<RwRaster*> m_Rasters;
};

CDrawnModel Drawn(const std::vector<kit::draw::DrawRecord>& draws)
{
    CDrawnModel drawn;
    for (const auto& draw : draws)
    {
        if (draw.kind != kit::draw::DrawKind::Mesh)
            continue;
        drawn.m_Indices += draw.indexCount;
        drawn.m_Rasters.push_back(draw.textureRaster);
    }
    return drawn;
}

// A figure with a low detail level (boxes on its first ten bones) draws it
// while it stands small on the picture, wearing its texture set, and its
// own model again when it comes back; it keeps the low level until it is a
// tenth above the height where it took it.
TEST_F(CharacterRenderTest, ADistantCharacterDrawsItsLowDetailAndComesBack)
{
    WriteLowFigureModel(m_Folder.Path(), "FIGURELO.DFF", 10);
    WritePatchworkModel(m_Folder.Path(), "PATCHA.DFF", 3, m_ModelTextures);
    CCharFile source;
    ASSERT_TRUE(AddFigureRecords(&source));
    std::string error;
    ASSERT_TRUE(chars::ParseCharDescription("CLUMP FIGURELO FIGURELO.DFF\nCHARACTER LOW FIGURELO\n"
                                            "CLUMP PATCHA PATCHA.DFF\nCHARACTER UNSKINNED PATCHA\n",
                                            &source, &error))
        << error;
    const std::string path = WriteCharFile(source, m_Folder.Path(), "DETAIL.CHR");
    CCharFile file;
    RwTexDictionarySetCurrent(m_ModelTextures);
    ASSERT_TRUE(file.Open(path.c_str(), true, true, true, nullptr));
    for (auto& character : file.m_Characters)
        character->m_RefCount = 1;
    CCharTexDictionary set;
    FillTextureSet(&set, "red", {200, 30, 30, 255});
    RwTexture* shirt = RwTexDictionaryFindNamedTexture(set.m_Dictionary, "redFSHIRT");
    {
        CAnimChar character;
        character.m_pCharFile = &file;
        character.SetDetailCharacters("UNSKINNED", "LOW");
        character.SetCharacter("FIGURE");
        character.SetAnim(SEQ_RUN, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f);
        character.Play(EAnimPlayMode::Forward);
        character.Process(0.0f);
        character.m_pTextureSets[1] = &set;
        character.SetTextureSet(1);
        // The camera stands 4 m before the origin looking back; 1.8 m at
        // depth d is 1.8 / (2 x 0.35 x d) x 448 pixels tall: 288 at the
        // origin, below 120 beyond 9.6 m, above 132 within 8.7 m.
        const struct
        {
            float m_Depth;
            int32_t m_Level;
        } cases[] = {{4.0f, 0}, {12.0f, 2}, {9.0f, 2}, {8.0f, 0}, {9.0f, 0}, {12.0f, 2}, {4.0f, 0}};
        const int32_t own = 34 * 36;
        const int32_t low = 10 * 36;
        for (const auto& c : cases)
        {
            character.SetPosition(0.0f, 0.0f, 4.0f - c.m_Depth);
            const CDrawnModel drawn = Drawn(Draws([&] { character.Render(); }));
            EXPECT_EQ(character.GetDetailLevel(), c.m_Level) << c.m_Depth;
            EXPECT_EQ(drawn.m_Indices, c.m_Level ? low : own) << c.m_Depth;
            EXPECT_NE(std::find(drawn.m_Rasters.begin(), drawn.m_Rasters.end(), RwTextureGetRaster(shirt)),
                      drawn.m_Rasters.end())
                << "the set's shirt at depth " << c.m_Depth;
        }
        character.Destroy();
    }
    // No usable lower level (none named, an unknown name, a model without
    // the skeleton): the model is drawn at any distance, and nothing is
    // logged at drawing.
    for (const char* name : {static_cast<const char*>(nullptr), "NOSUCH", "UNSKINNED"})
    {
        CAnimChar character;
        character.m_pCharFile = &file;
        character.SetDetailCharacters(name, name);
        character.SetCharacter("FIGURE");
        character.SetAnim(SEQ_RUN, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f);
        character.Process(0.0f);
        character.SetPosition(0.0f, 0.0f, -10.0f);
        CCapturedTrace trace;
        for (int frame = 0; frame < 3; ++frame)
            EXPECT_EQ(Drawn(Draws([&] { character.Render(); })).m_Indices, 34 * 36) << (name ? name : "none");
        std::string log = trace.Take();
        for (size_t at; (at = log.find("CAnimChar::Render() Entered\n")) != std::string::npos;)
            log.erase(at, 28);
        EXPECT_EQ(log, "");
        EXPECT_EQ(character.GetDetailLevel(), 0);
        character.Destroy();
    }
    set.Destroy();
}

TEST_F(CharacterRenderTest, OffScreenCharactersAreCulledInAMatchOnly)
{
    CAnimChar character;
    UseFigure(&character, FIGURE_CHAR_FIRST, SEQ_RUN);
    RpClump* racket = MakeRacketClump();
    character.SetHeldClump(racket, EHeldProp::Racket);
    RpClumpDestroy(racket);
    character.Process(0.0f);
    // A mesh per material of the figure, and the racket's two when the kit
    // finds the racket in the picture.
    const int32_t figure = RpGeometryGetNumMaterials(RpAtomicGetGeometry(character.m_Atomics[0]));
    const int32_t all = figure + 2;
    const struct
    {
        RwV3d m_Position;
        bool m_InMatch;
        int32_t m_Meshes;
    } cases[] = {
        {{0.0f, 0.0f, 0.0f}, true, all},     {{0.0f, 0.0f, 0.0f}, false, all},
        {{3.0f, 0.0f, 0.0f}, true, 0},       // off the picture
        {{3.0f, 0.0f, 0.0f}, false, figure}, // the menus draw it anyway
        {{8.0f, 0.0f, 0.0f}, true, 0},       // far to the side
        {{8.0f, 0.0f, 0.0f}, false, 0},      // the kit's view test leaves it out
        {{1.1f, 0.0f, 0.0f}, true, all},     // partly on the picture
        {{0.0f, 0.0f, 6.0f}, true, 0},       // behind the camera
        {{0.0f, 0.0f, 6.0f}, false, 0},
    };
    for (const auto& c : cases)
    {
        gc_GameState.SetInMatch(c.m_InMatch);
        character.SetPosition(c.m_Position);
        const auto draws = Draws([&] { character.Render(); });
        EXPECT_EQ(Count(draws, kit::draw::DrawKind::Mesh), c.m_Meshes)
            << c.m_Position.x << " " << c.m_Position.z << " in match " << c.m_InMatch;
    }
    // The world offset moves where the tests look, as it moves the model.
    gc_GameState.SetInMatch(true);
    character.m_WorldOffset = {-8.0f, 0.0f, 0.0f};
    character.SetPosition(8.0f, 0.0f, 0.0f);
    EXPECT_EQ(Count(Draws([&] { character.Render(); }), kit::draw::DrawKind::Mesh), all);
    character.Destroy();
}

TEST_F(CharacterRenderTest, TheSkeletonDrawsALinePerFrameUpToItsBuffer)
{
    CAnimChar character;
    UseFigure(&character, FIGURE_CHAR_FIRST, SEQ_RUN);
    character.Process(0.0f);
    // The root, 34 bones and 10 hung frames: 44 lines.
    auto draws = Draws([&] { character.DrawSkeleton(); });
    ASSERT_EQ(Count(draws, kit::draw::DrawKind::Im3D), 1);
    EXPECT_EQ(draws.back().vertexCount, 88);
    EXPECT_EQ(draws.back().primitive, rwPRIMTYPELINELIST);
    EXPECT_TRUE(kit::draw::GetRenderStates().zTest);
    EXPECT_TRUE(kit::draw::GetRenderStates().zWrite);
    // 2000 more frames: the buffer of 3000 vertices holds 1500 lines.
    RwFrame* chain = character.GetFrame();
    for (int32_t i = 0; i < 2000; ++i)
    {
        RwFrame* link = RwFrameCreate();
        RwFrameAddChild(chain, link);
        chain = link;
    }
    draws = Draws([&] { character.DrawSkeleton(); });
    ASSERT_EQ(Count(draws, kit::draw::DrawKind::Im3D), 1);
    EXPECT_EQ(draws.back().vertexCount, ANIMCHAR_SKELETON_VERTICES);
    character.Destroy();
}

TEST_F(CharacterRenderTest, TheDebugPathsTraceTheRootSplineOverTheRange)
{
    CAnimChar character;
    UseFigure(&character, FIGURE_CHAR_FIRST, SEQ_WALK);
    character.Process(0.0f);
    character.m_DebugPaths[0] = true;
    character.m_DebugPaths[1] = true;
    const auto draws = Draws([&] { character.Render(); });
    int32_t paths = 0;
    for (const auto& draw : draws)
    {
        if (draw.kind != kit::draw::DrawKind::Im3D)
            continue;
        ++paths;
        EXPECT_EQ(draw.primitive, rwPRIMTYPEPOLYLINE);
        // A point every 1/60 s over the 1 s range.
        EXPECT_EQ(draw.vertexCount, 61);
    }
    EXPECT_EQ(paths, 2);
    // A sequence without a root spline has no path to show.
    character.SetAnim(SEQ_RUN, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(Count(Draws([&] { character.Render(); }), kit::draw::DrawKind::Im3D), 0);
    character.Destroy();
}

TEST_F(CharacterRenderTest, NothingIsDrawnWithoutAModelASequenceOrACamera)
{
    CAnimChar bare;
    EXPECT_EQ(Draws(
                  [&]
                  {
                      bare.Render();
                      bare.DrawSkeleton();
                  })
                  .size(),
              0u);
    CAnimChar character;
    UseFigure(&character, FIGURE_CHAR_FIRST, -1);
    EXPECT_EQ(Draws([&] { character.Render(); }).size(), 0u) << "no sequence";
    character.SetAnim(SEQ_RUN, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    m_Camera.Destroy();
    character.Render();
    m_Camera.Create();
    character.Destroy();
}
} // namespace
