// The people of the sample data read through the game's own readers: the
// four character files with their models, animations and records, the
// roster's models and textures, and the match's small models. The contact
// points are checked against forward kinematics of the animations' keys
// done here, apart from the kit's playback.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <span>
#include <sstream>

#include "app/platform_pc.h"
#include "assets/char_file.h"
#include "assets/clumps.h"
#include "assets/player_profile.h"
#include "character/ball_boy.h"
#include "character/line_judge.h"
#include "character/umpire.h"
#include "player/player_sequences.h"
#include "tests/assets/plugin_asset_test.h"
#include "tests/data/data_fixture.h"
#include "platform/rt/rt.h"
#include "tests/data/people_keys.h"
#include "tools/figure/skeleton.h"

namespace
{

using peopletest::KeyedNodes;

// The game's character files and what must be in them.
struct FileCase
{
    const char* m_File;
    const char* m_Names; // required sequence names, under data/motion
    std::vector<const char*> m_Characters;
};

const FileCase kFiles[] = {
    {"Newmoves.chr",
     "player_names.txt",
     {"P0LOW", "P0MED", "P0HIGH", "P1HIGH", "P2HIGH", "P3HIGH", "shadow"}},
    {"Umpire.chr", "umpire_names.txt", {"umpire_low", "umpire"}},
    {"LinesMen.chr", "linesmen_names.txt", {"lj", "ljhigh", "lj2", "lj2high", "shadow"}},
    {"BallBoy.chr", "ballboy_names.txt", {"bb", "shadow"}},
};

std::vector<std::string> QuotedNames(const std::string& file)
{
    std::ifstream in(std::string(VANTOR_SOURCE_DIR) + "/data/motion/" + file);
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    std::vector<std::string> names;
    for (size_t at = s.find('"'); at != std::string::npos; at = s.find('"', at))
    {
        const size_t close = s.find('"', at + 1);
        names.push_back(s.substr(at + 1, close - at - 1));
        at = close + 1;
    }
    return names;
}

class DataPeopleTest : public assets_test::PluginAssetTest
{
protected:
    void SetUp() override
    {
        PluginAssetTest::SetUp();
        ASSERT_TRUE(gc_PakFile.Open((DataDir() / "DATAPC.PAK").string().c_str()))
            << "no sample data in " << DataDir();
        ASSERT_TRUE(gc_PlatformPC.InstallFileSystem());
        // The image readers the game registers when it starts.
        ASSERT_TRUE(RwImageRegisterImageFormat("bmp", RtBMPImageRead, nullptr));
        ASSERT_TRUE(RwImageRegisterImageFormat("png", RtPNGImageRead, nullptr));
    }
    void TearDown() override
    {
        gc_PlatformPC.RemoveFileSystem();
        gc_PakFile.Close();
        PluginAssetTest::TearDown();
    }

