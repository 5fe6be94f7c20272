// The test arena "TESTCOURT": a 40 x 60 m ground in twelve sectors with a
// blue hard court, its lines, two stands, an umpire's chair, a gate and a
// weather vane, and a court script that uses every command the court
// carries out. Its singles and doubles folders differ in the BSP folder
// and in where the doubles offsets put the stand and the chair.
#include <cstdint>
#include <fstream>
#include <sstream>

#include "assets/anim_stream.h"
#include "assets/char_file.h"
#include "tools/arena/arena_parts.h"
#include "tools/chars/char_file_writer.h"
#include "tools/datamake/canvas.h"

namespace arena
{
namespace
{

namespace fs = std::filesystem;

// Sector planes of the ground: three columns, four rows.
const std::vector<float> X_SPLITS = {-7.0f, 7.0f};
// Both lists must ascend for CellOf(), and each value must also stand among the edges in Ground(),
// or ground quads would reach across a sector plane.
const std::vector<float> Z_SPLITS = {-15.0f, 0.0f, 15.0f};

// A soft round puff (the mask's grey is the picture's alpha).
datamake::Canvas Puff(bool mask)
{
    // The colour picture is one even sand tone; the round shape exists only in the mask, a white
    // disc on black that leaves 3 pixels free at each side (16 - 13).
    datamake::Canvas canvas(32, 32, mask ? datamake::Rgba{0, 0, 0, 255} : datamake::Rgba{200, 180, 150, 255});
    if (mask)
        canvas.Disc(16, 16, 13, {255, 255, 255, 255});
    return canvas;
}

datamake::Canvas Crowd(bool mask)
{
    // The mask is plain white, so the whole picture stays opaque, background included.
    datamake::Canvas canvas(64, 32,
                            mask ? datamake::Rgba{255, 255, 255, 255} : datamake::Rgba{60, 50, 60, 255});
    // Sixteen heads stand 4 pixels apart, at x = 2 to 62. With a radius of 1.8 they neither touch
    // each other nor cross the left and right edges. The noise only varies their height.
    for (int i = 0; i < 16 && !mask; ++i)
        canvas.Disc(2 + i * 4, 8 + (Noise(i, 0, 3) % 16), 1.8, {230, 190, 150, 255});
    return canvas;
}

// The ground: court (the playing area), run-off and surround, cut at the
// sector planes.
std::vector<Quad> Ground()
{
    // Besides the sector planes the edges include the borders of the surfaces: 6.5 and 13 for the
    // court, 9.5 and 19 for the run-off. Every quad therefore has a single texture and lies in a
    // single sector. 8 and 9 edges give 7 * 8 = 56 quads, 4 in each sector of the outer columns
    // and 6 in each of the middle one.
    const float xs[] = {-20.0f, -9.5f, -7.0f, -6.5f, 6.5f, 7.0f, 9.5f, 20.0f};
    const float zs[] = {-30.0f, -19.0f, -15.0f, -13.0f, 0.0f, 13.0f, 15.0f, 19.0f, 30.0f};
    std::vector<Quad> quads;
    for (size_t i = 0; i + 1 < std::size(xs); ++i)
        for (size_t j = 0; j + 1 < std::size(zs); ++j)
        {
            // Testing the centre avoids comparing values that lie on a border: the strip from 6.5
            // to 7 has its centre at 6.75, which is outside the court and inside the run-off.
            const float cx = (xs[i] + xs[i + 1]) / 2.0f;
            const float cz = (zs[j] + zs[j + 1]) / 2.0f;
            const bool court = std::abs(cx) < 6.5f && std::abs(cz) < 13.0f;
            const bool runoff = std::abs(cx) < 9.5f && std::abs(cz) < 19.0f;
            // The court is asked first because its quads pass the run-off test as well.
            const char* texture = court ? "court" : (runoff ? "runoff" : "surround");
            // The shared tile size and world-based coordinates carry the pattern on across the
            // cuts, so these do not show within one surface.
            quads.push_back(GroundQuad(xs[i], zs[j], xs[i + 1], zs[j + 1], 0.0f, texture, 4.0f, WHITE));
        }
    return quads;
}

std::vector<Quad> Vane()
{
    std::vector<Quad> quads;
    // The pole is centred on the model's y axis, so turning the model about that axis swings the
    // arm and leaves the pole in place. The arm starts at 6 m, where the pole ends.
    AddBox(&quads, -0.08f, 0.0f, -0.08f, 0.08f, 6.0f, 0.08f, {200, 200, 200, 255});
    AddBox(&quads, -0.05f, 6.0f, -0.8f, 0.05f, 6.3f, 0.8f, {200, 40, 40, 255});
    return quads;
}

// A one-node animation of two keys a second apart, for HANIM.
bool WriteSpin(const fs::path& path, std::string* error)
{
    // The key count and the length given here must agree with the keys below: two keys, the last
    // at 1.0.
    RpHAnimAnimation* animation = RpHAnimAnimationCreate(rpHANIMSTDKEYFRAMETYPEID, 2, 0, 1.0f);
    if (!animation)
    {
        *error = "the kit cannot make an animation";
        return false;
    }
    auto* keys = static_cast<RpHAnimStdKeyFrame*>(animation->pFrames);
    keys[0] = {-1, 0.0f, {{0.0f, 0.0f, 0.0f}, 1.0f}, {0.0f, 0.0f, 0.0f}};
    // The first number refers back to key 0, where the first key has -1 for none. Half of 90
    // degrees is 45, whose sine and cosine are both 0.7071, so this is a quarter turn about y.
    keys[1] = {0, 1.0f, {{0.0f, 0.70710677f, 0.0f}, 0.70710677f}, {0.0f, 0.0f, 0.0f}};
    const bool written = RpHAnimAnimationWrite(animation, path.string().c_str()) != 0;
    // Freed before the result is looked at, so success and failure share one path.
    RpHAnimAnimationDestroy(animation);
    if (!written)
        *error = "cannot write " + path.string();
    return written;
}

// Builds the text of COURT.INF. Only the title line and the folder in TEXDIRECTORY depend on the
// flag; the rest is the same for both, and the doubles positions are given by extra numbers in the
// shared lines. The model, animation and picture names must match the files WriteArenaFolder()
// writes. STAND2 has no file, since it is cloned from STAND.
std::string CourtScript(bool singles)
{
    // Several numbers belong together. The length 60 and width 40 are the extent of Ground(). The
    // chair stands at x = -7.9 with a doubles offset of -1.3, which gives the -9.2 of DCOLCYL,
    // while COLCYL has the singles position. The 2.2 in both is the height of the chair's box, so
    // moving or resizing the chair means changing these lines too.
    std::ostringstream s;
    s << "// TESTCOURT" << (singles ? "" : " (doubles)")
      << ": the arena of the tests and of the arena viewer. Every command the\n"
         "// court carries out appears here at least once.\n"
         "LOADSIZE 400000\n"
         "COURTCENTRE 5 0 5            // before BSP: the world's origin replaces it\n"
         "BSPDIRECTORY TESTCOURT\n"
         "DFFDIRECTORY TESTCOURT\n"
         "SPLINEDIRECTORY TESTCOURT\n"
      << "TEXDIRECTORY \"ARENAS\\TESTCOURT" << (singles ? "" : ".DBL") << "\"\n"
      << "BSP TESTCOURT\n"
         "COURTCENTRE 0 0 0\n"
         "AMBIENT 0.4 0.4 0.4 1.0\n"
         "DIRECT SUN 0.8 0.8 0.75 1.0 45 30 0\n"
         "REPLAYCAMERAHEIGHT 18\n"
         "COURTLENGTH 60\n"
         "COURTWIDTH 40\n"
         "METRIC 0\n"
         "ARENASIZE 2\n"
         "BACKDROP 110 150 200 255\n"
         "COURTSURFACE CONCRETE\n"
         "BALLCOLOR 1.0 1.0 0.6\n"
         "ADJUSTLINEJUDGE 0.5\n"
         "PLAYERCHAIRSOFFSET 2.8\n"
         "PLAYERCHAIRSXOFFSET -7.8\n"
         "PLAYERCHAIRSYOFFSET 0.1\n"
         "UMPIRE YES\n"
         "LINEJUDGES 4\n"
         "BALLBOYS 6\n"
         "LINEJUDGEMODEL lj\n"
         "LINEJUDGEMODEL2 lj2\n"
         "BALLBOYMODEL boy\n"
         "SCOREBOARD NO\n"
         "SERVESPEED NO\n"
         "SCUFFMARKS NO\n"
         "// Models: x y z and the doubles offset.\n"
         "DFF LINES 0 0 0 0\n"
         "DFF STAND 12 0 0 3\n"
         "CLONEDFF STAND2 STAND -12 0 0\n"
         "ROTATEDFF STAND2 180\n"
         "DFF CHAIR -7.9 0 0 -1.3\n"
         "DFF GATE 0 0 -29.5 0\n"
         "SCALEDFF GATE 1 1.5 1\n"
         "DOOR GATE 0 90\n"
         "DFF VANE -18 0 -28 0\n"
         "HANIM SPIN\n"
         "COLCYL 0.6 2.2 -7.9 0 0\n"
         "DCOLCYL 0.6 2.2 -9.2 0 0\n"
         "LENSFLARE -18 14 -28\n"
         "LIGHTGLOW -18 14 -28 1\n"
         "CAMFLASH 12 2 0\n"
         "DUSTTEXTURE dust dust_m\n"
         "LOADCROWDTEXTURE crowd\n"
         "CROWDLODDISTANCE 40 80\n"
         "SPARKLE 1                    // not a court command: logged and skipped\n"
         "BALLSCALE 1.2                // recognised and not carried out\n"
         "// The render list, once per drawn frame.\n"
         "SNAPSHOTFORDOFBLUR\n"
         "STATE CULLON\n"
         "INVERTCAMERA\n"
         "RENDERDFF STAND\n"
         "INVERTCAMERA\n"
         "RENDERBSP\n"
         "RENDERFLOOR\n"
         "STATE ZWRITEOFF\n"
         "RENDERDFF LINES\n"
         "STATE ZWRITEON\n"
         "RENDERSHADOWS\n"
         "RENDERSCUFFS\n"
         "RENDERDFF STAND\n"
         "RENDERDFF STAND2\n"
         "RENDERDFF CHAIR\n"
         "RENDERDFF GATE\n"
         "ROTATEDFFY VANE 1\n"
         "ROTATEDFFX VANE 0\n"
         "ROTATEDFFZ VANE 0\n"
         "MOVEDFFX VANE 0\n"
         "MOVEDFFY VANE 0\n"
         "MOVEDFFZ VANE 0\n"
         "RENDERDFF VANE\n"
         "RENDERPLAYERS\n"
         "RENDEROFFICIALS\n"
         "RENDERCROWD\n"
         "RENDERFLAGS\n"
         "RENDERSCORE\n"
         "ANIMATECOURTCLOUDS\n"
         "RENDERTARGETS\n"
         "RENDERDOFBLUR\n"
         "STATE FLAT\n"
         "STATE GOURAUD\n"
         "STATE VERTEXALPHAOFF\n"
         "STATE VERTEXALPHAON\n"
         "STATE ADDALPHA\n"
         "STATE NORMALALPHA\n"
         "STATE DITHERON\n"
         "STATE DITHEROFF\n"
         "STATE LIGHTSOFF\n"
         "STATE LIGHTSON\n"
         "STATE ZTESTOFF\n"
         "STATE ZTESTON\n"
         "STATE SHINY                  // not a state: an entry that does nothing\n"
         "STATE CULLOFF\n";
    return s.str();
}

// Both arena folders get this same text. STARTCAMERA must name one of the CAMERA blocks, here the
// first. Its position at z = 36 lies 6 m beyond the edge of the ground, looking back at the
// origin; the second view is higher and further away and adds the CLIPBSP line.
constexpr const char* CAMERA_SCRIPT = "// The views of the test arena.\n"
                                      "STARTCAMERA TVCAM\n"
                                      "CAMERA\n"
                                      "    NAME TVCAM\n"
                                      "    MODE PLAYER\n"
                                      "    FIXED\n"
                                      "    POSITION 0 12 36\n"
                                      "    DESTPOSITION 0 0 0\n"
                                      "END\n"
                                      "CAMERA\n"
                                      "    NAME CLIPCAM\n"
                                      "    MODE PLAYER\n"
                                      "    FIXED\n"
                                      "    POSITION 0 20 40\n"
                                      "    DESTPOSITION 0 0 0\n"
                                      "    CLIPBSP 0\n"
                                      "END\n";

// The officials' files: the characters the court asks for, each a stand-in
// box figure.
constexpr const char* UMPIRE_CHR = "CLUMP umpbody OFFUMP.DFF\n"
                                   "CHARACTER umpire_low umpbody\n"
                                   "CHARACTER umpire umpbody\n";
// The four line judge names share one body, so a single model file serves them all. The names lj
// and lj2 are the ones CourtScript() gives as line judge models. A CLUMP line introduces the body
// name that the CHARACTER lines then use.
constexpr const char* LINESMEN_CHR = "CLUMP ljbody OFFLJ.DFF\n"
                                     "CLUMP shadowbody OFFSHAD.DFF\n"
                                     "CHARACTER shadow shadowbody\n"
                                     "CHARACTER lj ljbody\n"
                                     "CHARACTER ljhigh ljbody\n"
                                     "CHARACTER lj2 ljbody\n"
                                     "CHARACTER lj2high ljbody\n";
// The shadow lines repeat those of LINESMEN_CHR, as each file has to define the bodies it uses;
// both refer to the one OFFSHAD.DFF that WriteTestArena() writes.
constexpr const char* BALLBOY_CHR = "CLUMP bbbody OFFBB.DFF\n"
                                    "CLUMP shadowbody OFFSHAD.DFF\n"
                                    "CHARACTER shadow shadowbody\n"
                                    "CHARACTER bb bbbody\n";

bool WriteCharFile(const fs::path& path, const char* description, std::string* error)
{
    CCharFile file;
    // Parsing fills the error itself, and a description that fails to parse leaves no file behind.
    // The write reports only success or failure, so its message is made here.
    if (!chars::ParseCharDescription(description, &file, error))
        return false;
    if (file.Write(path.string().c_str()))
        return true;
    *error = "cannot write " + path.string();
    return false;
}

bool WriteArenaFolder(const fs::path& folder, bool singles, std::string* error)
{
    // The result is not looked at: a folder that already exists is fine, and one that cannot be
    // made shows when the first file in it fails to be written.
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    // The chain stops at the first failure, so the error belongs to that file and the files before
    // it stay on disk. A file renamed here must be renamed in CourtScript() too.
    return WriteText(folder / "COURT.INF", CourtScript(singles), error) &&
           WriteText(folder / "CAMERA.INF", CAMERA_SCRIPT, error) &&
           WriteWorld(folder / "TESTCOURT.BSP", Ground(), X_SPLITS, Z_SPLITS, error) &&
           WriteModel(folder / "LINES.DFF", Lines(true), error) &&
           WriteModel(folder / "STAND.DFF", Stand(), error) &&
           WriteModel(folder / "CHAIR.DFF", BoxModel(0.8f, 2.2f, 0.8f, {30, 70, 40, 255}), error) &&
           WriteModel(folder / "GATE.DFF", BoxModel(3.0f, 2.0f, 0.1f, {110, 80, 50, 255}), error) &&
           WriteModel(folder / "VANE.DFF", Vane(), error) && WriteSpin(folder / "SPIN.ANM", error) &&
           WritePicture(folder / "court.png", Surface({45, 95, 165, 255}, 10, 1), error) &&
           WritePicture(folder / "runoff.png", Surface({55, 120, 75, 255}, 10, 2), error) &&
           WritePicture(folder / "surround.png", Surface({95, 100, 95, 255}, 16, 3), error) &&
           WritePicture(folder / "stand.png", Seats(), error) &&
           WritePicture(folder / "dust.png", Puff(false), error) &&
           WritePicture(folder / "dust_m.png", Puff(true), error) &&
           WritePicture(folder / "crowd.png", Crowd(false), error) &&
           WritePicture(folder / "crowd_o.png", Crowd(true), error);
}

} // namespace

bool WriteTestCourts(const fs::path& folder, std::string* error)
{
    // The flag must go with the folder: false makes the script point its TEXDIRECTORY at the .DBL
    // folder, where the second call puts the pictures.
    return WriteArenaFolder(folder / "ARENAS" / "TESTCOURT", true, error) &&
           WriteArenaFolder(folder / "ARENAS" / "TESTCOURT.DBL", false, error) && WriteTestProps(folder, error) &&
           WriteCourtTextures(folder, error);
}

bool WriteTestArena(const fs::path& folder, std::string* error)
{
    const fs::path chars = folder / "CHARS";
    std::error_code ignored;
    // This also makes the parent folder, which the .chr files need because they are written beside
    // CHARS and not inside it.
    fs::create_directories(chars, ignored);
    // The model names here must match the CLUMP lines of the three descriptions. The figures are
    // plain boxes, and the shadow is one just 1 cm high.
    return WriteTestCourts(folder, error) &&
           WriteModel(chars / "OFFUMP.DFF", BoxModel(0.5f, 1.8f, 0.35f, {30, 40, 90, 255}), error) &&
           WriteModel(chars / "OFFLJ.DFF", BoxModel(0.5f, 1.8f, 0.35f, {40, 40, 60, 255}), error) &&
           WriteModel(chars / "OFFBB.DFF", BoxModel(0.4f, 1.4f, 0.3f, {40, 120, 60, 255}), error) &&
           WriteModel(chars / "OFFSHAD.DFF", BoxModel(0.6f, 0.01f, 0.4f, {20, 20, 20, 255}), error) &&
           WriteCharFile(folder / "Umpire.chr", UMPIRE_CHR, error) &&
           WriteCharFile(folder / "LinesMen.chr", LINESMEN_CHR, error) &&
           WriteCharFile(folder / "BallBoy.chr", BALLBOY_CHR, error);
}

} // namespace arena
