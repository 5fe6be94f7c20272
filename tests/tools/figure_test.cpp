// The people tools' figure side: the shared skeleton, the skinned figure at
// its three detail levels, its clump as the kit writes and reads it, the
// looks table and the safe writing of outputs.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/kit/kit.h"
#include "platform/kit/rp_hanim.h"
#include "platform/kit/rp_skin.h"

#include "assets/chunk_stream.h"
#include "assets/clump_stream.h"
#include "support/temp_path.h"
#include "tools/figure/body_builder.h"
#include "tools/figure/figure_clump.h"
#include "tools/figure/output_file.h"
#include "tools/figure/player_look.h"
#include "tools/figure/portrait_painter.h"
#include "tools/figure/props.h"
#include "tools/figure/skeleton.h"
#include "tools/figure/tool_kit.h"

namespace
{

namespace fs = std::filesystem;
using figure::Build;
using figure::Detail;
using figure::FigureSpec;
using figure::HairStyle;
using figure::Mesh;
using figure::Outfit;
using figure::Part;

TEST(FigureSkeletonTest, TheSharedSkeletonCarriesTheGamesBones)
{
    std::set<int32_t> ids;
    for (int b = 0; b < rig::kBoneCount; ++b)
    {
        EXPECT_TRUE(ids.insert(rig::kBones[b].m_Id).second) << rig::kBones[b].m_Name;
        // Depth first: every parent comes before its children.
        EXPECT_LT(rig::kBones[b].m_Parent, b);
        EXPECT_EQ(rig::FindBone(rig::kBones[b].m_Name), b);
        EXPECT_EQ(rig::FindBoneById(rig::kBones[b].m_Id), b);
    }
    EXPECT_EQ(rig::kBoneCount, 56);
    for (int32_t id : {1000, 1001, 1004, 1005, 1024, 1040, 1045, 1058, 1061, 1078, 1095})
        EXPECT_GE(rig::FindBoneById(id), 0) << id;
    EXPECT_EQ(rig::kBones[0].m_Id, 1000);
    // The face: the head and every bone below it, together, fewer than 34.
    EXPECT_EQ(rig::kBones[rig::kFaceFirst].m_Id, 1001);
    for (int b = rig::kFaceFirst + 1; b <= rig::kFaceLast; ++b)
    {
        int up = b;
        while (up > rig::kFaceFirst && up >= 0)
            up = rig::kBones[up].m_Parent;
        EXPECT_EQ(up, rig::kFaceFirst) << rig::kBones[b].m_Name;
    }
    EXPECT_LT(rig::kFaceBoneCount, 34);
    // The racket's head is 0.46 m from the hand along the racket, whichever
    // the skeleton's size; the body bone's at axis is the heading, the
    // head's up axis looks forward.
    for (double scale : {1.0, 0.88})
    {
        std::array<rig::Transform, rig::kBoneCount> nodes;
        rig::PoseNodes(rig::RestPose(scale), &nodes);
        const int hand = rig::FindBoneById(1058), head = rig::FindBoneById(1061);
        EXPECT_NEAR(rig::Length(nodes[head].m_Position - nodes[hand].m_Position), 0.46 * scale, 1e-5);
        const rig::Vec3 at = rig::Rotate(nodes[rig::FindBoneById(1045)].m_Rotation, {0, 0, 1});
        EXPECT_NEAR(at.x, 1.0, 1e-9);
        const rig::Vec3 up = rig::Rotate(nodes[rig::FindBoneById(1001)].m_Rotation, {0, 1, 0});
        EXPECT_NEAR(up.z, 1.0, 1e-9);
    }
}

// The share of a part's triangles whose front faces away from the bone
// they follow: a part built inside out shows as a share near 0.
std::array<double, figure::kPartCount> OutwardShares(const Mesh& mesh)
{
    std::array<rig::Transform, rig::kBoneCount> nodes;
    rig::PoseNodes(rig::RestPose(), &nodes);
    // Each bone's segment: from its joint to the middle of its children's.
    std::array<rig::Vec3, rig::kBoneCount> ends;
    std::array<int, rig::kBoneCount> children{};
    for (int b = 0; b < rig::kBoneCount; ++b)
        ends[b] = {};
    for (int b = 1; b < rig::kBoneCount; ++b)
    {
        const int parent = rig::kBones[b].m_Parent;
        ends[parent] = ends[parent] + nodes[b].m_Position;
        ++children[parent];
    }
    for (int b = 0; b < rig::kBoneCount; ++b)
        ends[b] = children[b] ? ends[b] * (1.0 / children[b]) : nodes[b].m_Position;
    std::array<int, figure::kPartCount> out{}, all{};
    const auto& v = mesh.Vertices();
    for (const figure::Triangle& t : mesh.Triangles())
    {
        const rig::Vec3 a = v[t.m_A].m_Position, b = v[t.m_B].m_Position, c = v[t.m_C].m_Position;
        const rig::Vec3 normal = rig::Cross(c - a, b - a);
        const rig::Vec3 centre = (a + b + c) * (1.0 / 3.0);
        int bone = 0;
        double heaviest = -1.0;
        for (const figure::Influence& w : v[t.m_A].m_Weights)
            if (w.m_Weight > heaviest)
            {
                heaviest = w.m_Weight;
                bone = w.m_Bone;
            }
        const rig::Vec3 p = nodes[bone].m_Position, q = ends[bone];
        const rig::Vec3 pq = q - p;
        const double len2 = rig::Dot(pq, pq);
        const double s = len2 > 1e-12 ? std::clamp(rig::Dot(centre - p, pq) / len2, 0.0, 1.0) : 0.0;
        const rig::Vec3 away = centre - (p + pq * s);
        const int part = static_cast<int>(t.m_Part);
        ++all[part];
        if (rig::Dot(normal, away) > 0.0)
            ++out[part];
    }
    std::array<double, figure::kPartCount> shares{};
    for (int p = 0; p < figure::kPartCount; ++p)
        shares[p] = all[p] ? static_cast<double>(out[p]) / all[p] : 1.0;
    return shares;
}

// Every build, hair style and outfit at every level: the triangle budget
// of its level, at most four weights a vertex summing to one, and every
// part's faces turned outward.
TEST(FigureMeshTest, EveryFigureKeepsItsBudgetItsWeightsAndItsFacesOutward)
{
    struct Case
    {
        Build m_Build;
        HairStyle m_Hair;
        Outfit m_Outfit;
    };
    const Case cases[] = {{Build::kMale, HairStyle::kShort, Outfit::kPlayer},
                          {Build::kFemale, HairStyle::kPonytail, Outfit::kPlayer},
                          {Build::kMale, HairStyle::kLong, Outfit::kPoloShort},
                          {Build::kFemale, HairStyle::kBun, Outfit::kTrousers}};
    const struct
    {
        Detail m_Detail;
        int m_Low, m_High;
    } levels[] = {{Detail::kLow, 350, 700}, {Detail::kMedium, 800, 1400}, {Detail::kHigh, 2500, 3700}};
    for (const Case& c : cases)
    {
        int previous = 0;
        for (const auto& level : levels)
        {
            FigureSpec spec;
            spec.m_Build = c.m_Build;
            spec.m_Hair = c.m_Hair;
            spec.m_Outfit = c.m_Outfit;
            spec.m_Detail = level.m_Detail;
            const Mesh mesh = figure::BuildFigure(spec);
            SCOPED_TRACE(std::to_string(static_cast<int>(c.m_Hair)) + " level " +
                         std::to_string(static_cast<int>(level.m_Detail)));
            const int triangles = static_cast<int>(mesh.Triangles().size());
            EXPECT_GE(triangles, level.m_Low);
            EXPECT_LE(triangles, level.m_High);
            EXPECT_GT(triangles, previous);
            previous = triangles;
            EXPECT_LT(mesh.Vertices().size(), 65536u);
            for (const figure::Vertex& v : mesh.Vertices())
            {
                ASSERT_GE(v.m_Weights.size(), 1u);
                ASSERT_LE(v.m_Weights.size(), 4u);
                double sum = 0.0;
                for (const figure::Influence& w : v.m_Weights)
                {
                    ASSERT_GE(w.m_Bone, 0);
                    ASSERT_LT(w.m_Bone, rig::kBoneCount);
                    sum += w.m_Weight;
                }
                ASSERT_NEAR(sum, 1.0, 1e-9);
                ASSERT_NEAR(rig::Length(v.m_Normal), 1.0, 1e-6);
            }
            const auto shares = OutwardShares(mesh);
            // The mouth's pocket (TOOTH) is seen from inside, through the
            // lips; a ponytail or bun curls round its own bones.
            for (int p = 0; p < figure::kPartCount; ++p)
                if (static_cast<Part>(p) != Part::kTooth)
                    EXPECT_GT(shares[p], static_cast<Part>(p) == Part::kTuft ? 0.7 : 0.85)
                        << figure::PartName(static_cast<Part>(p));
        }
    }
}

class FigureClumpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(figure::StartToolKit(&error)) << error;
    }
    void TearDown() override { figure::StopToolKit(); }
};

