/*
 * Builds a small jointed figure from tables, writes its skinned model, animations, spline and
 * character file into a test folder, and opens the result for the tests. One bone table drives the
 * model's frames, hierarchy and skin as well as the animation keys, so they agree on bone order
 * and rest pose. SetUp makes the part textures and sets their dictionary current first, because
 * the model writer looks its materials up there; the assets, the character file and its opening
 * follow. Other helpers add simpler models, lights, a racket, texture sets and a camera. TearDown
 * destroys the open file before the textures.
 */
#include "tests/character/anim_char_fixture.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/rt/rt.h"

#include "core/allocator.h"
#include "app/tennis_app.h"
#include "assets/anim_stream.h"
#include "assets/char_tex_dictionary.h"
#include "assets/clump_helpers.h"
#include "assets/clump_stream.h"
#include "assets/spline_stream.h"
#include "camera/camera.h"
#include "court/court.h"
#include "match/game_state.h"
#include "match/replay.h"
#include "tools/chars/char_file_writer.h"

namespace chartest
{

// The columns are id, the parent's index in this table, offset from the parent's joint, box end
// relative to the own joint, half width and texture. Parents stand before their children and
// subtrees are unbroken, which the frame loop and the push and pop flags in WriteFigureModel
// depend on. A row's index is also its skin bone number and its place in a full-figure round of
// keys, so inserting a row means renumbering later parent references.
const std::array<CFigureBone, FIGURE_NUM_BONES> FIGURE_BONES = {{
    {1000, -1, {0.0f, 0.95f, 0.0f}, {0.0f, 0.12f, 0.0f}, 0.14f, "FSHORTS1"},     // pelvis
    {1045, 0, {0.0f, 0.12f, 0.0f}, {0.0f, 0.22f, 0.0f}, 0.13f, "FSHIRT1"},       // spine
    {1040, 1, {0.0f, 0.22f, 0.0f}, {0.0f, 0.2f, 0.0f}, 0.15f, "BSHIRT1"},        // chest
    {1024, 2, {0.0f, 0.22f, 0.0f}, {0.0f, 0.08f, 0.0f}, 0.05f, "FACE1"},         // neck
    {1001, 3, {0.0f, 0.08f, 0.0f}, {0.0f, 0.2f, 0.0f}, 0.1f, "FACE1"},           // head
    {1002, 4, {0.0f, 0.04f, 0.08f}, {0.0f, 0.03f, 0.03f}, 0.04f, "TOOTH1"},      // jaw
    {1003, 4, {0.0f, 0.2f, 0.0f}, {0.0f, 0.05f, 0.0f}, 0.11f, "HAIR1"},          // brow and hair
    {1090, 3, {0.0f, 0.0f, -0.04f}, {0.0f, 0.04f, 0.0f}, 0.07f, "BSHIRT1"},      // collar
    {1006, 2, {0.1f, 0.18f, 0.0f}, {0.08f, 0.0f, 0.0f}, 0.05f, "BSHIRT1"},       // left shoulder
    {1007, 8, {0.1f, 0.0f, 0.0f}, {0.0f, -0.28f, 0.0f}, 0.045f, "ARM1"},         // left upper arm
    {1008, 9, {0.0f, -0.28f, 0.0f}, {0.0f, -0.25f, 0.0f}, 0.04f, "ARM1"},        // left forearm
    {1004, 10, {0.0f, -0.25f, 0.0f}, {0.0f, -0.03f, 0.0f}, 0.035f, "HAND1"},     // left wrist
    {1005, 11, {0.0f, -0.03f, 0.0f}, {0.0f, -0.08f, 0.0f}, 0.04f, "HAND1"},      // left hand (the ball)
    {1009, 12, {0.0f, -0.08f, 0.0f}, {0.0f, -0.05f, 0.0f}, 0.03f, "HAND1"},      // left fingers
    {1010, 12, {0.03f, -0.02f, 0.02f}, {0.0f, -0.04f, 0.02f}, 0.015f, "HAND1"},  // left thumb
    {1050, 2, {-0.1f, 0.18f, 0.0f}, {-0.08f, 0.0f, 0.0f}, 0.05f, "BSHIRT1"},     // right shoulder
    {1051, 15, {-0.1f, 0.0f, 0.0f}, {0.0f, -0.28f, 0.0f}, 0.045f, "ARM1"},       // right upper arm
    {1052, 16, {0.0f, -0.28f, 0.0f}, {0.0f, -0.25f, 0.0f}, 0.04f, "ARM1"},       // right forearm
    {1058, 17, {0.0f, -0.25f, 0.0f}, {0.0f, -0.08f, 0.0f}, 0.04f, "HAND1"},      // right hand (the racket)
    {1059, 18, {0.0f, -0.08f, 0.0f}, {0.0f, -0.05f, 0.0f}, 0.03f, "HAND1"},      // right fingers
    {1060, 18, {-0.03f, -0.02f, 0.02f}, {0.0f, -0.04f, 0.02f}, 0.015f, "HAND1"}, // right thumb
    {1061, 18, {0.0f, 0.0f, 0.6f}, {0.0f, 0.0f, 0.02f}, 0.01f, "TUFT1"},         // racket head
    {1095, 1, {0.0f, 0.1f, -0.13f}, {0.0f, 0.1f, 0.0f}, 0.03f, "BSHIRT1"},       // back
    {1070, 0, {0.09f, -0.04f, 0.0f}, {0.0f, -0.42f, 0.0f}, 0.065f, "LEG1"},      // left hip
    {1071, 23, {0.0f, -0.42f, 0.0f}, {0.0f, -0.42f, 0.0f}, 0.05f, "LEG1"},       // left knee
    {1072, 24, {0.0f, -0.42f, 0.0f}, {0.0f, -0.06f, 0.04f}, 0.045f, "SHOE1"},    // left ankle
    {1073, 25, {0.0f, -0.05f, 0.08f}, {0.0f, -0.02f, 0.07f}, 0.045f, "SHOE1"},   // left toe
    {1074, 25, {0.0f, -0.05f, -0.03f}, {0.0f, -0.02f, -0.03f}, 0.04f, "SHOE1"},  // left heel
    {1075, 0, {-0.09f, -0.04f, 0.0f}, {0.0f, -0.42f, 0.0f}, 0.065f, "LEG1"},     // right hip
    {1078, 28, {0.0f, -0.42f, 0.0f}, {0.0f, -0.42f, 0.0f}, 0.05f, "LEG1"},       // right knee
    {1079, 29, {0.0f, -0.42f, 0.0f}, {0.0f, -0.06f, 0.04f}, 0.045f, "SHOE1"},    // right ankle
    {1080, 30, {0.0f, -0.05f, 0.08f}, {0.0f, -0.02f, 0.07f}, 0.045f, "SHOE1"},   // right toe
    {1081, 30, {0.0f, -0.05f, -0.03f}, {0.0f, -0.02f, -0.03f}, 0.04f, "SHOE1"},  // right heel
    {1046, 0, {0.0f, 0.0f, 0.1f}, {0.0f, 0.06f, 0.04f}, 0.04f, "BSHORTS1"},      // belt buckle
}};

namespace
{

constexpr float PI = 3.14159265f;
// Both ends of a sequence get a key, so one second gives 20 steps but 21 keys per bone.
constexpr float KEY_STEP = 0.05f; // seconds between keys

// The colours of the model's own part textures.
struct CPartColour
{
    const char* m_Name;
    RwUInt8 m_R, m_G, m_B;
};
// The names have to match the texture column of FIGURE_BONES; a part not found in the dictionary
// leaves its material untextured.
constexpr CPartColour MODEL_PARTS[] = {
    {"FSHIRT1", 230, 230, 230}, {"BSHIRT1", 200, 200, 200}, {"FSHORTS1", 40, 40, 60},
    {"BSHORTS1", 30, 30, 50},   {"ARM1", 225, 180, 140},    {"LEG1", 215, 170, 130},
    {"HAND1", 230, 185, 150},   {"SHOE1", 250, 250, 250},   {"FACE1", 235, 190, 155},
    {"HAIR1", 90, 60, 30},      {"TOOTH1", 120, 30, 30},    {"TUFT1", 255, 255, 0},
};

// How a swing runs over the sequence (u from 0 to 1): a full sine wave, a
// rise and fall, a ramp from -1 to 1.
enum class ESwing
{
    Wave,
    RiseFall,
    Ramp,
};

// One bone's rotation in one sequence: about `axis` by up to `degrees`.
struct CSwing
{
    EFigureSequence m_Sequence;
    // A bone id, compared with m_Id, not an index into FIGURE_BONES.
    int32_t m_Bone;
    RwV3d m_Axis;
    float m_Degrees;
    ESwing m_Shape;
};

constexpr RwV3d X_AXIS = {1.0f, 0.0f, 0.0f};
constexpr RwV3d Y_AXIS = {0.0f, 1.0f, 0.0f};
constexpr RwV3d Z_AXIS = {0.0f, 0.0f, 1.0f};

// A bone with no row for a sequence keeps its rest rotation. In the run, opposite signs on the
// same curve set the limbs against each other: at u = 0.25 the left hip is at 35 degrees and the
// right at -35, with the left arm at -30 and the right at 30.
constexpr CSwing SWINGS[] = {
    {SEQ_WAVE, 1007, Z_AXIS, 150.0f, ESwing::RiseFall},   {SEQ_WAVE, 1008, Z_AXIS, 40.0f, ESwing::RiseFall},
    {SEQ_RUN, 1070, X_AXIS, 35.0f, ESwing::Wave},         {SEQ_RUN, 1075, X_AXIS, -35.0f, ESwing::Wave},
    {SEQ_RUN, 1007, X_AXIS, -30.0f, ESwing::Wave},        {SEQ_RUN, 1051, X_AXIS, 30.0f, ESwing::Wave},
    {SEQ_WALK, 1070, X_AXIS, 20.0f, ESwing::Wave},        {SEQ_WALK, 1075, X_AXIS, -20.0f, ESwing::Wave},
    {SEQ_STROKE, 1051, Z_AXIS, -80.0f, ESwing::RiseFall}, {SEQ_STROKE, 1045, Y_AXIS, 40.0f, ESwing::Ramp},
    {SEQ_TURN, 1000, Y_AXIS, 45.0f, ESwing::Ramp},        {SEQ_TOSS, 1007, X_AXIS, -150.0f, ESwing::RiseFall},
    {SEQ_TOSS, 1051, X_AXIS, -60.0f, ESwing::RiseFall},   {SEQ_FACE, 1002, X_AXIS, 25.0f, ESwing::RiseFall},
};

struct CSequenceFile
{
    // Serves both as the record's name and, with .ANM added, as the animation's file name.
    const char* m_Name;
    const char* m_Description; // the fields after name, file and duration
};
// Indexed by EFigureSequence, so the order must follow that enum, as must
// FIGURE_SEQUENCE_DURATIONS. WALK's rootspline field goes with the WALK.SPL that WriteFigureAssets
// writes.
constexpr CSequenceFile SEQUENCE_FILES[FIGURE_NUM_SEQUENCES] = {
    {"WAVE", "events=0.25,0.5,0,0.75"},
    {"RUN", "loops=1 moving=1 stride=1.2 motion=0,0,1.2"},
    {"WALK", "loops=1 rootspline=1"},
    {"STROKE", "kind=2 contact=0.3,-0.5,1.0,0.6"},
    {"TURN", "kind=3"},
    {"TOSS", "window0=0.1,0.4,0,5,0"},
    {"FACE", "facial=1"},
};

// Gives the factor that scales a swing's degrees. Wave and RiseFall come back to about 0 at u = 1,
// so the last pose matches the first; Ramp does not: the pelvis in TURN goes from -45 degrees
// through 0 at u = 0.5 to 45.
float SwingAmount(ESwing shape, float u)
{
    switch (shape)
    {
    case ESwing::Wave:
        return std::sin(2.0f * PI * u);
    case ESwing::RiseFall:
        return std::sin(PI * u);
    case ESwing::Ramp:
        return 2.0f * u - 1.0f;
    }
    return 0.0f;
}

RtQuat BoneRotation(EFigureSequence sequence, int32_t bone, float u)
{
    // The identity rotation, which is also the result for a bone without a matching swing.
    RtQuat q = {{0.0f, 0.0f, 0.0f}, 1.0f};
    for (const CSwing& swing : SWINGS)
    {
        // Matching rows are combined in table order; the present table has at most one per
        // sequence and bone.
        if (swing.m_Sequence == sequence && swing.m_Bone == bone)
            RtQuatRotate(&q, &swing.m_Axis, swing.m_Degrees * SwingAmount(swing.m_Shape, u),
                         rwCOMBINEPOSTCONCAT);
    }
    return q;
}

// The sequence's animation of the bones first..first + count - 1.
RpHAnimAnimation* MakeAnimation(EFigureSequence sequence, int32_t first, int32_t count)
{
    const float duration = FIGURE_SEQUENCE_DURATIONS[sequence];
    // Rounding to nearest keeps a quotient that lands just below a whole number from losing a
    // round, and the one added is the key at time 0. The duration must come to at least one step,
    // since rounds - 1 is the divisor for u below.
    const int32_t rounds = static_cast<int32_t>(std::lround(duration / KEY_STEP)) + 1;
    RpHAnimAnimation* animation =
        RpHAnimAnimationCreate(rpHANIMSTDKEYFRAMETYPEID, rounds * count, 0, duration);
    if (!animation)
        return nullptr;
    auto* keys = static_cast<RpHAnimStdKeyFrame*>(animation->pFrames);
    for (int32_t r = 0; r < rounds; ++r)
    {
        // Dividing by the number of steps makes u exactly 1 in the last round, so the last key
        // falls on the duration even when that is no multiple of KEY_STEP.
        const float u = static_cast<float>(r) / static_cast<float>(rounds - 1);
        for (int32_t n = 0; n < count; ++n)
        {
            const CFigureBone& bone = FIGURE_BONES[static_cast<size_t>(first + n)];
            // Keys are stored round by round, with the animated bones at one time before those at
            // the next. With 34 bones, bone 5 of round 2 is key 2 * 34 + 5 = 73.
            RpHAnimStdKeyFrame& key = keys[r * count + n];
            // Links to the same bone's key one round earlier, as an index: key 73 above gets 39.
            // The first round has no predecessor and gets -1.
            key.prevFrame = r == 0 ? -1 : (r - 1) * count + n;
            key.time = u * duration;
            key.q = BoneRotation(sequence, bone.m_Id, u);
            // The translation is the same in all keys, so the bone lengths hold and the motion
            // comes from rotation alone.
            key.t = bone.m_Offset;
        }
    }
    return animation;
}

// A model of one atomic made of boxes (24 vertices and 12 triangles each),
// every face shaded by its direction, one material per texture name, and
// the skin arrays filled alongside: a box's vertices all on one bone.
class CBoxModel
{
public:
    // Fixes the sizes of the geometry and the skin arrays, so Box has to be called exactly `boxes`
    // times before Finish. RpGeometryCreate hands the geometry over locked for filling, and Finish
    // unlocks it.
    explicit CBoxModel(int32_t boxes)
        : m_Geometry(RpGeometryCreate(boxes * 24, boxes * 12,
                                      rpGEOMETRYPOSITIONS | rpGEOMETRYTEXTURED | rpGEOMETRYPRELIT)),
          m_Weights(static_cast<size_t>(boxes) * 24), m_Indices(static_cast<size_t>(boxes) * 24)
    {
    }