    CCapturedTrace m_Trace;
};

RpAtomic* FirstAtomic(RpClump* clump)
{
    RpAtomic* first = nullptr;
    RpClumpForAllAtomics(
        clump,
        [](RpAtomic* atomic, void* data) -> RpAtomic*
        {
            *static_cast<RpAtomic**>(data) = atomic;
            return nullptr;
        },
        &first);
    return first;
}

TEST_F(DataPeopleTest, EveryFileHoldsItsCharactersAndEveryNamedAnimation)
{
    for (const FileCase& c : kFiles)
    {
        SCOPED_TRACE(c.m_File);
        CCharFile file;
        ASSERT_TRUE(file.Open(c.m_File, true, false, false, nullptr));
        for (const char* name : c.m_Characters)
            EXPECT_GE(file.FindChar(name), 0) << name;
        for (const std::string& name : QuotedNames(c.m_Names))
        {
            const int32_t index = file.FindSequence(name.c_str());
            ASSERT_GE(index, 0) << name;
            // The game finds names without regard to case: the one found
            // must be spelt exactly so.
            EXPECT_STREQ(file.m_Sequences[index]->m_Name, name.c_str());
        }
    }
}

// The names list the motion builder checks the move set against is the
// players' own sequence tables, row for row.
TEST(DataPeopleNamesTest, TheNamesListIsThePlayersTables)
{
    std::ifstream in(std::string(VANTOR_SOURCE_DIR) + "/data/motion/player_names.txt");
    ASSERT_TRUE(in);
    const auto definitions = GetSequenceDefinitionTable();
    const auto facials = GetFacialDefinitionTable();
    size_t rows = 0, faces = 0;
    std::string line;
    while (std::getline(in, line))
    {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        const size_t open = line.find('"'), close = line.rfind('"');
        if (kind != "row" && kind != "facial")
            continue;
        ASSERT_LT(open, close) << line;
        const std::string name = line.substr(open + 1, close - open - 1);
        if (kind == "row")
        {
            int row = 0, sequence = 0;
            words >> row >> sequence;
            float speed = 0;
            std::istringstream(line.substr(close + 1)) >> speed;
            ASSERT_LT(rows, definitions.size()) << line;
            EXPECT_EQ(row, static_cast<int>(rows));
            EXPECT_EQ(definitions[rows].m_Sequence, sequence) << line;
            EXPECT_STREQ(definitions[rows].m_Animation, name.c_str()) << line;
            EXPECT_FLOAT_EQ(definitions[rows].m_Speed, speed) << line;
            ++rows;
        }
        else
        {
            int facial = 0;
            words >> facial;
            ASSERT_LT(faces, facials.size()) << line;
            EXPECT_EQ(facials[faces].m_Facial, facial) << line;
            EXPECT_STREQ(facials[faces].m_Animation, name.c_str()) << line;
            ++faces;
        }
    }
    EXPECT_EQ(rows, definitions.size());
    EXPECT_EQ(faces, facials.size());
}

// The players' sequence tables bind to the move set with every row found,
// with the speeds of the sample scripts.
TEST_F(DataPeopleTest, ThePlayersTablesBindToTheMoveSet)
{
    LoadPlayerSequenceData();
    CCharFile file;
    ASSERT_TRUE(file.Open("Newmoves.chr", true, false, false, nullptr));
    m_Trace.Take();
    BindSequencesToAnimations(&file);
    const std::string log = m_Trace.Take();
    EXPECT_EQ(log.find("Cannot find sequence"), std::string::npos) << log;
    for (const CSequenceDefinition& row : GetSequenceDefinitionTable())
        EXPECT_GE(GetPlayerSequenceIndex(row.m_Sequence), 0) << row.m_Animation;
    for (const CFacialDefinition& row : GetFacialDefinitionTable())
        EXPECT_GE(GetFacialSequenceIndex(row.m_Facial), 0) << row.m_Animation;
    FreePlayerSequenceMaps();
    std::ranges::copy(GetSequenceDefinitionTable(), GetPlayerSequenceDefinitions().begin());
    std::ranges::copy(GetShotParameterTable(), GetPlayerShotParameters().begin());
}

// The officials find every sequence of their lists in their own files,
// spelt as the lists spell them.
TEST_F(DataPeopleTest, TheOfficialsFindTheirSequences)
{
    const struct
    {
        const char* m_File;
        std::span<const char* const> m_Names;
    } lists[] = {{"Umpire.chr", UMPIRE_SEQUENCES},
                 {"LinesMen.chr", LINE_JUDGE_SEQUENCES},
                 {"BallBoy.chr", BALL_BOY_SEQUENCES}};
    for (const auto& list : lists)
    {
        CCharFile file;
        ASSERT_TRUE(file.Open(list.m_File, true, false, false, nullptr));
        for (const char* name : list.m_Names)
        {
            const int32_t index = file.FindSequence(name);
            ASSERT_GE(index, 0) << list.m_File << " " << name;
            EXPECT_STREQ(file.m_Sequences[index]->m_Name, name);
        }
    }
}

// Each character's models: skinned on the shared 56-node skeleton, at most
// four bones a vertex, at most 24 materials, and the triangle budget of its
// detail level.
TEST_F(DataPeopleTest, ModelsAreSkinnedOnTheSharedSkeleton)
{
    for (const FileCase& c : kFiles)
    {
        CCharFile file;
        ASSERT_TRUE(file.Open(c.m_File, true, false, false, nullptr));
        for (const auto& record : file.m_ClumpRecords)
        {
            SCOPED_TRACE(std::string(c.m_File) + " " + record->m_Name);
            RpClump* clump = file.GetClump(record->m_Name);
            ASSERT_NE(clump, nullptr);
            RpHAnimHierarchy* hierarchy = RpHAnimFrameGetHierarchy(RpClumpGetFrame(clump));
            ASSERT_NE(hierarchy, nullptr);
            ASSERT_EQ(hierarchy->numNodes, rig::kBoneCount);
            for (int i = 0; i < rig::kBoneCount; ++i)
            {
                EXPECT_EQ(hierarchy->pNodeInfo[i].nodeID, rig::kBones[i].m_Id) << i;
                EXPECT_EQ(hierarchy->pNodeInfo[i].flags, rig::NodeFlags(i)) << i;
            }
            RpAtomic* atomic = FirstAtomic(clump);
            ASSERT_NE(atomic, nullptr);
            RpGeometry* geometry = RpAtomicGetGeometry(atomic);
            const RpSkin* skin = RpSkinGeometryGetSkin(geometry);
            ASSERT_NE(skin, nullptr);
            EXPECT_EQ(RpSkinGetNumBones(skin), static_cast<RwUInt32>(rig::kBoneCount));
            EXPECT_LE(RpGeometryGetNumMaterials(geometry), CHAR_MAX_MATERIAL_SLOTS);
            // Each material's vertices in a run of their own, or the reader
            // complains.
            RwBool sorted = 0;
            ASSERT_NE(RpGeometryIsCorrectlySorted(geometry, &sorted), nullptr);
            EXPECT_TRUE(sorted);
            for (RwInt32 v = 0; v < RpGeometryGetNumVertices(geometry); ++v)
            {
                const RwMatrixWeights& w = skin->vertexMaps.matrixWeights[v];
                ASSERT_NEAR(w.w0 + w.w1 + w.w2 + w.w3, 1.0f, 1e-4f) << v;
                for (int k = 0; k < 4; ++k)
                    ASSERT_LT((skin->vertexMaps.matrixIndices[v] >> (8 * k)) & 0xFF, 56u) << v;
            }
            const RwInt32 triangles = RpGeometryGetNumTriangles(geometry);
            const std::string name = record->m_File;
            const RwInt32 budget = name.find("LOW") != std::string::npos || name == "SHADOW.DFF" ||
                                           name == "LJM.DFF" || name == "LJF.DFF" || name == "BB.DFF" ||
                                           name == "BBSHADOW.DFF"
                                       ? 700
                                       : (name.find("MED") != std::string::npos ? 1400 : 3700);
            EXPECT_LE(triangles, budget);
            EXPECT_GE(triangles, budget / 3);
        }
    }
}

// Every animation reads; a body animation keys all 56 bones, a facial one
// the face's bones only (fewer than 34, so the game plays it on the face).
TEST_F(DataPeopleTest, AnimationsKeyTheBonesTheyMove)
{
    for (const FileCase& c : kFiles)
    {
        CCharFile file;
        ASSERT_TRUE(file.Open(c.m_File, true, false, false, nullptr));
        for (size_t i = 0; i < file.m_Sequences.size(); ++i)
        {
            CSequenceData& s = *file.m_Sequences[i];
            SCOPED_TRACE(std::string(c.m_File) + " " + s.m_Name);
            RpHAnimAnimation* animation = file.GetSequenceAnimation(static_cast<int32_t>(i));
            ASSERT_NE(animation, nullptr);
            const KeyedNodes nodes(animation);
            ASSERT_TRUE(nodes.Valid());
            if (s.m_Facial)
            {
                EXPECT_EQ(nodes.NodeCount(), rig::kFaceBoneCount);
                EXPECT_LT(nodes.NodeCount(), 34);
            }
            else
                EXPECT_EQ(nodes.NodeCount(), rig::kBoneCount);
            EXPECT_NEAR(animation->duration, s.m_Duration, 1e-4f);
            EXPECT_EQ(s.m_EndTime, s.m_Duration);
        }
    }
}

// The contact point of every stroke is where the racket head is at its
// contact time, and within reach of the body.
TEST_F(DataPeopleTest, ContactPointsLieOnTheRacketHead)
{
    CCharFile file;
    ASSERT_TRUE(file.Open("Newmoves.chr", true, false, false, nullptr));
    int strokes = 0;
    for (size_t i = 0; i < file.m_Sequences.size(); ++i)
    {
        CSequenceData& s = *file.m_Sequences[i];
        if (s.m_Kind != 2)
            continue;
        SCOPED_TRACE(s.m_Name);
        ++strokes;
        ASSERT_GT(s.m_Contact.m_Time, 0.0f);
        ASSERT_LE(s.m_Contact.m_Time, s.m_Duration);
        RpHAnimAnimation* animation = file.GetSequenceAnimation(static_cast<int32_t>(i));
        ASSERT_NE(animation, nullptr);
        const KeyedNodes nodes(animation);
        const std::vector<rig::Transform> pose = nodes.Pose(s.m_Contact.m_Time);
        const rig::Vec3 head = pose[rig::kRacketHead].m_Position;
        const rig::Vec3 contact{s.m_Contact.m_Position[0], s.m_Contact.m_Position[1],
                                s.m_Contact.m_Position[2]};
        EXPECT_LT(rig::Length(head - contact), 0.01);
        const double reach = rig::Length(contact - pose[rig::kHips].m_Position);
        EXPECT_GE(reach, 0.4);
        EXPECT_LE(reach, 2.2);
        // The game measures the racket from the hand bone toward the head
        // bone, 0.46 m out: the head bone sits there.
        EXPECT_NEAR(rig::Length(head - pose[rig::kHandR].m_Position), 0.46, 1e-3);
    }
    EXPECT_GT(strokes, 70);
}

// Every roster player wears figures of the players' file and finds its
// twelve textures at both detail levels.
TEST_F(DataPeopleTest, EveryPlayerNamesItsFiguresAndTextures)
{
    CPlayerProfile* roster = nullptr;
    float walk = 0, run = 0, top = 0;
    const int32_t count = LoadPlayersInf("SCRIPTS\\PLAYERS.INF", &roster, &walk, &run, &top);
    ASSERT_EQ(count, 32);
    CCharFile file;
    ASSERT_TRUE(file.Open("Newmoves.chr", true, false, false, nullptr));
    std::set<std::string> figures;
    for (int32_t p = 0; p < count; ++p)
    {
        const CPlayerProfile& player = roster[p];
        SCOPED_TRACE(player.m_Name);
        for (const char* model : {player.m_ModelLow, player.m_ModelMed, player.m_ModelHigh})
            EXPECT_GE(file.FindChar(model), 0) << model;
        figures.insert(player.m_ModelHigh);
        // Both dictionaries name the same textures, one folder each.
        for (const char* folder : {"TEXTURES\\PLOW\\", "TEXTURES\\PHIGH\\"})
        {
            RwTexDictionary* dictionary = RwTexDictionaryCreate();
            RwTexDictionarySetCurrent(dictionary);
            RwImageSetPath(folder);
            for (int32_t t = 0; t < CHARTEX_NUM_TEXTURES; ++t)
                EXPECT_NE(RwTextureRead(player.m_HighDictionary->m_TextureNames[t], nullptr), nullptr)
                    << folder << player.m_HighDictionary->m_TextureNames[t];
            RwTexDictionarySetCurrent(nullptr);
            RwTexDictionaryDestroy(dictionary);
        }
    }
    // The roster's looks use every figure.
    EXPECT_EQ(figures.size(), 4u);
    delete[] roster;
}

// The players' models name the texture parts the application's common
// dictionary holds, so that every material has a part a player's own
// textures replace; the officials' models find their own textures in the
// arena folders, where the court looks for them.
TEST_F(DataPeopleTest, EveryMaterialFindsItsTexture)
{
    RwTexDictionary* common = MakePartPlaceholders();
    ASSERT_NE(common, nullptr);
    RwTexDictionarySetCurrent(common);
    {
        CCharFile file;
        ASSERT_TRUE(file.Open("Newmoves.chr", true, false, false, nullptr));
        for (const auto& record : file.m_ClumpRecords)
        {
            if (rt::StrICmp(record->m_Name, "shadow") == 0)
                continue;
            SCOPED_TRACE(record->m_Name);
            ASSERT_NE(file.GetClump(record->m_Name), nullptr);
            ASSERT_GT(record->m_MaterialSlotCount, 0);
            for (int32_t m = 0; m < record->m_MaterialSlotCount; ++m)
                EXPECT_NE(record->m_MaterialSlots[m], 0u) << m;
            record->Release();
        }
    }
    RwTexDictionarySetCurrent(nullptr);
    RwTexDictionaryDestroy(common);
    for (const char* arena : {"ARENAS\\TESTCOURT", "ARENAS\\TESTCOURT.DBL"})
        for (const char* name : {"Umpire.chr", "LinesMen.chr", "BallBoy.chr"})
        {
            SCOPED_TRACE(std::string(arena) + " " + name);
            RwTexDictionary* dictionary = RwTexDictionaryCreate();
            RwTexDictionarySetCurrent(dictionary);
            CCharFile file;
            ASSERT_TRUE(file.Open(name, true, false, false, nullptr));
            file.SetTexturePath(arena);
            for (const auto& record : file.m_ClumpRecords)
            {
                SCOPED_TRACE(record->m_Name);
                RpClump* clump = file.GetClump(record->m_Name);
                ASSERT_NE(clump, nullptr);
                RpGeometry* geometry = RpAtomicGetGeometry(FirstAtomic(clump));
                // The shadow's silhouette is drawn white: one plain material.
                const bool silhouette = rt::StrICmp(record->m_Name, "shadow") == 0;
                if (silhouette)
                    EXPECT_EQ(RpGeometryGetNumMaterials(geometry), 1);
                for (RwInt32 m = 0; m < RpGeometryGetNumMaterials(geometry); ++m)
                    EXPECT_EQ(RpMaterialGetTexture(RpGeometryGetMaterial(geometry, m)) != nullptr,
                              !silhouette)
                        << m;
                record->Release();
            }
            file.Destroy();
            RwTexDictionarySetCurrent(nullptr);
            RwTexDictionaryDestroy(dictionary);
        }
}

TEST_F(DataPeopleTest, MatchModelsAndScriptsAreThere)
{
    CClumps clumps;
    for (const char* name :
         {"newrack1.dff", "shadrak.dff", "pind_1.dff", "pind_2.dff", "pind_3.dff", "pind_4.dff"})
    {
        RpClump* clump = clumps.LoadClump(name, 0, 0, 0, 1);
        EXPECT_NE(clump, nullptr) << name;
        clumps.DestroyClump(clump);
    }
    RwTexDictionary* dictionary = RwTexDictionaryCreate();
    RwTexDictionarySetCurrent(dictionary);
    RwImageSetPath("TEXTURES\\");
    EXPECT_NE(RwTextureRead("racstrng", nullptr), nullptr);
    RwTexDictionarySetCurrent(nullptr);
    RwTexDictionaryDestroy(dictionary);
    const std::vector<pak::PakEntry> entries = ListDataArchive(DataDir() / "DATAPC.PAK");
    EXPECT_TRUE(HasEntry(entries, "CHARS\\PLSEQ.INF"));
    EXPECT_TRUE(HasEntry(entries, "CHARS\\SHOTS.INF"));
}

} // namespace