RpGeometry* OnlyGeometry(RpClump* clump)
{
    RpGeometry* geometry = nullptr;
    RpClumpForAllAtomics(
        clump,
        [](RpAtomic* atomic, void* data) -> RpAtomic*
        {
            *static_cast<RpGeometry**>(data) = RpAtomicGetGeometry(atomic);
            return atomic;
        },
        &geometry);
    return geometry;
}

// The clump as the game reads it back: the hierarchy on its frame with the
// shared skeleton's IDs, one skinned atomic, a material a part textured by
// the part's name (with the officials' prefix before it), or one plain
// material for the shadow's silhouette.
TEST_F(FigureClumpTest, TheClumpReadsBackAsWritten)
{
    FigureSpec spec;
    spec.m_Detail = Detail::kLow;
    const Mesh mesh = figure::BuildFigure(spec);
    for (const char* prefix : {"", "UMP_", "none"})
    {
        SCOPED_TRACE(prefix);
        auto names = figure::PlayerTextureNames();
        for (std::string& name : names)
            name = std::strcmp(prefix, "none") == 0 ? "" : prefix + name;
        RpClump* made = figure::MakeFigureClump(mesh, 1.0, names);
        ASSERT_NE(made, nullptr);
        const std::string path = testsupport::UniqueTempPath("figure", ".dff");
        RwStream* out = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMWRITE, path.c_str());
        ASSERT_NE(out, nullptr);
        ASSERT_NE(RpClumpStreamWrite(made, out), nullptr);
        RwStreamClose(out, nullptr);
        RpClumpDestroy(made);

        // The textures the materials name, as the game keeps them current.
        RwTexDictionary* dictionary = RwTexDictionaryCreate();
        for (const std::string& name : names)
            if (!name.empty())
            {
                RwTexture* texture = RwTextureCreate(RwRasterCreate(4, 4, 32, rwRASTERTYPETEXTURE));
                RwTextureSetName(texture, name.c_str());
                RwTexDictionaryAddTexture(dictionary, texture);
            }
        RwTexDictionarySetCurrent(dictionary);
        RwStream* in = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMREAD, path.c_str());
        ASSERT_NE(in, nullptr);
        ASSERT_TRUE(RwStreamFindChunk(in, rwID_CLUMP, nullptr, nullptr));
        RpClump* clump = RpClumpStreamRead(in);
        RwStreamClose(in, nullptr);
        fs::remove(path);
        ASSERT_NE(clump, nullptr);
        RpHAnimHierarchy* hierarchy = RpHAnimFrameGetHierarchy(RpClumpGetFrame(clump));
        ASSERT_NE(hierarchy, nullptr);
        ASSERT_EQ(hierarchy->numNodes, rig::kBoneCount);
        for (int b = 0; b < rig::kBoneCount; ++b)
        {
            EXPECT_EQ(hierarchy->pNodeInfo[b].nodeID, rig::kBones[b].m_Id);
            EXPECT_EQ(hierarchy->pNodeInfo[b].flags, rig::NodeFlags(b));
        }
        RpGeometry* geometry = OnlyGeometry(clump);
        ASSERT_NE(geometry, nullptr);
        EXPECT_EQ(RpGeometryGetNumTriangles(geometry), static_cast<RwInt32>(mesh.Triangles().size()));
        ASSERT_NE(RpSkinGeometryGetSkin(geometry), nullptr);
        // Each material's vertices in a run of their own.
        RwBool sorted = 0;
        ASSERT_NE(RpGeometryIsCorrectlySorted(geometry, &sorted), nullptr);
        EXPECT_TRUE(sorted);
        if (std::strcmp(prefix, "none") == 0)
        {
            ASSERT_EQ(RpGeometryGetNumMaterials(geometry), 1);
            EXPECT_EQ(RpMaterialGetTexture(RpGeometryGetMaterial(geometry, 0)), nullptr);
        }
        else
        {
            EXPECT_LE(RpGeometryGetNumMaterials(geometry), figure::kPartCount);
            EXPECT_GE(RpGeometryGetNumMaterials(geometry), 10);
            std::set<std::string> parts;
            for (RwInt32 m = 0; m < RpGeometryGetNumMaterials(geometry); ++m)
            {
                const RwTexture* texture = RpMaterialGetTexture(RpGeometryGetMaterial(geometry, m));
                ASSERT_NE(texture, nullptr) << m;
                const std::string name = RwTextureGetName(texture);
                EXPECT_EQ(name.rfind(prefix, 0), 0u) << name;
                EXPECT_TRUE(parts.insert(name).second) << name;
            }
        }
        RpClumpDestroy(clump);
        RwTexDictionarySetCurrent(nullptr);
        RwTexDictionaryDestroy(dictionary);
    }
}