    // An axis-aligned box from `low` to `high` in the material of `texture`.
    void Box(const RwV3d& low, const RwV3d& high, const char* texture, RwUInt32 bone)
    {
        // Each face: its corners counter-clockwise seen from outside, and its shade.
        struct CFace
        {
            int32_t m_Corners[4]; // bits: 1 x high, 2 y high, 4 z high
            RwUInt8 m_Shade;
        };
        // Corner 5 is 1 + 4: high x, low y, high z. The front face 4, 5, 7, 6 thus runs lower
        // left, lower right, upper right, upper left as seen from +z.
        static constexpr CFace FACES[6] = {
            {{4, 5, 7, 6}, 255}, // +z, the front
            {{1, 0, 2, 3}, 150}, // -z
            {{5, 1, 3, 7}, 200}, // +x
            {{0, 4, 6, 2}, 200}, // -x
            {{6, 7, 3, 2}, 235}, // +y
            {{0, 1, 5, 4}, 120}, // -y
        };
        RwV3d* positions = RpGeometryGetMorphTarget(m_Geometry, 0)->verts;
        RwTexCoords* texCoords = RpGeometryGetVertexTexCoords(m_Geometry, 1);
        RwRGBA* colours = RpGeometryGetPreLightColors(m_Geometry);
        RpTriangle* triangles = RpGeometryGetTriangles(m_Geometry);
        // This only reserves a number for the triangles to store; the material itself is made in
        // Finish.
        const RwUInt16 material = MaterialSlot(texture);
        for (const CFace& face : FACES)
        {
            // Faces share no vertices, because the shade and texture coordinates differ between
            // faces that meet at a corner. That is why 8 corners take 24 vertices.
            const int32_t base = m_Vertices;
            for (int32_t c = 0; c < 4; ++c)
            {
                const int32_t corner = face.m_Corners[c];
                positions[m_Vertices] = {(corner & 1) ? high.x : low.x, (corner & 2) ? high.y : low.y,
                                         (corner & 4) ? high.z : low.z};
                // The corners in face order get (0,0), (1,0), (1,1) and (0,1), so the whole
                // texture covers each face once.
                texCoords[m_Vertices] = {(c == 1 || c == 2) ? 1.0f : 0.0f, c >= 2 ? 1.0f : 0.0f};
                colours[m_Vertices] = {face.m_Shade, face.m_Shade, face.m_Shade, 255};
                // The full weight lies on the first bone slot; the other three have weight 0 and
                // play no part.
                m_Weights[static_cast<size_t>(m_Vertices)] = {1.0f, 0.0f, 0.0f, 0.0f};
                m_Indices[static_cast<size_t>(m_Vertices)] = bone;
                ++m_Vertices;
            }
            // Triangle indices have 16 bits, which limits a model to 2730 boxes (65520 vertices).
            const auto v = [base](int32_t i) { return static_cast<RwUInt16>(base + i); };
            // The face is split along the diagonal from corner 0 to corner 2, and both halves keep
            // its counter-clockwise order. The first face gives 0, 1, 2 and 0, 2, 3.
            triangles[m_Triangles++] = {{v(0), v(1), v(2)}, material};
            triangles[m_Triangles++] = {{v(0), v(2), v(3)}, material};
        }
    }

