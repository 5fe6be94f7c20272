// The players drawn headless on the GL device from the sample data: a
// gallery of poses (ready, the serve's toss and contact, forehands and
// backhands at three heights, volley, smash, run, dive, triumph, sitting)
// for three players of the roster, each in its own kit, with its racket.
// The textures are put on the figure's materials as the game does, by the
// texture part of each material. The pictures are saved for people to look
// at: people_<player>.png.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/platform_pc.h"
#include "assets/char_file.h"
#include "assets/chunk_stream.h"
#include "assets/clump_stream.h"
#include "assets/player_profile.h"
#include "platform/rt/rt.h"
#include "tests/data/data_fixture.h"
#include "tests/tools/figure_scene.h"

namespace
{

// One cell of the gallery: which sequence to play, the moment to freeze it at, and which of the
// two cameras to use. The caption is not drawn; it only labels a failed check through
// SCOPED_TRACE.
struct GalleryPose
{
    const char* m_Sequence;
    double m_Time; // seconds; a negative time means the contact time
    const char* m_Caption;
    bool m_Face = false; // a close look at the head
};

// The order here is the order in the picture: entry p lands in column p % 8 and row p / 8.
// "volley", entry 9, goes to column 1 of row 1. A new entry at the end leaves the earlier cells
// where they are.
const GalleryPose kPoses[] = {
    {"289 - ready", 1.2, "ready"},
    {"268 - serve bounce 2", 1.2, "serve toss"},
    {"268 - serve bounce 2", -1, "serve contact"},
    {"315 - forehand low", -1, "forehand low"},
    {"316 - forehand mid", -1, "forehand mid"},
    {"317 - forehand high", -1, "forehand high"},
    {"321 - double backhand low", -1, "backhand low"},
    {"322 - double backhand mid", -1, "backhand mid"},
    {"323 - double backhand high", -1, "backhand high"},
    {"325 - volley forehand mid", -1, "volley"},
    {"251 - Smash", -1, "smash"},
    {"run", 0.1, "run"},
    {"344 - forehand dive", -1, "dive"},
    {"triumph 2", 0.75, "triumph"},
    {"423 - sit in chair racket", 1.0, "sit"},
    {"289 - ready", 1.2, "face", true},
};
constexpr int kColumns = 8;
// The cell size is also the size the scene is started with, so a rendered picture copies into its
// cell pixel for pixel without scaling.
constexpr int kCellWidth = 240;
constexpr int kCellHeight = 360;

// The roster slot of each texture part (the game's material slot 1..12).
int RosterSlot(const char* textureName)
{
    // A part matches when the texture name begins with it, so a numbered name such as "FACE01"
    // still finds FACE. No part is the beginning of another, so the order of the rows does not
    // matter.
    static constexpr struct
    {
        const char* m_Part;
        int m_Slot;
    } kParts[] = {{"BSHIRT", CHARTEX_BSHIRT},   {"FSHIRT", CHARTEX_FSHIRT}, {"BSHORTS", CHARTEX_BSHORTS},
                  {"FSHORTS", CHARTEX_FSHORTS}, {"TUFT", CHARTEX_TUFT},     {"ARM", CHARTEX_ARM},
                  {"LEG", CHARTEX_LEG},         {"SHOE", CHARTEX_SHOE},     {"HAND", CHARTEX_HAND},
                  {"FACE", CHARTEX_FACE},       {"HAIR", CHARTEX_HAIR},     {"TOOTH", CHARTEX_TEETH}};
    for (const auto& p : kParts)
        if (rt::StrNICmp(textureName, p.m_Part, strlen(p.m_Part)) == 0)
            return p.m_Slot;
    // A name that fits no part gives -1, which the test must reject before using the slot as an
    // array index.
    return -1;
}

// Starts the scene, archive, file access, PNG reader and placeholder dictionary in that order,
// since the later steps build on the earlier ones. When a step fails, googletest skips the test
// body but still runs TearDown.
class DataPeopleGlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Scene.Start(kCellWidth, kCellHeight));
        ASSERT_TRUE(gc_PakFile.Open((DataDir() / "DATAPC.PAK").string().c_str()))
            << "no sample data in " << DataDir();
        ASSERT_TRUE(gc_PlatformPC.InstallFileSystem());
        // RwTextureRead can only decode formats registered beforehand, and the players' textures
        // are read through it.
        ASSERT_TRUE(RwImageRegisterImageFormat("png", RtPNGImageRead, nullptr));
        // The application's common dictionary: a placeholder texture for
        // each part, which the models' materials name.
        m_Dictionary = MakePartPlaceholders();
        ASSERT_NE(m_Dictionary, nullptr);
        // Must be current before a model is read, because the texture names in its materials are
        // resolved while its stream is being read.
        RwTexDictionarySetCurrent(m_Dictionary);
    }
    void TearDown() override
    {
        RwTexDictionarySetCurrent(nullptr);
        // Still null when SetUp stopped before making the dictionary.
        if (m_Dictionary)
            RwTexDictionaryDestroy(m_Dictionary);
        gc_PlatformPC.RemoveFileSystem();
        gc_PakFile.Close();
    }

    figuretest::FigureScene m_Scene;
    RwTexDictionary* m_Dictionary = nullptr;
};