// The racket, its shadow and the markers: each material's vertices in a run
// of their own, as the model reader checks (the racket's frame and throat
// share corners between their two colours).
TEST_F(FigureClumpTest, ThePropsKeepEachMaterialsVerticesApart)
{
    for (RpClump* clump : {figure::MakeRacket(), figure::MakeRacketShadow(), figure::MakeMarker(1)})
    {
        ASSERT_NE(clump, nullptr);
        RpGeometry* geometry = OnlyGeometry(clump);
        ASSERT_NE(geometry, nullptr);
        RwBool sorted = 0;
        ASSERT_NE(RpGeometryIsCorrectlySorted(geometry, &sorted), nullptr);
        EXPECT_TRUE(sorted) << RpGeometryGetNumMaterials(geometry) << " materials";
        RpClumpDestroy(clump);
    }
}

TEST(FigureLooksTest, LooksReadWithTheirLineNumbersOnError)
{
    std::vector<figure::Look> looks;
    std::string error;
    ASSERT_TRUE(figure::ParseLooks("// a comment\n"
                                   "PLAYER01 female ponytail skin=C89070 shirt=FF0000 pattern=hoops beard=0\n"
                                   "UMP_ male short outfit=trousers band=none\n",
                                   &looks, &error))
        << error;
    ASSERT_EQ(looks.size(), 2u);
    EXPECT_EQ(looks[0].m_Name, "PLAYER01");
    EXPECT_EQ(looks[0].m_Build, Build::kFemale);
    EXPECT_EQ(looks[0].m_Hair, HairStyle::kPonytail);
    EXPECT_EQ(looks[0].m_Pattern, figure::Pattern::kHoops);
    EXPECT_EQ(looks[0].m_Shirt.r, 255);
    EXPECT_EQ(looks[0].m_Skin.g, 0x90);
    EXPECT_EQ(looks[1].m_Outfit, Outfit::kTrousers);
    EXPECT_EQ(looks[1].m_Band.a, 0);
    for (const char* bad :
         {"\nP male short shirt=GG0000\n", "\nP male short colour=FF0000\n", "\nP male\n", "\nP tall short\n",
          "\nP male curly\n", "\nP male short pattern=spots\n", "\nP male short beard=3\n"})
    {
        looks.clear();
        error.clear();
        EXPECT_FALSE(figure::ParseLooks(bad, &looks, &error)) << bad;
        EXPECT_NE(error.find("line 2"), std::string::npos) << bad << ": " << error;
    }
}