    // The clump of the one atomic on `root`: materials textured from the
    // dictionary, the bounding sphere set; skinned when the bones' inverse
    // bind matrices are given.
    RpClump* Finish(RwTexDictionary* dictionary, RwFrame* root, const std::vector<RwMatrix>& inverseBinds)
    {
        // Materials are appended in slot order, so the numbers already stored in the triangles
        // select the right ones.
        for (const std::string& name : m_Names)
        {
            RpMaterial* material = RpMaterialCreate();
            if (RwTexture* texture = RwTexDictionaryFindNamedTexture(dictionary, name.c_str()))
                RpMaterialSetTexture(material, texture);
            _rpMaterialListAppendMaterial(&m_Geometry->matList, material);
            // The list holds its own reference, so this gives up only the one from creation.
            RpMaterialDestroy(material);
        }
        // Without matrices the model stays unskinned, and the bone numbers given to Box go unused.
        if (!inverseBinds.empty())
            RpSkinGeometrySetSkin(
                m_Geometry, SkinCreateSkinData(m_Vertices, static_cast<RwInt32>(inverseBinds.size()),
                                               m_Weights.data(), m_Indices.data(), inverseBinds.data()));
        RpMorphTarget* target = RpGeometryGetMorphTarget(m_Geometry, 0);
        RwSphere sphere;
        // The sphere is computed from the vertex positions, so the boxes must be in place by now.
        RpMorphTargetCalcBoundingSphere(target, &sphere);
        RpMorphTargetSetBoundingSphere(target, &sphere);
        // Ends the edit that began with creation. Unlocking sorts the triangles into meshes by
        // material, so it has to follow both the triangles and the material list.
        RpGeometryUnlock(m_Geometry);
        RpClump* clump = RpClumpCreate();
        RpClumpSetFrame(clump, root);
        RpAtomic* atomic = RpAtomicCreate();
        RpAtomicSetGeometry(atomic, m_Geometry, 0);
        // The atomic now keeps the geometry alive through its own reference. The model object is
        // spent after this and cannot take more boxes.
        RpGeometryDestroy(m_Geometry);
        m_Geometry = nullptr;
        RpAtomicSetFrame(atomic, root);
        RpClumpAddAtomic(clump, atomic);
        return clump;
    }

private:
    // The slot of a texture's material, added when new.
    RwUInt16 MaterialSlot(const char* texture)
    {
        for (size_t i = 0; i < m_Names.size(); ++i)
        {
            if (m_Names[i] == texture)
                return static_cast<RwUInt16>(i);
        }
        // Slots are handed out in order of first use: for the figure, FSHORTS1 gets 0, FSHIRT1
        // gets 1 and BSHIRT1 gets 2.
        m_Names.emplace_back(texture);
        return static_cast<RwUInt16>(m_Names.size() - 1);
    }