namespace
{

// A running animation played at its own stride (as the game plays it when
// the figure moves at stride / duration metres a second): the feet do not
// slide while they are down. Each sole point (the ball of the foot and the
// heel) counts as down while it is within 3.5 cm of the ground, and must stay
// within 4 cm of where it came down.
struct Gait
{
    const char* m_File;
    const char* m_Name;
    double m_TravelX; // the way the figure travels, in its own frame
    double m_TravelZ;
};

const Gait kGaits[] = {
    {"Newmoves.chr", "run", 0, 1},
    {"Newmoves.chr", "runleft", 0, 1},
    {"Newmoves.chr", "runright", 0, 1},
    {"Newmoves.chr", "runback", 0, -1},
    {"Newmoves.chr", "346 - sidesteps left", 1, 0},
    {"Newmoves.chr", "345 - sidesteps right", -1, 0},
    {"BallBoy.chr", "bb - run", 0, 1},
};

TEST_F(DataPeopleTest, RunningFeetStayWhereTheyAreSetDown)
{
    std::vector<RwUInt32> flags(rig::kBoneCount);
    std::vector<RwInt32> ids(rig::kBoneCount);
    for (int i = 0; i < rig::kBoneCount; ++i)
    {
        flags[i] = static_cast<RwUInt32>(rig::NodeFlags(i));
        ids[i] = rig::kBones[i].m_Id;
    }
    RpHAnimHierarchy* hierarchy =
        RpHAnimHierarchyCreate(rig::kBoneCount, flags.data(), ids.data(), rpHANIMHIERARCHYLOCALSPACEMATRICES,
                               sizeof(RpHAnimStdKeyFrame));
    ASSERT_NE(hierarchy, nullptr);
    RpHAnimHierarchySetKeyFrameCallBacks(hierarchy, rpHANIMSTDKEYFRAMETYPEID);
    for (const Gait& gait : kGaits)
    {
        SCOPED_TRACE(gait.m_Name);
        CCharFile file;
        ASSERT_TRUE(file.Open(gait.m_File, true, false, false, nullptr));
        const int32_t index = file.FindSequence(gait.m_Name);
        ASSERT_GE(index, 0);
        const CSequenceData& s = *file.m_Sequences[index];
        ASSERT_TRUE(s.m_Moving);
        ASSERT_GT(s.m_Stride, 0.5f);
        RpHAnimAnimation* animation = file.GetSequenceAnimation(index);
        ASSERT_NE(animation, nullptr);
        ASSERT_NE(RpHAnimHierarchySetCurrentAnim(hierarchy, animation), nullptr);
        // Two plays, so a foot down across the loop is seen whole.
        const double step = 1.0 / 240.0;
        const int samples = static_cast<int>(2.0 * s.m_Duration / step);
        for (int node : {rig::kToeL, rig::kToeR, rig::kHeelL, rig::kHeelR})
        {
            bool down = false;
            rig::Vec3 where{};
            double worst = 0.0;
            for (int k = 0; k <= samples; ++k)
            {
                const double t = k * step;
                RpHAnimHierarchySetCurrentAnimTime(hierarchy,
                                                   static_cast<RwReal>(std::fmod(t, s.m_Duration)));
                RpHAnimHierarchyUpdateMatrices(hierarchy);
                const RwV3d& p = RpHAnimHierarchyGetMatrixArray(hierarchy)[node].pos;
                const double travelled = s.m_Stride * t / s.m_Duration;
                const rig::Vec3 world{p.x + gait.m_TravelX * travelled, p.y,
                                      p.z + gait.m_TravelZ * travelled};
                if (world.y < 0.035)
                {
                    if (!down)
                        where = world;
                    down = true;
                    worst = std::max(worst, std::hypot(world.x - where.x, world.z - where.z));
                }
                else
                    down = false;
            }
            EXPECT_LT(worst, 0.04) << rig::kBones[node].m_Name;
        }
    }
    RpHAnimHierarchyDestroy(hierarchy);
}

} // namespace