// A portrait sheet holds one cell per look, left to right and top to bottom:
// the ground shows at each cell's top corners, the skin on the cheek and
// the shirt at its bottom middle.
TEST(FigurePortraitTest, EachCellWearsItsLook)
{
    std::vector<figure::Look> looks;
    std::string error;
    ASSERT_TRUE(figure::ParseLooks("A male short skin=D9A882 shirt=C8202A\n"
                                   "B female bun skin=5A3A2A shirt=1E7A3C\n"
                                   "C male long skin=F1C8A8 shirt=F2D020\n",
                                   &looks, &error))
        << error;
    const std::vector<const figure::Look*> order = {&looks[0], &looks[1], &looks[2]};
    const datamake::Canvas sheet = figure::PaintPortraitSheet(order, 2, 64);
    ASSERT_EQ(sheet.Width(), 128);
    ASSERT_EQ(sheet.Height(), 128);
    for (size_t i = 0; i < order.size(); ++i)
    {
        const int x0 = static_cast<int>(i % 2) * 64, y0 = static_cast<int>(i / 2) * 64;
        const datamake::Rgba corner = sheet.Get(x0 + 1, y0 + 1), skin = sheet.Get(x0 + 25, y0 + 32);
        const datamake::Rgba shirt = sheet.Get(x0 + 12, y0 + 62);
        EXPECT_GT(corner.b, corner.r) << i;
        EXPECT_EQ(corner.a, 255) << i;
        EXPECT_EQ(skin.r, order[i]->m_Skin.r) << i;
        EXPECT_EQ(skin.g, order[i]->m_Skin.g) << i;
        EXPECT_EQ(shirt.r, order[i]->m_Shirt.r) << i;
        EXPECT_EQ(shirt.g, order[i]->m_Shirt.g) << i;
    }
}