    RpGeometry* m_Geometry;
    std::vector<RwMatrixWeights> m_Weights;
    std::vector<RwUInt32> m_Indices;
    std::vector<std::string> m_Names;
    int32_t m_Vertices = 0;
    int32_t m_Triangles = 0;
};

bool WriteClump(RpClump* clump, const std::filesystem::path& path)
{
    RwStream* stream = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMWRITE, path.string().c_str());
    if (!stream)
        return false;
    const bool written = RpClumpStreamWrite(clump, stream) != nullptr;
    // The stream is closed after a failed write too, before the result is returned.
    RwStreamClose(stream, nullptr);
    return written;
}

// The figure's model: a box on each of the first `boxes` bones, all bones
// in the skin.
void WriteFigureModel(const std::filesystem::path& path, RwTexDictionary* dictionary,
                      int32_t boxes = FIGURE_NUM_BONES)
{
    // An extra frame above the pelvis, which carries the hierarchy and becomes the frame of both
    // clump and atomic.
    RwFrame* root = RwFrameCreate();
    RwFrame* frames[FIGURE_NUM_BONES];
    RwUInt32 nodeFlags[FIGURE_NUM_BONES];
    RwInt32 nodeIds[FIGURE_NUM_BONES];
    for (int32_t i = 0; i < FIGURE_NUM_BONES; ++i)
    {
        const CFigureBone& bone = FIGURE_BONES[static_cast<size_t>(i)];
        frames[i] = RwFrameCreate();
        RwFrameTranslate(frames[i], &bone.m_Offset, rwCOMBINEREPLACE);
        RpHAnimFrameSetID(frames[i], bone.m_Id);
        // The parent's frame must already exist here, which the parent-first order of the table
        // ensures.
        RwFrameAddChild(bone.m_Parent < 0 ? root : frames[bone.m_Parent], frames[i]);
        nodeIds[i] = bone.m_Id;
        // A leaf pops back to the matrix saved last; a bone with a later
        // sibling saves its parent's.
        bool leaf = true;
        bool laterSibling = false;
        for (int32_t j = i + 1; j < FIGURE_NUM_BONES; ++j)
        {
            // Both tests look only at later rows, which is enough as children and later siblings
            // follow a bone. The jaw has no children but the brow comes after it under the head,
            // so it gets both flags; the brow, as the last child, gets only the pop.
            leaf = leaf && FIGURE_BONES[static_cast<size_t>(j)].m_Parent != i;
            laterSibling = laterSibling || FIGURE_BONES[static_cast<size_t>(j)].m_Parent == bone.m_Parent;
        }
        nodeFlags[i] = (leaf ? RwUInt32{rpHANIMPOPPARENTMATRIX} : 0u) |
                       (laterSibling ? RwUInt32{rpHANIMPUSHPARENTMATRIX} : 0u);
    }
    // The node ids equal the ids set on the frames, which is how hierarchy nodes and frames are
    // matched.
    RpHAnimHierarchy* hierarchy =
        RpHAnimHierarchyCreate(FIGURE_NUM_BONES, nodeFlags, nodeIds, 0, sizeof(RpHAnimStdKeyFrame));
    hierarchy->parentFrame = root;
    RpHAnimFrameSetHierarchy(root, hierarchy);

    CBoxModel model(boxes);
    std::vector<RwMatrix> inverseBinds(FIGURE_NUM_BONES);
    for (int32_t i = 0; i < FIGURE_NUM_BONES; ++i)
    {
        const CFigureBone& bone = FIGURE_BONES[static_cast<size_t>(i)];
        const RwV3d joint = FigureRestJoint(bone.m_Id);
        RwMatrixSetIdentity(&inverseBinds[static_cast<size_t>(i)]);
        // No bone is rotated at rest, so the inverse of its bind matrix is just a move by minus
        // its joint: (0, -0.95, 0) for the pelvis.
        const RwV3d back = {-joint.x, -joint.y, -joint.z};
        RwMatrixTranslate(&inverseBinds[static_cast<size_t>(i)], &back, rwCOMBINEREPLACE);
        // Placed after the matrix on purpose: a bone without a box still needs its inverse bind,
        // as the skin covers the full hierarchy. `boxes` may not exceed FIGURE_NUM_BONES, or the
        // geometry would be larger than what gets filled.
        if (i >= boxes)
            continue;
        const RwV3d end = {joint.x + bone.m_End.x, joint.y + bone.m_End.y, joint.z + bone.m_End.z};
        const float w = bone.m_HalfWidth;
        // The box spans joint to end, widened by the half width in x and z but by a quarter of it
        // in y. The pelvis, from y 0.95 to 1.07 with half width 0.14, reaches from 0.915 to 1.105
        // in y and from -0.14 to 0.14 in x and z.
        const RwV3d low = {std::min(joint.x, end.x) - w, std::min(joint.y, end.y) - w * 0.25f,
                           std::min(joint.z, end.z) - w};
        const RwV3d high = {std::max(joint.x, end.x) + w, std::max(joint.y, end.y) + w * 0.25f,
                            std::max(joint.z, end.z) + w};
        model.Box(low, high, bone.m_Texture, static_cast<RwUInt32>(i));
    }
    RpClump* clump = model.Finish(dictionary, root, inverseBinds);
    EXPECT_TRUE(WriteClump(clump, path)) << path;
    // The clump was needed only for writing; destroying it also frees the frame hierarchy under
    // root.
    RpClumpDestroy(clump);
}

} // namespace