TEST_F(DataPeopleGlTest, GalleryOfPosesInThreeKits)
{
    CPlayerProfile* roster = nullptr;
    float walk = 0, run = 0, top = 0;
    // The array is handed to the caller, who frees it with delete[] at the end. The check for 32
    // entries also covers the roster indices 0, 2 and 8 used below.
    ASSERT_EQ(LoadPlayersInf("SCRIPTS\\PLAYERS.INF", &roster, &walk, &run, &top), 32);
    CCharFile file;
    ASSERT_TRUE(file.Open("Newmoves.chr", true, false, false, nullptr));
    RwImageSetPath("TEXTURES\\");
    RwStream* stream = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMREAD, "MODELS\\NEWRACK1.DFF");
    ASSERT_NE(stream, nullptr);
    // Leaves the stream just past the clump's chunk header, which is where RpClumpStreamRead
    // expects to begin.
    ASSERT_TRUE(RwStreamFindChunk(stream, rwID_CLUMP, nullptr, nullptr));
    RpClump* racket = RpClumpStreamRead(stream);
    RwStreamClose(stream, nullptr);
    ASSERT_NE(racket, nullptr);

    for (int player : {0, 2, 8})
    {
        const CPlayerProfile& profile = roster[player];
        SCOPED_TRACE(profile.m_Name);
        RpClump* model = file.GetClump(profile.m_ModelHigh);
        ASSERT_NE(model, nullptr);
        // RpClumpClone copies atomics and frames but shares the geometry, so the textures set
        // below also show on the file's own model.
        RpClump* clump = RpClumpClone(model);
        ASSERT_NE(clump, nullptr);
        // The player's own textures, as its dictionary names them.
        RwImageSetPath("TEXTURES\\PHIGH\\");
        RwTexture* textures[CHARTEX_NUM_TEXTURES] = {};
        for (int t = 0; t < CHARTEX_NUM_TEXTURES; ++t)
        {
            textures[t] = RwTextureRead(profile.m_HighDictionary->m_TextureNames[t], nullptr);
            ASSERT_NE(textures[t], nullptr) << profile.m_HighDictionary->m_TextureNames[t];
            RwTextureSetFilterMode(textures[t], rwFILTERLINEAR);
        }
        RpGeometry* geometry = nullptr;
        // Returning the atomic keeps the walk going, so with several atomics the last one's
        // geometry would be kept.
        RpClumpForAllAtomics(
            clump,
            [](RpAtomic* atomic, void* data) -> RpAtomic*
            {
                *static_cast<RpGeometry**>(data) = RpAtomicGetGeometry(atomic);
                return atomic;
            },
            &geometry);
        ASSERT_NE(geometry, nullptr);
        for (RwInt32 m = 0; m < RpGeometryGetNumMaterials(geometry); ++m)
        {
            RpMaterial* material = RpGeometryGetMaterial(geometry, m);
            const RwTexture* old = RpMaterialGetTexture(material);
            const int slot = old ? RosterSlot(RwTextureGetName(old)) : -1;
            ASSERT_GE(slot, 0) << "material " << m;
            // The material takes its own reference to the texture and drops the one to the
            // placeholder. The test's reference from RwTextureRead remains and is given up after
            // the poses are drawn.
            RpMaterialSetTexture(material, textures[slot]);
        }
        figuretest::PosedFigure figure(clump);
        ASSERT_TRUE(figure.Valid());

        // Rounds up so that a part-filled row still gets its height: 16 poses give (16 + 7) / 8 =
        // 2 rows, and a 17th would give 3.
        const int rows = (static_cast<int>(std::size(kPoses)) + kColumns - 1) / kColumns;
        datamake::Canvas gallery(kCellWidth * kColumns, kCellHeight * rows, {40, 40, 40, 255});
        for (size_t p = 0; p < std::size(kPoses); ++p)
        {
            const GalleryPose& pose = kPoses[p];
            SCOPED_TRACE(pose.m_Caption);
            const int32_t index = file.FindSequence(pose.m_Sequence);
            ASSERT_GE(index, 0);
            RpHAnimAnimation* animation = file.GetSequenceAnimation(index);
            ASSERT_NE(animation, nullptr);
            RpHAnimHierarchy* hierarchy = figure.Hierarchy();
            ASSERT_NE(RpHAnimHierarchySetCurrentAnim(hierarchy, animation), nullptr);
            // The contact time comes from the same sequence as the animation, so poses at contact
            // follow the data if a stroke is retimed.
            const double time = pose.m_Time < 0 ? file.m_Sequences[index]->m_Contact.m_Time : pose.m_Time;
            RpHAnimHierarchySetCurrentAnimTime(hierarchy, static_cast<RwReal>(time));
            // The matrix array keeps the previous pose until this call, so the hand, head and hips
            // must be read after it.
            RpHAnimHierarchyUpdateMatrices(hierarchy);
            // The racket in the racket hand, held as the game holds it.
            const RwMatrix& hand =
                RpHAnimHierarchyGetMatrixArray(hierarchy)[RpHAnimIDGetIndex(hierarchy, 1058)];
            RwMatrix hold;
            RwMatrixSetIdentity(&hold);
            hold.pos = {0.0f, 0.02f, 0.01f};
            RwMatrix* at = RwFrameGetMatrix(RpClumpGetFrame(racket));
            RwMatrixMultiply(at, &hold, &hand);
            // The frame's matrix was written in place, which RenderWare does not notice; this
            // marks the frame so that the racket is drawn at its new position.
            RwFrameUpdateObjects(RpClumpGetFrame(racket));
            // The camera follows the hips across the court, or looks the
            // head in the face.
            const RwMatrix* matrices = RpHAnimHierarchyGetMatrixArray(hierarchy);
            if (pose.m_Face)
            {
                const RwV3d head = matrices[RpHAnimIDGetIndex(hierarchy, 1001)].pos;
                m_Scene.LookAt({head.x + 0.3f, head.y + 0.12f, head.z + 0.9f},
                               {head.x, head.y + 0.12f, head.z}, 0.16f);
            }
            else
            {
                const RwV3d hips = matrices[0].pos;
                // Only x and z follow the hips, while the heights stay fixed, so a dive or a
                // seated pose appears lower in its cell. Hips at x 2, z 5 put the camera at (3.6,
                // 1.6, 8.2), looking at (2, 1.25, 5.1).
                m_Scene.LookAt({hips.x + 1.6f, 1.6f, hips.z + 3.2f}, {hips.x, 1.25f, hips.z + 0.1f}, 0.3f);
            }
            // The pixel count below recognises the background by this same colour; change both
            // together.
            m_Scene.Clear({112, 150, 96, 255});
            m_Scene.Render(
                [&]
                {
                    RpClumpRender(clump);
                    RwRenderStateSet(rwRENDERSTATECULLMODE,
                                     reinterpret_cast<void*>(uintptr_t{rwCULLMODECULLNONE}));
                    RpClumpRender(racket);
                });
            const datamake::Canvas cell = m_Scene.Picture();
            // The figure fills a fair part of its picture.
            int figurePixels = 0;
            for (int y = 0; y < kCellHeight; ++y)
                for (int x = 0; x < kCellWidth; ++x)
                {
                    const datamake::Rgba c = cell.Get(x, y);
                    // Sums the differences of the three channels, with 30 allowed for background:
                    // (140, 150, 96) differs by 28 and is background, (150, 150, 96) differs by 38
                    // and counts as figure.
                    if (std::abs(c.r - 112) + std::abs(c.g - 150) + std::abs(c.b - 96) > 30)
                        ++figurePixels;
                    gallery.Set((static_cast<int>(p) % kColumns) * kCellWidth + x,
                                (static_cast<int>(p) / kColumns) * kCellHeight + y, c);
                }
            // The threshold is 240 * 360 / 25 = 3456 pixels, 4 percent of the cell, enough to
            // catch an empty picture or a figure out of view.
            EXPECT_GT(figurePixels, kCellWidth * kCellHeight / 25);
        }
        std::string name = profile.m_ShortName;
        for (char& c : name)
            c = rt::ToLower(c);
        EXPECT_TRUE(gallery.WritePng("people_" + name + ".png"));
        RpClumpDestroy(clump);
        for (RwTexture* texture : textures)
            RwTextureDestroy(texture);
        // Looked up by the same model name that was given to GetClump, and released only once the
        // clone sharing its geometry is gone.
        CCharClumpData* record = file.FindClumpRecord(profile.m_ModelHigh);
        ASSERT_NE(record, nullptr);
        record->Release();
    }
    RpClumpDestroy(racket);
    delete[] roster;
}

} // namespace