// A failed write leaves neither a half-made file nor its temporary; a good
// one replaces the old file whole.
TEST(FigureOutputTest, FilesAreWrittenWholeOrNotAtAll)
{
    const fs::path folder = fs::path(testsupport::UniqueTempPath("figure_out", "")).string() + ".d";
    const fs::path path = folder / "SUB" / "A.DFF";
    std::string error;
    EXPECT_FALSE(figure::WriteFileSafely(
        path,
        [](const fs::path& temporary)
        {
            std::ofstream(temporary) << "half";
            return false;
        },
        &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(fs::exists(path));
    if (fs::exists(path.parent_path()))
        EXPECT_TRUE(fs::is_empty(path.parent_path()));
    ASSERT_TRUE(figure::WriteBytesSafely(path, {'o', 'l', 'd'}, &error)) << error;
    EXPECT_FALSE(figure::WriteFileSafely(
        path,
        [](const fs::path& temporary)
        {
            std::ofstream(temporary) << "new but broken";
            return false;
        },
        &error));
    std::ifstream old(path);
    std::string text;
    old >> text;
    EXPECT_EQ(text, "old");
    ASSERT_TRUE(figure::WriteBytesSafely(path, {'n', 'e', 'w'}, &error)) << error;
    std::ifstream fresh(path);
    fresh >> text;
    EXPECT_EQ(text, "new");
    EXPECT_EQ(std::distance(fs::directory_iterator(path.parent_path()), fs::directory_iterator()), 1);
    fs::remove_all(folder);
    fs::remove(folder.string().substr(0, folder.string().size() - 2));
}

} // namespace