// Returns -1 for an unknown id, the same value that marks the pelvis as having no parent, so walks
// up the tree can stop on either.
int32_t FigureBoneIndex(int32_t id)
{
    for (int32_t i = 0; i < FIGURE_NUM_BONES; ++i)
    {
        if (FIGURE_BONES[static_cast<size_t>(i)].m_Id == id)
            return i;
    }
    return -1;
}

// Adds the offsets from the bone up to the pelvis, which gives the joint's place because nothing
// is rotated at rest. The head (1001) gets y = 0.08 + 0.22 + 0.22 + 0.12 + 0.95 = 1.59. An unknown
// id gives the origin.
RwV3d FigureRestJoint(int32_t id)
{
    RwV3d joint = {};
    for (int32_t i = FigureBoneIndex(id); i >= 0; i = FIGURE_BONES[static_cast<size_t>(i)].m_Parent)
    {
        const RwV3d& offset = FIGURE_BONES[static_cast<size_t>(i)].m_Offset;
        joint = {joint.x + offset.x, joint.y + offset.y, joint.z + offset.z};
    }
    return joint;
}

// Makes an opaque 2 by 2 texture of one colour. A null dictionary is allowed; the returned texture
// then belongs to no dictionary.
RwTexture* MakeSolidTexture(const char* name, RwUInt8 r, RwUInt8 g, RwUInt8 b, RwTexDictionary* dictionary)
{
    RwRaster* raster = RwRasterCreate(2, 2, 32, rwRASTERTYPETEXTURE | rwRASTERFORMAT8888);
    RwUInt8* pixels = RwRasterLock(raster, 0, rwRASTERLOCKWRITE);
    for (int32_t y = 0; y < 2; ++y)
    {
        // Rows are found by the raster's stride, which may be wider than the 8 bytes of two
        // pixels.
        RwUInt8* row = pixels + y * RwRasterGetStride(raster);
        for (int32_t x = 0; x < 2; ++x)
        {
            // Pixels are stored blue first, so r and b trade places with respect to the parameter
            // order.
            row[4 * x + 0] = b;
            row[4 * x + 1] = g;
            row[4 * x + 2] = r;
            row[4 * x + 3] = 255;
        }
    }
    RwRasterUnlock(raster);
    RwTexture* texture = RwTextureCreate(raster);
    RwTextureSetName(texture, name);
    RwTextureSetFilterMode(texture, rwFILTERNEAREST);
    if (dictionary)
        RwTexDictionaryAddTexture(dictionary, texture);
    return texture;
}

