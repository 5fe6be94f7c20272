/*
 * Builds the singles and the doubles folder of one arena from its source description. BuildArena
 * checks the source and paints the pictures once, then runs the folder step twice, each time with
 * a layout and geometry of its own. That step writes the cameras, pictures, world and models first
 * and COURT.INF last, because the script states the byte total of the folder. The list of placed
 * models drives both the DFF files and the script lines that load, clone, draw and move them, so
 * the two stay in step. Steps report failure by returning false with a reason in the caller's
 * string, and the first failure ends the build.
 */
#include "tools/arena/arena_builder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include "tools/arena/arena_cameras.h"
#include "tools/arena/arena_paint.h"
#include "tools/arena/arena_parts.h"
#include "tools/arena/arena_writer.h"
#include "tools/arena/match_models.h"
#include "tools/camscript/camscript_arenas.h"
#include "tools/scoreani/score_ani_writer.h"

namespace arena
{
namespace
{

namespace fs = std::filesystem;

// A number as the scripts hold it: at most four decimals, no trailing
// zeros.
std::string N(double value)
{
    char text[32];
    // A value that would round to zero is replaced by plain 0.0, since a tiny negative one would
    // otherwise print as "-0.0000" and end up as "-0".
    std::snprintf(text, sizeof text, "%.4f", std::fabs(value) < 0.00005 ? 0.0 : value);
    std::string s = text;
    // The fixed format always has a decimal point, so stripping zeros cannot eat into the whole
    // part: 90 goes "90.0000", "90.", "90", and 2.5 goes "2.5000", "2.5".
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    return s;
}

std::string P(const RwV3d& p)
{
    // Single spaces between the three numbers and none at the ends; callers add their own
    // separators.
    return N(p.x) + " " + N(p.y) + " " + N(p.z);
}

// One model of the folder: where the script puts it and how it moves.
struct ModelUse
{
    ArenaModel m_Model;
    // Written as the x y z of the model's DFF line, with any doubles correction already added by
    // Models.
    RwV3d m_Position = {0.0f, 0.0f, 0.0f};
    float m_DoublesShift = 0.0f; // the DFF line's doubles offset along x
    bool m_Render = true;
};

// The models of the folder, in the order the script loads them (the
// crowd's before the crowd sequences, the flags' before the flag).
std::vector<ModelUse> Models(const ArenaLayout& layout, const ArenaGeometry& geometry)
{
    const ArenaSource& source = layout.Source();
    // Zero for singles. In the doubles folder it is added to a position whose DFF line carries the
    // opposite doubles offset, so that the two cancel out.
    const float shift = layout.Singles() ? 0.0f : DOUBLES_OFFSET;
    std::vector<ModelUse> models;
    // The lines have no condition here, and CourtScript likewise draws LINES without asking
    // whether the model is present.
    models.push_back({geometry.Lines()});
    if (source.Has("wear"))
        models.push_back({geometry.WornFloor()});
    if (source.Has("clouds"))
        models.push_back({geometry.Clouds()});
    if (source.m_Horizon != EHorizon::None)
        models.push_back({geometry.Horizon()});
    // The side crowd's model stands at the singles walls; doubles moves it
    // out (and its turned clone the other way, in the script).
    ArenaModel sides = geometry.SideCrowd();
    // A crowd without quads is left out of the list. No DFF is then written for it, and
    // CourtScript drops its clone and draw commands as well.
    if (!sides.m_Quads.empty())
        models.push_back({sides, {0.0f, 0.0f, 0.0f}, DOUBLES_OFFSET});
    // Unlike the side crowd, the end crowd keeps a doubles offset of 0, as doubles does not move
    // it along x.
    ArenaModel ends = geometry.EndCrowd();
    if (!ends.m_Quads.empty())
        models.push_back({ends});
    if (source.Has("scoreboard"))
    {
        // Placed in its corner: the model's own origin is the board's
        // centre.
        RwV3d at = layout.ScoreboardCentre();
        // For a centre at x = c the doubles script holds c + DOUBLES_OFFSET with an offset of
        // -DOUBLES_OFFSET, which sums to c again. Changing one sign without the other would
        // displace the board in doubles.
        at.x += shift;
        models.push_back({geometry.Scoreboard(), at, -DOUBLES_OFFSET});
    }
    // One model serves either unit; the script's METRIC line tells them apart.
    if (source.Has("speedkmh") || source.Has("speedmph"))
        models.push_back({geometry.SpeedBoard(), geometry.SpeedBoardPosition()});
    if (source.Has("boards"))
        models.push_back({geometry.BoardPanels()});
    if (source.Has("flag"))
        models.push_back({geometry.Bunting()});
    if (!source.Practice())
    {
        RwV3d gate = geometry.GatePosition();
        // The same pairing as the scoreboard's: the position moves by the shift and the line's
        // offset takes it back.
        gate.x += shift;
        models.push_back({geometry.Gate(), gate, -DOUBLES_OFFSET});
    }
    if (source.Has("vane"))
    {
        RwV3d vane = geometry.VanePosition();
        // Both signs are the reverse of the gate's, and they still cancel in doubles.
        vane.x -= shift;
        models.push_back({geometry.Vane(), vane, DOUBLES_OFFSET});
    }
    if (source.Has("turbine"))
    {
        // The rotor is a model apart from the rest of the turbine so that the script can turn it
        // alone.
        models.push_back({geometry.Turbine(), geometry.TurbinePosition()});
        models.push_back({geometry.TurbineRotor(), geometry.TurbineHub()});
    }
    if (source.Has("blimpx") || source.Has("blimpz"))
    {
        // The propeller is also separate: the script moves it by the same step as the blimp and
        // spins it besides.
        models.push_back({geometry.Blimp(), geometry.BlimpPosition()});
        models.push_back({geometry.BlimpProp(), geometry.BlimpPropPosition()});
    }
    if (source.Has("balloon"))
        models.push_back({geometry.Balloon(), geometry.BalloonPosition()});
    return models;
}

// The lights the arena declares, as script lines: one where the net's
// shadow is wanted, two at night or with a spot.
std::string Lights(const ArenaLayout& layout)
{
    const ArenaSource& source = layout.Source();
    std::ostringstream s;
    // A directional light shines along its frame's at axis: turned down by
    // the elevation about x, then about y away from where it comes from.
    const float from = source.m_SunAzimuth + 180.0f;
    // Adding 720 before the remainder keeps the angle in 0 to 360 even for a negative azimuth down
    // to -720. A sun azimuth of 200 gives from = 380, and 1100 modulo 360 writes 20.
    auto direct = [&](const char* name, float r, float g, float b, float elevation, float azimuth)
    {
        s << "DIRECT " << name << " " << N(r) << " " << N(g) << " " << N(b) << " 1 " << N(elevation) << " "
          << N(std::fmod(azimuth + 720.0f, 360.0f)) << " 0\n";
    };
    switch (source.m_Lighting)
    {
    case ELighting::Day:
        s << "AMBIENT 0.45 0.45 0.47 1\n";
        direct("SUN", 0.85f, 0.83f, 0.76f, source.m_SunElevation, from);
        break;
    case ELighting::Night:
        s << "AMBIENT 0.35 0.35 0.4 1\n";
        direct("FLOODA", 0.8f, 0.8f, 0.82f, source.m_SunElevation, from);
        // The second floodlight shines from the opposite side, half a turn on. With from = 380 it
        // gets 560, written as 200 against the first one's 20.
        direct("FLOODB", 0.6f, 0.6f, 0.64f, source.m_SunElevation, from + 180.0f);
        break;
    case ELighting::Indoor:
        s << "AMBIENT 0.5 0.5 0.5 1\n";
        direct("ROOF", 0.75f, 0.75f, 0.72f, source.m_SunElevation, from);
        break;
    }
    if (source.Has("spot"))
    {
        // A spot over the court for the shadows (the world never holds it).
        const float height = layout.RoofHeight() > 0.0f ? layout.RoofHeight() - 1.0f : 14.0f;
        // A roof at 12 puts the lamps at 11 and writes 27.5 as the height's multiple; without a
        // roof height they hang at 14 and the multiple is 35.
        s << "SPOT LAMPS 1.5 " << N(height) << " 2.5 0.9 0.9 0.86 1 " << N(height * 2.5f) << " 0.6\n";
    }
    return s.str();
}

const char* SurfaceWord(ESurface surface)
{
    switch (surface)
    {
    case ESurface::Clay:
        return "CLAY";
    case ESurface::Grass:
        return "GRASS";
    case ESurface::Concrete:
        return "CONCRETE";
    case ESurface::Carpet:
        return "CARPET";
    }
    // Reached only for a value outside the four cases above, so the script still gets a word it
    // can use.
    return "CONCRETE";
}

bool WritePictures(const fs::path& folder, const std::map<std::string, datamake::Canvas>& pictures,
                   std::string* error)
{
    // The map's keys become the file names. Writing stops at the first picture that fails, and
    // those already written stay on disk.
    for (const auto& [name, canvas] : pictures)
    {
        if (!WritePicture(folder / (name + ".png"), canvas, error))
            return false;
    }
    return true;
}

// The bytes of every file of the folder so far: the loading screen's total.
uint32_t FolderBytes(const fs::path& folder)
{
    // Summed in 64 bits so that the total cannot wrap before it is capped at the largest signed
    // 32-bit value.
    uint64_t total = 0;
    std::error_code code;
    // With the error code given, a folder that cannot be opened yields an empty range and a total
    // of 0 instead of an exception. Subfolders are not descended into.
    for (const auto& entry : fs::directory_iterator(folder, code))
    {
        if (entry.is_regular_file())
            total += entry.file_size();
    }
    return static_cast<uint32_t>(std::min<uint64_t>(total, 0x7FFFFFFF));
}

// The scoreboard's animations with the arena's title in them.
bool ScoreAnimations(const ArenaSource& source, const std::string& description, std::string* bytes,
                     std::string* error)
{
    // Works on a copy, because the same description serves both the singles and the doubles
    // folder.
    std::string text = description;
    for (size_t at = text.find("{TITLE}"); at != std::string::npos; at = text.find("{TITLE}", at))
        text.replace(at, 7, source.m_Title);
    std::vector<scoreani::CScoreAnimation> animations;
    std::vector<uint8_t> encoded;
    // Encoding runs only when parsing succeeded. Either one's reason gets the same prefix below,
    // so error must not be null.
    if (!scoreani::ParseDescription(text, ".", &animations, error) ||
        !scoreani::Encode(animations, &encoded, error))
    {
        *error = "the scoreboard's animations: " + *error;
        return false;
    }
    // The string is only a container for binary data here, in the form WriteText accepts.
    bytes->assign(encoded.begin(), encoded.end());
    return true;
}

bool BuildFolder(const ArenaSource& source, bool singles, const fs::path& root,
                 const std::map<std::string, datamake::Canvas>& pictures, const std::string& scoreboard,
                 std::string* error)
{
    const ArenaLayout layout(source, singles);
    const ArenaGeometry geometry(layout);
    // Only the folder carries the ".DBL" ending. The world file inside keeps the plain name in
    // both folders, matching the script's BSP line.
    const std::string folderName = source.m_Name + (singles ? "" : ".DBL");
    const fs::path folder = root / "ARENAS" / folderName;
    std::error_code code;
    fs::create_directories(folder, code);
    // The code is tested rather than the return value, since create_directories also returns false
    // when the folder already exists, which is no error here.
    if (code)
    {
        *error = "cannot make the folder " + folder.string();
        return false;
    }
    camscript::ArenaCameras cameras;
    // Cameras are fitted before any file is written, so a layout they cannot be fitted to fails
    // early.
    if (!FitCameras(layout, &cameras, error))
        return false;
    std::map<std::string, std::vector<uint8_t>> cameraFiles;
    if (!camscript::ArenaFiles(cameras, &cameraFiles, error))
        return false;
    for (const auto& [path, bytes] : cameraFiles)
    {
        // Keeps what follows the last backslash: "A\B\C.INF" becomes "C.INF". Without a backslash,
        // rfind gives npos, adding 1 wraps to 0 and the whole path is kept.
        const std::string file = path.substr(path.rfind('\\') + 1);
        if (!WriteText(folder / file, std::string(bytes.begin(), bytes.end()), error))
            return false;
    }
    // The chain stops at the first writer that fails, leaving that writer's reason in error.
    if (!WritePictures(folder, pictures, error) ||
        !WriteWorld(folder / (source.m_Name + ".BSP"), geometry.World(), geometry.XSplits(),
                    geometry.ZSplits(), error) ||
        !WriteModel(folder / "NETPOSTS.DFF", NetPostQuads(), error) ||
        !WriteModel(folder / "SLVCUP.DFF", geometry.Cup().m_Quads, error))
        return false;
    // CourtScript calls Models with the same layout and geometry, so each DFF line taken from the
    // list has its file written here.
    for (const ModelUse& use : Models(layout, geometry))
    {
        if (!WriteModel(folder / (use.m_Model.m_Name + ".DFF"), use.m_Model.m_Quads, error))
            return false;
    }
    // The conditions match those under which Models adds the vane and the turbine, and so the
    // script's HANIM VANESPIN line. They have to change together.
    if ((source.Has("vane") || source.Has("turbine")) && !WriteSpinAnimation(folder / "VANESPIN.ANM", error))
        return false;
    if (source.Has("scoreboard"))
    {
        std::string animations;
        if (!ScoreAnimations(source, scoreboard, &animations, error) ||
            !WriteText(folder / "SCORE.ANI", animations, error))
            return false;
    }
    // This must stay the last write. The arguments are evaluated before WriteText runs, so the
    // total covers all the files written above but not the new script itself.
    return WriteText(folder / "COURT.INF", CourtScript(layout, geometry, FolderBytes(folder)), error);
}

// Runs before anything is painted or written, and reports only the first rule that is broken.
bool Validate(const ArenaSource& source, std::string* error)
{
    for (const StandSpec* stand : {&source.m_Sides, &source.m_Ends})
    {
        // A stand with no tiers does not exist and is not checked. A first row exactly at the
        // wall's height passes.
        if (stand->m_Tiers > 0 && stand->m_Front < source.m_WallHeight)
        {
            *error = "a stand's first row lies below the wall's top";
            return false;
        }
    }
    if (source.m_Roof != ERoof::Open)
    {
        // The higher of the two stands decides. With a top row at 8 the roof needs 12 or more, and
        // exactly 12 passes; an open roof skips the rule.
        const float top = std::max(StandProfile{source.m_Sides}.Top(), StandProfile{source.m_Ends}.Top());
        if (source.m_RoofHeight < top + 4.0f)
        {
            *error = "the roof must stand 4 m over the stands' top row";
            return false;
        }
    }
    if (source.m_Roof == ERoof::Canopy && source.m_RoofHeight < 15.0f)
    {
        // The broadcast camera and the intro's flight look in under it.
        *error = "a canopy stands 15 m up at least";
        return false;
    }
    if (source.Has("flag") && source.m_CrowdDensity <= 0.0f)
    {
        // The flag's pole picture is read from the common textures, which
        // the crowd's lines leave as the image path.
        *error = "a flag needs a crowd";
        return false;
    }
    // Night lighting alone already declares two directional lights, which leaves no room for the
    // spot.
    if (source.LightCount() > 2)
    {
        *error = "an arena has at most two lights";
        return false;
    }
    // The script has a single METRIC flag, so it can express only one unit.
    if (source.Has("speedkmh") && source.Has("speedmph"))
    {
        *error = "a speed board shows km/h or mph, not both";
        return false;
    }
    return true;
}

} // namespace

std::string CourtScript(const ArenaLayout& layout, const ArenaGeometry& geometry, uint32_t loadSize)
{
    const ArenaSource& source = layout.Source();
    const bool singles = layout.Singles();
    const std::string folder = source.m_Name + (singles ? "" : ".DBL");
    // Built again from the same inputs as in BuildFolder; the DFF lines below follow the order of
    // this list.
    const std::vector<ModelUse> models = Models(layout, geometry);
    // Asks the list of models and not the source, so a model left out for having no quads counts
    // as absent in all the commands that depend on it.
    auto has = [&](const char* name)
    {
        for (const ModelUse& use : models)
        {
            if (use.m_Model.m_Name == name)
                return true;
        }
        return false;
    };
    // One crowd, at the sides or the ends, is enough to load the crowd's textures and draw it.
    const bool crowd = has("CROWDS") || has("CROWDE");
    std::ostringstream s;
    s << "// " << source.m_Title << " (" << source.m_Name << "), " << (singles ? "singles" : "doubles")
      << ". Made by arenamake from data/arenas/" << source.m_Name << ".txt.\n";
    s << "LOADSIZE " << loadSize << "\n";
    s << "BSPDIRECTORY " << source.m_Name << "\n";
    s << "DFFDIRECTORY " << source.m_Name << "\n";
    s << "SPLINEDIRECTORY " << source.m_Name << "\n";
    s << "TEXDIRECTORY \"ARENAS\\" << folder << "\"\n";
    s << "BSP " << source.m_Name << "\n";
    s << "COURTCENTRE 0 0 0\n";
    s << Lights(layout);

    s << "\n// The arena.\n";
    // Two below the roof, but never above 18: a roof at 12 gives 10, one at 25 gives 18, and so
    // does no roof height.
    s << "REPLAYCAMERAHEIGHT "
      << N(std::min(18.0f, layout.RoofHeight() > 0.0f ? layout.RoofHeight() - 2.0f : 18.0f)) << "\n";
    // The court's centre is the origin, so the distance to a wall is doubled to span both sides.
    s << "COURTLENGTH " << N(2.0f * layout.WallZ()) << "\n";
    s << "COURTWIDTH " << N(2.0f * layout.WallX()) << "\n";
    // 0 stands for miles per hour, and is also written when there is no speed board.
    s << "METRIC " << (source.Has("speedkmh") ? 1 : 0) << "\n";
    s << "ARENASIZE " << source.m_ArenaSize << "\n";
    // The casts make the channels print as numbers; a byte-sized value would go into the stream as
    // a character.
    s << "BACKDROP " << int(source.m_Sky.r) << " " << int(source.m_Sky.g) << " " << int(source.m_Sky.b)
      << " 255\n";
    s << "COURTSURFACE " << SurfaceWord(source.m_Surface) << "\n";
    s << "BALLCOLOR " << N(source.m_Ball[0]) << " " << N(source.m_Ball[1]) << " " << N(source.m_Ball[2])
      << "\n";
    s << "PLAYERCHAIRSOFFSET " << N(CHAIRS_Z) << "\n";
    s << "PLAYERCHAIRSXOFFSET " << N(CHAIRS_X) << "\n";
    s << "PLAYERCHAIRSYOFFSET 0.1\n";

    s << "\n// The officials and the boards.\n";
    s << "UMPIRE " << (source.m_Umpire ? "YES" : "NO") << "\n";
    s << "LINEJUDGES " << source.m_LineJudges << "\n";
    s << "BALLBOYS " << source.m_BallBoys << "\n";
    if (source.m_LineJudges > 0)
    {
        // The line judges stand 17 m behind the net, a little further back
        // in the longer arenas (the ball boys keep 18.8 m).
        s << "ADJUSTLINEJUDGE " << N(std::clamp((source.m_WallZ - 19.6f) * 0.4f, 0.0f, 1.0f)) << "\n";
        // An empty model name leaves the line out altogether.
        if (!source.m_LineJudgeModel.empty())
            s << "LINEJUDGEMODEL " << source.m_LineJudgeModel << "\n";
        if (!source.m_LineJudgeModel2.empty())
            s << "LINEJUDGEMODEL2 " << source.m_LineJudgeModel2 << "\n";
    }
    if (source.m_BallBoys > 0)
        s << "BALLBOYMODEL bb\n";
    s << "SCOREBOARD " << (source.Has("scoreboard") ? "YES" : "NO") << "\n";
    s << "SERVESPEED " << (source.Has("speedkmh") || source.Has("speedmph") ? "YES" : "NO") << "\n";
    s << "SCUFFMARKS " << (source.Has("scuffs") ? "YES" : "NO") << "\n";

    s << "\n// Models: name, x y z, and how far doubles moves it along x.\n";
    s << "DFF NETPOSTS 0 0 0 0\n";
    // The trophy waits on the players' table; the cut-scene hands it over.
    s << "DFF SLVCUP " << N(CHAIRS_X) << " 0.7 -0.9 0\n";
    for (const ModelUse& use : models)
    {
        // A model's own line comes before the clone, rotate, scale and door lines that refer to it
        // by name.
        s << "DFF " << use.m_Model.m_Name << " " << P(use.m_Position) << " " << N(use.m_DoublesShift) << "\n";
        if (use.m_Model.m_Name == "CROWDS")
        {
            // The clone's line has no field for a doubles offset, so the offset goes straight into
            // its x, and only in the doubles script. It is opposite to that of CROWDS, so the two
            // sides move apart.
            s << "CLONEDFF CROWDN CROWDS " << N(singles ? 0.0f : -DOUBLES_OFFSET) << " 0 0\n";
            s << "ROTATEDFF CROWDN 180\n";
        }
        if (use.m_Model.m_Name == "CROWDE")
        {
            // Turned half round in the same place, as the ends do not move in doubles.
            s << "CLONEDFF CROWDW CROWDE 0 0 0\n";
            s << "ROTATEDFF CROWDW 180\n";
        }
        if (use.m_Model.m_Name == "HORIZON")
        {
            // Only the height is scaled: mountains and volcanoes are stretched, palms lowered,
            // other horizons left as modelled.
            const float height =
                source.m_Horizon == EHorizon::Mountains || source.m_Horizon == EHorizon::Volcano
                    ? 1.35f
                    : (source.m_Horizon == EHorizon::Palms ? 0.8f : 1.0f);
            s << "SCALEDFF HORIZON 1 " << N(height) << " 1\n";
        }
        if (use.m_Model.m_Name == "GATE")
            s << "DOOR GATE 0 90\n";
    }
    if (has("VANE") || has("TURBINE"))
        s << "HANIM VANESPIN\n";

    s << "\n// Obstacles: the umpire's chair and the players' chairs, singles and doubles.\n";
    if (source.m_Umpire)
    {
        // Both folders' scripts carry the COLCYL and the DCOLCYL lines. The umpire's chair has a
        // different x in each, while the players' chairs below have the same.
        s << "COLCYL 0.7 2.9 " << N(UMPIRE_X_SINGLES) << " 0 0\n";
        s << "DCOLCYL 0.7 2.9 " << N(UMPIRE_X_DOUBLES) << " 0 0\n";
    }
    if (!source.Practice())
    {
        for (const float z : {-CHAIRS_Z, CHAIRS_Z})
        {
            s << "COLCYL 0.4 1 " << N(CHAIRS_X) << " 0 " << N(z) << "\n";
            s << "DCOLCYL 0.4 1 " << N(CHAIRS_X) << " 0 " << N(z) << "\n";
        }
    }

    s << "\n// Lights' flares and glows, and the photographers.\n";
    for (const RwV3d& flare : geometry.LensFlares())
        s << "LENSFLARE " << P(flare) << "\n";
    // Glows are numbered from 0 in the order the geometry gives them.
    int32_t glow = 0;
    for (const RwV3d& g : geometry.Glows())
        s << "LIGHTGLOW " << P(g) << " " << glow++ << "\n";
    for (const RwV3d& flash : geometry.CameraFlashes())
        s << "CAMFLASH " << P(flash) << "\n";

    s << "\n// Dust, the crowd's frames and its groups, the flag and the score boards.\n";
    if (source.Has("dust"))
        s << "DUSTTEXTURE dust dust_o\n";
    if (crowd)
    {
        // Every frame is loaded before the sequences that name it.
        for (int32_t group = 0; group < CROWD_GROUPS; ++group)
            for (int32_t frame = 0; frame < CROWD_FRAMES; ++frame)
                s << "LOADCROWDTEXTURE " << CrowdTexture(group) << frame << "\n";
        for (int32_t group = 0; group < CROWD_GROUPS; ++group)
        {
            const std::string name = CrowdTexture(group);
            // The sequence names frames 0 to 3 by hand, so CROWD_FRAMES may not drop below 4, and
            // a larger count needs this line extended.
            s << "CROWDSEQUENCE " << name << " " << name << "0 " << name << "1 " << name << "2 " << name
              << "3\n";
        }
        s << "CROWDLODDISTANCE 40 90\n";
    }
    if (source.Has("flag"))
    {
        const RwV3d base = geometry.FlagBase();
        // The angle is the sun's azimuth plus 40 degrees, brought back under 360: an azimuth of
        // 350 gives 750 and is written as 30.
        s << "FLAG " << N(base.x) << " 0 " << N(base.z) << " "
          << N(std::fmod(source.m_SunAzimuth + 400.0f, 360.0f)) << " 3.6 1.3 " << N(geometry.FlagPoleHeight())
          << "\n";
    }
    for (const Placement& board : geometry.DisplayBoards())
    {
        // The geometry may list places for boards that the source does not ask for; in that case
        // none is written.
        if (!source.Has("boards"))
            break;
        s << "ZUDADEBOARD " << P(board.m_Position) << " " << P(board.m_Facing) << " 0 1 0 "
          << N(ArenaGeometry::DISPLAY_BOARD_SCALE) << "\n";
    }

    s << "\n// Drawn once a frame, in this order.\n";
    // Goes with RENDERDOFBLUR near the end of the script, under the same condition.
    if (source.Has("intro"))
        s << "SNAPSHOTFORDOFBLUR\n";
    if (source.Has("reflect"))
    {
        // The crowd mirrored in the floor, under the polished run-off.
        s << "INVERTCAMERA\n";
        if (has("CROWDS"))
            s << "RENDERDFF CROWDS\nRENDERDFF CROWDN\n";
        if (has("CROWDE"))
            s << "RENDERDFF CROWDE\nRENDERDFF CROWDW\n";
        // The second INVERTCAMERA ends the mirrored pass; without it the rest of the frame would
        // be drawn with the camera inverted.
        s << "INVERTCAMERA\n";
    }
    // The world first, culled (every model is drawn from both sides and
    // leaves culling off).
    s << "STATE CULLON\n";
    s << "STATE LIGHTSOFF\n";
    s << "RENDERBSP\n";
    s << "RENDERFLOOR\n";
    if (has("HORIZON"))
        s << "RENDERDFF HORIZON\n";
    // The worn floor, the lines and the clouds are drawn over what is there without writing depth,
    // so they cannot hide what comes later. Depth writing has to be back on before the crowd and
    // the other solid models.
    s << "STATE ZWRITEOFF\n";
    if (has("FLOOR2"))
        s << "RENDERDFF FLOOR2\n";
    s << "RENDERDFF LINES\n";
    if (has("CLOUDSV"))
        s << "RENDERDFF CLOUDSV\n";
    s << "STATE ZWRITEON\n";
    for (const char* name : {"CROWDS", "CROWDE"})
    {
        if (has(name))
        {
            // Each crowd model is followed by its clone, which exists whenever the original does.
            s << "RENDERDFF " << name << "\n";
            s << "RENDERDFF " << (std::string(name) == "CROWDS" ? "CROWDN" : "CROWDW") << "\n";
        }
    }
    if (crowd)
        s << "RENDERCROWD\n";
    // The drawing order is fixed by this list, not by the order of loading. A new model must be
    // named here as well as in Models, or it is loaded and never drawn.
    for (const char* name : {"SCOREBRD", "SPEEDBRD", "BOARDS", "BUNTING", "GATE", "VANE", "TURBINE",
                             "TURBROT", "BLIMP", "BLIMPPRP", "BALLOON"})
    {
        if (has(name))
            s << "RENDERDFF " << name << "\n";
    }
    // These commands are part of the per-frame list, so each number is a step added every frame
    // and not a final position or angle.
    if (has("VANE"))
        s << "ROTATEDFFY VANE 0.35\n";
    if (has("TURBROT"))
        s << "ROTATEDFFZ TURBROT 1.2\n";
    if (has("BLIMP"))
    {
        // The blimp and its propeller take the same command and step, which keeps them together.
        // If the source has both directions, x wins.
        const char* move = source.Has("blimpx") ? "MOVEDFFX" : "MOVEDFFZ";
        s << move << " BLIMP 0.012\n" << move << " BLIMPPRP 0.012\nROTATEDFFX BLIMPPRP 24\n";
    }
    if (has("BALLOON"))
        s << "MOVEDFFY BALLOON 0.004\n";
    s << "STATE LIGHTSON\n";
    s << "RENDERSHADOWS\n";
    // An arena with a flag gets no RENDERSCUFFS, whatever its SCUFFMARKS line says.
    if (!source.Has("flag"))
        s << "RENDERSCUFFS\n";
    s << "RENDERPLAYERS\n";
    s << "RENDEROFFICIALS\n";
    // The flag comes before the boards: with both in the source, only RENDERFLAGS is written.
    if (source.Has("flag"))
        s << "RENDERFLAGS\n";
    else if (source.Has("boards"))
        s << "RENDERSCORE\n";
    if (has("CLOUDSV"))
        s << "ANIMATECOURTCLOUDS\n";
    s << "RENDERTARGETS\n";
    if (source.Has("intro"))
        s << "RENDERDOFBLUR\n";
    // No line end after the last command: the court reads one more keyword
    // while anything follows, and logs the end of the file as a command.
    s << "STATE CULLOFF";
    return s.str();
}

bool BuildArena(const ArenaSource& source, const fs::path& root, const std::string& fontDir,
                const std::string& scoreboard, std::string* error)
{
    // Painted once and shared by both folders, as the pictures do not depend on singles or
    // doubles.
    std::map<std::string, datamake::Canvas> pictures;
    std::string reason;
    // Each step runs only if the one before succeeded. When the doubles folder fails, the finished
    // singles folder stays on disk.
    const bool built = Validate(source, &reason) && PaintArena(source, fontDir, &pictures, &reason) &&
                       BuildFolder(source, true, root, pictures, scoreboard, &reason) &&
                       BuildFolder(source, false, root, pictures, scoreboard, &reason);
    // The caller's error is touched only on failure, and then reads as the arena's name, a colon
    // and the reason.
    if (!built)
        *error = source.m_Name + ": " + reason;
    return built;
}

} // namespace arena