// The caller owns the dictionary; it is not made current here, which CFigureTest::SetUp does
// itself.
RwTexDictionary* MakeFigureModelTextures()
{
    RwTexDictionary* dictionary = RwTexDictionaryCreate();
    for (const CPartColour& part : MODEL_PARTS)
        MakeSolidTexture(part.m_Name, part.m_R, part.m_G, part.m_B, dictionary);
    return dictionary;
}

// Needs the current texture dictionary to hold the model textures. It also creates the CHARS
// folder that WriteLowFigureModel and WritePatchworkModel write into, so it has to run before
// them.
void WriteFigureAssets(const std::filesystem::path& folder)
{
    const std::filesystem::path chars = folder / "CHARS";
    std::filesystem::create_directories(chars);
    WriteFigureModel(chars / "FIGURE.DFF", RwTexDictionaryGetCurrent());
    // Index 4. The facial animation takes three rows from here, so jaw and brow must stay directly
    // after the head in FIGURE_BONES.
    const int32_t head = FigureBoneIndex(1001);
    for (int32_t s = 0; s < FIGURE_NUM_SEQUENCES; ++s)
    {
        const auto sequence = static_cast<EFigureSequence>(s);
        // The facial animation moves the head and the two face bones below it.
        RpHAnimAnimation* animation = sequence == SEQ_FACE ? MakeAnimation(sequence, head, 3)
                                                           : MakeAnimation(sequence, 0, FIGURE_NUM_BONES);
        const std::string path = (chars / (std::string(SEQUENCE_FILES[s].m_Name) + ".ANM")).string();
        EXPECT_TRUE(RpHAnimAnimationWrite(animation, path.c_str())) << path;
        RpHAnimAnimationDestroy(animation);
    }
    // Four evenly spaced control points on the z axis, at 0, a third, two thirds and the whole of
    // FIGURE_SPLINE_LENGTH.
    RwV3d points[4];
    for (int32_t i = 0; i < 4; ++i)
        points[i] = {0.0f, 0.0f, FIGURE_SPLINE_LENGTH * static_cast<float>(i) / 3.0f};
    RpSpline* spline = RpSplineCreate(4, rpSPLINETYPEOPENLOOPBSPLINE, points);
    EXPECT_TRUE(RpSplineWrite(spline, (chars / "WALK.SPL").string().c_str()));
    RpSplineDestroy(spline);
}

// Boxes go to the first `boxes` rows of the bone table, while hierarchy and skin keep all bones,
// so the result still fits the figure's animations.
void WriteLowFigureModel(const std::filesystem::path& folder, const char* file, int32_t boxes)
{
    WriteFigureModel(folder / "CHARS" / file, RwTexDictionaryGetCurrent(), boxes);
}

void WritePatchworkModel(const std::filesystem::path& folder, const char* file, int32_t materials,
                         RwTexDictionary* dictionary)
{
    CBoxModel model(materials);
    // Each box brings a texture name of its own, so the model ends up with exactly `materials`
    // materials.
    for (int32_t i = 0; i < materials; ++i)
    {
        char name[32];
        rt::FormatBounded(name, sizeof name, "FSHIRT%d", i);
        // A texture already in the dictionary is kept, such as FSHIRT1 from the figure's own set;
        // this also avoids duplicates when the function is called again.
        if (!RwTexDictionaryFindNamedTexture(dictionary, name))
            MakeSolidTexture(name, 255, 255, 255, dictionary);
        // Boxes 0.05 wide at steps of 0.1 leave gaps of 0.05 between them.
        const float x = static_cast<float>(i) * 0.1f;
        model.Box({x, 0.0f, 0.0f}, {x + 0.05f, 0.05f, 0.05f}, name, 0);
    }
    RpClump* clump = model.Finish(dictionary, RwFrameCreate(), {});
    EXPECT_TRUE(WriteClump(clump, folder / "CHARS" / file));
    RpClumpDestroy(clump);
}

// Describes the figure as text and lets the parser add the records to `file`. The two characters
// share one clump record.
bool AddFigureRecords(CCharFile* file)
{
    std::string text = "CLUMP FIGURE FIGURE.DFF\n"
                       "CHARACTER FIGURE FIGURE\n"
                       "CHARACTER SECOND FIGURE\n";
    for (int32_t s = 0; s < FIGURE_NUM_SEQUENCES; ++s)
    {
        char line[256];
        // Durations are written with two decimals, so FIGURE_SEQUENCE_DURATIONS should need no
        // more, or the record and its animation would differ in length.
        rt::FormatBounded(line, sizeof line, "SEQUENCE %s %s.ANM %.2f %s\n", SEQUENCE_FILES[s].m_Name,
                          SEQUENCE_FILES[s].m_Name, static_cast<double>(FIGURE_SEQUENCE_DURATIONS[s]),
                          SEQUENCE_FILES[s].m_Description);
        text += line;
    }
    std::string error;
    const bool parsed = chars::ParseCharDescription(text, file, &error);
    EXPECT_TRUE(parsed) << error;
    return parsed;
}

// Adds records under given names while reusing the figure's animations; several may refer to the
// same one through m_Figure.
bool AddOfficialRecords(CCharFile* file, const std::vector<COfficialSequence>& sequences,
                        const char* shadowModel)
{
    std::string text = "CLUMP FIGURE FIGURE.DFF\n"
                       "CHARACTER FIGURE FIGURE\n"
                       "CHARACTER SECOND FIGURE\n";
    if (shadowModel)
        text += std::string("CLUMP SHADOW ") + shadowModel + "\nCHARACTER shadow SHADOW\n";
    // Placeholder names without blanks, for the description's words.
    for (size_t i = 0; i < sequences.size(); ++i)
    {
        const int32_t s = sequences[i].m_Figure;
        char line[256];
        rt::FormatBounded(line, sizeof line, "SEQUENCE S%zu %s.ANM %.2f %s\n", i, SEQUENCE_FILES[s].m_Name,
                          static_cast<double>(FIGURE_SEQUENCE_DURATIONS[s]), SEQUENCE_FILES[s].m_Description);
        text += line;
    }
    // The file may already hold sequences, so the new ones are counted from here: with 7 present,
    // S2 is record 9.
    const size_t first = file->m_Sequences.size();
    std::string error;
    const bool parsed = chars::ParseCharDescription(text, file, &error);
    EXPECT_TRUE(parsed) << error;
    // Puts the real names in place of the placeholders, relying on the records having been added
    // in text order. After a failed parse nothing is renamed, as the records may not exist.
    for (size_t i = 0; parsed && i < sequences.size(); ++i)
    {
        CSequenceData& record = *file->m_Sequences[first + i];
        rt::CopyBounded(record.m_Name, sizeof record.m_Name, sequences[i].m_Name);
    }
    return parsed;
}

RpLight* AddCourtLight(RwInt32 type, RwRGBAReal colour, RwV3d direction)
{
    RpLight* light = RpLightCreate(type);
    RwFrame* frame = RwFrameCreate();
    RpLightSetColor(light, &colour);
    // From rpLIGHTPOINT upwards `direction` is used as the light's place, looking back towards the
    // origin; for lower types the light stays at the origin and looks along it.
    if (type >= rpLIGHTPOINT)
        FrameLookAlong(frame, direction, {-direction.x, -direction.y, -direction.z});
    else
        FrameLookAlong(frame, {0.0f, 0.0f, 0.0f}, direction);
    RpLightSetFrame(light, frame);
    EXPECT_LT(gc_Court.m_NumLights, COURT_MAX_LIGHTS);
    gc_Court.m_Lights[gc_Court.m_NumLights++] = light;
    return light;
}

// An empty string reports a failed write; SetUp stops on it.
std::string WriteCharFile(const CCharFile& file, const std::filesystem::path& folder, const char* name)
{
    const std::string path = (folder / name).string();
    return file.Write(path.c_str()) ? path : std::string();
}

// The racket runs along +z from the grip at 0 to 0.68, the head's box starting at 0.4 where the
// handle ends. It is unskinned, so the bone number 0 has no effect.
RpClump* MakeRacketClump()
{
    CBoxModel model(2);
    model.Box({-0.015f, -0.015f, 0.0f}, {0.015f, 0.015f, 0.4f}, "RACKETGRIP", 0); // the handle
    model.Box({-0.12f, -0.012f, 0.4f}, {0.12f, 0.012f, 0.68f}, "RACKETHEAD", 0);  // the head
    RwTexDictionary* own = RwTexDictionaryCreate();
    MakeSolidTexture("RACKETGRIP", 40, 40, 40, own);
    MakeSolidTexture("RACKETHEAD", 255, 220, 0, own);
    RpClump* clump = model.Finish(own, RwFrameCreate(), {});
    // The materials hold references to the two textures, so these outlive the dictionary.
    RwTexDictionaryDestroy(own);
    return clump;
}

void FillTextureSet(CCharTexDictionary* set, const char* prefix, RwRGBA shirt)
{
    // Read by CHARTEX index, so the order must follow those constants. The zeros of the two shirts
    // are placeholders, replaced by `shirt` below.
    static constexpr CPartColour PARTS[CHARTEX_NUM_TEXTURES] = {
        {"FSHIRT", 0, 0, 0},        {"BSHIRT", 0, 0, 0},      {"FSHORTS", 250, 250, 250},
        {"BSHORTS", 240, 240, 240}, {"ARM", 200, 150, 110},   {"LEG", 190, 140, 100},
        {"HAND", 205, 155, 120},    {"SHOE", 60, 60, 200},    {"FACE", 210, 160, 125},
        {"HAIR", 30, 20, 10},       {"TEETH", 250, 250, 250}, {"TUFT", 255, 255, 0},
    };
    // Comes first, since the loop adds its textures to the set's m_Dictionary.
    set->Create();
    for (int32_t i = 0; i < CHARTEX_NUM_TEXTURES; ++i)
    {
        const bool isShirt = i == CHARTEX_FSHIRT || i == CHARTEX_BSHIRT;
        char name[CHARTEX_NAME_SIZE];
        rt::FormatBounded(name, sizeof name, "%s%s", prefix, PARTS[i].m_Name);
        // The set's name entry and the texture are both made from one buffer, which keeps them the
        // same for lookups by name.
        rt::CopyBounded(set->m_TextureNames[i], sizeof set->m_TextureNames[i], name);
        MakeSolidTexture(name, isShirt ? shirt.red : PARTS[i].m_R, isShirt ? shirt.green : PARTS[i].m_G,
                         isShirt ? shirt.blue : PARTS[i].m_B, set->m_Dictionary);
    }
}

void CFigureCamera::Create()
{
    m_Colour = RwRasterCreate(640, 448, 0, rwRASTERTYPECAMERA);
    m_Depth = RwRasterCreate(640, 448, 0, rwRASTERTYPEZBUFFER);
    gc_Camera.Create(m_Colour, m_Depth, 0);
    RwCamera* camera = gc_Camera.GetCurrentCamera();
    ASSERT_NE(camera, nullptr);
    // The window's ratio, 0.5 to 0.35, equals 640 to 448, so pixels are square. At distance 4 the
    // view reaches 2 to either side and 1.4 up and down, which at eye height 1 covers y from -0.4
    // to 2.4.
    const RwV2d window = {0.5f, 0.35f};
    RwCameraSetViewWindow(camera, &window);
    RwCameraSetNearClipPlane(camera, 0.1f);
    RwCameraSetFarClipPlane(camera, 100.0f);
    RwFrame* frame = RwCameraGetFrame(camera);
    const RwV3d up = {0.0f, 1.0f, 0.0f};
    const RwV3d eye = {0.0f, 1.0f, 4.0f};
    // The half turn makes the camera look along -z at the figure. It replaces the old matrix, so
    // it must come before the move; the move is then applied after the turn and leaves the eye at
    // (0, 1, 4).
    RwFrameRotate(frame, &up, 180.0f, rwCOMBINEREPLACE);
    RwFrameTranslate(frame, &eye, rwCOMBINEPOSTCONCAT);
}

void CFigureCamera::Destroy()
{
    // The camera goes first because it still refers to both rasters.
    gc_Camera.Destroy(0);
    RwRasterDestroy(m_Depth);
    RwRasterDestroy(m_Colour);
    m_Depth = nullptr;
    m_Colour = nullptr;
}

void CFigureTest::SetUp()
{
    ASSERT_TRUE(kit::SetDevice(Device()));
    PluginAssetTest::SetUp();
    ASSERT_TRUE(CreateCDBuffer());
    ResetCDBuffer();
    CReplay::EnableRecording();
    DeleteTennisApp();
    gc_GameState.SetInMatch(false);
    gc_TraceSettings.m_Level = 5; // no method entry and exit lines
    m_ModelTextures = MakeFigureModelTextures();
    // Must precede WriteFigureAssets, which takes the materials' textures from the current
    // dictionary.
    RwTexDictionarySetCurrent(m_ModelTextures);
    WriteFigureAssets(m_Folder.Path());
    CCharFile source;
    ASSERT_TRUE(AddFigureRecords(&source));
    m_CharPath = WriteCharFile(source, m_Folder.Path(), "FIGURE.CHR");
    ASSERT_FALSE(m_CharPath.empty());
    ASSERT_TRUE(OpenFigure(&m_File, true));
    ASSERT_EQ(m_File.m_Sequences.size(), static_cast<size_t>(FIGURE_NUM_SEQUENCES));
    ASSERT_EQ(m_File.m_Characters.size(), 2u);
    // Held as the game's loader holds its registered characters, so a
    // character's model outlives the animated characters built on it.
    for (auto& character : m_File.m_Characters)
        character->m_RefCount = 1;
}

// Roughly SetUp in reverse: the file's models go while their textures exist, the dictionary stops
// being current before it is destroyed, and the device is reset after the base class has finished.
void CFigureTest::TearDown()
{
    gc_Court.Reset();
    m_File.Destroy();
    DeleteTennisApp();
    gc_GameState.SetInMatch(false);
    RwTexDictionarySetCurrent(nullptr);
    RwTexDictionaryDestroy(m_ModelTextures);
    PluginAssetTest::TearDown();
    kit::SetDevice(nullptr);
}

// Lends the fixture's file to the character by pointer, so the character must not use it after
// TearDown. A negative `sequence` sets the character without starting an animation.
void CFigureTest::UseFigure(CAnimChar* character, int32_t index, int32_t sequence)
{
    // Set before SetCharacter, whose index refers to the characters of this file.
    character->m_pCharFile = &m_File;
    character->SetCharacter(index);
    if (sequence < 0)
        return;
    character->SetAnim(sequence, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    character->Play(EAnimPlayMode::Forward);
}

bool CFigureTest::OpenFigure(CCharFile* file, bool loadCharacters) const
{
    return OpenCharFile(m_CharPath, file, loadCharacters);
}

bool CFigureTest::OpenCharFile(const std::string& path, CCharFile* file, bool loadCharacters) const
{
    // Textures are looked up by name in the current dictionary while models load, so it is set
    // again here in case a test has changed it.
    RwTexDictionarySetCurrent(m_ModelTextures);
    return file->Open(path.c_str(), true, loadCharacters, true, nullptr);
}

} // namespace chartest
