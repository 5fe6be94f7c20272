// figure: makes the people of the sample data and the match's small models.
//   figure models <figures> <output folder>
//       one skinned figure a line of the table ("<name> <build> <hair>
//       <outfit> <detail> <scale> <textures>"; outfit player, trousers or
//       polo; detail low, medium or high; textures "player" for the texture
//       parts' own names, "none" for one plain material, else a prefix put
//       before them) as
//       CHARS\<name>.DFF, and the racket, its shadow copy and the four
//       player markers under MODELS
//   figure textures <looks> <roster script> <output folder> [<arena>...]
//       every roster player's twelve textures, named as the roster names
//       them, under TEXTURES\PLOW and TEXTURES\PHIGH, and the racket's
//       strings under TEXTURES; the looks whose names are no roster
//       dictionary are officials: their textures, named by the look's name
//       before the part names, go in each arena folder given, where the
//       court reads its officials' textures
//   figure portraits <looks> <roster script> <output folder>
//       the roster players' portraits in their looks: "heads1c" and
//       "heads1d" (entries 0..15 and 16..31, four across in cells of 32)
//       and "HEADS1" to "HEADS8" (four entries each, two across in cells of
//       64), as PNG pictures
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/kit/kit.h"

#include "assets/player_profile.h"
#include "core/pak_file.h"
#include "tools/chunkdump/chunk_files.h"
#include "tools/figure/body_builder.h"
#include "tools/figure/figure_clump.h"
#include "tools/figure/output_file.h"
#include "tools/figure/player_look.h"
#include "tools/figure/portrait_painter.h"
#include "tools/figure/props.h"
#include "tools/figure/tool_kit.h"
#include "tools/figure/text_table.h"
#include "tools/figure/texture_painter.h"
#include "tools/pak/pak_builder.h"

namespace
{

namespace fs = std::filesystem;

// One parsed line of the table of figures. ParseFigures fills it and Models turns it into one
// clump file: m_Name becomes the file's name, m_Spec shapes the mesh, and m_Textures stays a raw
// word that Models interprets later.
struct FigureRow
{
    std::string m_Name;
    figure::FigureSpec m_Spec;
    std::string m_Textures;
};

// Checks one row at a time in the callback and appends it to rows once its seven words have
// passed. A row that fails leaves its reason in error, and the rows accepted before it stay in
// rows, so a caller has to go by the result and not by whether rows is empty.
bool ParseFigures(const std::string& text, std::vector<FigureRow>* rows, std::string* error)
{
    return figure::ForEachRow(
        text,
        [&](int number, const std::vector<std::string>& w)
        {
            // Gives back false so that a check can both set the reason and leave the callback in
            // one statement.
            auto fail = [&](const std::string& reason)
            {
                *error = "line " + std::to_string(number) + ": " + reason;
                return false;
            };
            if (w.size() != 7)
                return fail("a figure takes a name, build, hair, outfit, detail, scale and textures");
            FigureRow row;
            row.m_Name = w[0];
            figure::FigureSpec& s = row.m_Spec;
            std::vector<figure::Look> look;
            std::string lookError;
            // Build, hair and outfit go through the parser of the looks table, so both tables
            // accept the same words. The row's first four words are joined into a one-line table
            // of looks, the fourth as "outfit=" and the word.
            if (!figure::ParseLooks(w[0] + " " + w[1] + " " + w[2] + " outfit=" + w[3], &look, &lookError))
                return fail(lookError.substr(lookError.find(':') + 2));
            // One line of text went in, so the look wanted is the first.
            s.m_Build = look[0].m_Build;
            s.m_Hair = look[0].m_Hair;
            s.m_Outfit = look[0].m_Outfit;
            static const std::map<std::string, figure::Detail> kDetails = {
                {"low", figure::Detail::kLow},
                {"medium", figure::Detail::kMedium},
                {"high", figure::Detail::kHigh}};
            const auto detail = kDetails.find(w[4]);
            if (detail == kDetails.end())
                return fail("unknown detail " + w[4]);
            s.m_Detail = detail->second;
            char* end = nullptr;
            // The whole word has to be a number: "1.0x" stops at the x and is refused. "2" parses
            // but lies outside the range 0.5 to 1.5, both ends of which are allowed.
            s.m_Scale = std::strtod(w[5].c_str(), &end);
            if (*end != '\0' || s.m_Scale < 0.5 || s.m_Scale > 1.5)
                return fail("bad scale " + w[5]);
            row.m_Textures = w[6];
            rows->push_back(row);
            return true;
        });
}

// Writes through a temporary path that WriteFileSafely hands to the lambda, whose result tells it
// whether the writing worked. The clump still belongs to the caller, who destroys it afterwards.
bool WriteClump(const fs::path& path, RpClump* clump, std::string* error)
{
    return figure::WriteFileSafely(
        path,
        [clump](const fs::path& temporary) { return WriteClumpFile(temporary.string().c_str(), clump); },
        error);
}

bool WritePicture(const fs::path& path, const datamake::Canvas& picture, std::string* error)
{
    return figure::WriteFileSafely(
        path, [&picture](const fs::path& temporary) { return picture.WritePng(temporary); }, error);
}

// Reads the whole table before it makes anything, so a bad row means no files at all. After that
// it stops at the first figure that fails, leaving the earlier ones on disk. It makes and writes
// clumps, so main starts the tool kit before calling it.
int Models(const fs::path& table, const fs::path& output)
{
    std::string text, error;
    std::vector<FigureRow> rows;
    if (!figure::ReadText(table, &text))
    {
        fprintf(stderr, "figure: cannot read %s\n", table.string().c_str());
        return 1;
    }
    if (!ParseFigures(text, &rows, &error))
    {
        fprintf(stderr, "figure: %s: %s\n", table.string().c_str(), error.c_str());
        return 1;
    }
    for (const FigureRow& row : rows)
    {
        // A fresh copy of the names for each row, because the lines below change it in place.
        // "player" leaves it as it is, "none" blanks the names, and another word such as "abc"
        // turns a name N into "abcN".
        std::array<std::string, figure::kPartCount> names = figure::PlayerTextureNames();
        if (row.m_Textures == "none")
            names.fill("");
        else if (row.m_Textures != "player")
            for (std::string& name : names)
                name = row.m_Textures + name;
        // The scale is passed twice: inside the spec for the mesh, and by itself for the clump.
        // Both come from the same row and have to agree.
        RpClump* clump = figure::MakeFigureClump(figure::BuildFigure(row.m_Spec), row.m_Spec.m_Scale, names);
        if (!clump)
        {
            fprintf(stderr, "figure: cannot make %s\n", row.m_Name.c_str());
            return 1;
        }
        const bool written = WriteClump(output / "CHARS" / (row.m_Name + ".DFF"), clump, &error);
        // Destroyed before the result is tested, so that a failed write doesn't leak the clump.
        RpClumpDestroy(clump);
        if (!written)
        {
            fprintf(stderr, "figure: %s\n", error.c_str());
            return 1;
        }
    }
    struct Prop
    {
        std::string m_Name;
        RpClump* m_Clump;
    };
    // The clumps are made up front and owned by this list until the loop below destroys them. For
    // that reason the loop notes a failure in result and goes on, where the loop over the figures
    // returns.
    std::vector<Prop> props = {{"NEWRACK1", figure::MakeRacket()}, {"SHADRAK", figure::MakeRacketShadow()}};
    for (int32_t i = 1; i <= 4; ++i)
        props.push_back({"PIND_" + std::to_string(i), figure::MakeMarker(i)});
    int result = 0;
    for (const Prop& prop : props)
    {
        // The null test comes first, so that WriteClump isn't called for a prop that couldn't be
        // made.
        if (!prop.m_Clump || !WriteClump(output / "MODELS" / (prop.m_Name + ".DFF"), prop.m_Clump, &error))
        {
            fprintf(stderr, "figure: cannot make %s %s\n", prop.m_Name.c_str(), error.c_str());
            result = 1;
        }
        if (prop.m_Clump)
            RpClumpDestroy(prop.m_Clump);
    }
    return result;
}

// The roster as the game reads it: through an archive that holds the script.
bool ReadRoster(const fs::path& script, const fs::path& scratch, std::vector<CPlayerProfile>* out,
                std::string* error)
{
    // The script is packed under the same name that LoadPlayersInf is asked for below. The loader
    // is given no archive, just that name, so the global gc_PakFile has to be open on the new
    // archive while it runs.
    pak::PakBuilder builder;
    const fs::path archive = scratch / "roster.pak";
    if (!builder.AddDiskFile("SCRIPTS\\PLAYERS.INF", script, error) || !builder.Write(archive, error))
        return false;
    if (!gc_PakFile.Open(archive.string().c_str()))
    {
        *error = "cannot open " + archive.string();
        return false;
    }
    CPlayerProfile* roster = nullptr;
    float walk = 0, run = 0, top = 0;
    const int32_t count = LoadPlayersInf("SCRIPTS\\PLAYERS.INF", &roster, &walk, &run, &top);
    // The archive has to be closed before it is removed, since Windows may refuse to delete an
    // open file. The error code from the removal is ignored: a scratch file left behind doesn't
    // spoil the roster.
    gc_PakFile.Close();
    std::error_code code;
    fs::remove(archive, code);
    out->resize(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        // The cast assigns just the CPlayerProfileData part of the profile. The dictionary's
        // texture names and path are copied as bytes below, into the dictionary that the new
        // element already has.
        static_cast<CPlayerProfileData&>((*out)[i]) = roster[i];
        for (int32_t part = 0; part < CHARTEX_NUM_TEXTURES; ++part)
        {
            memcpy((*out)[i].m_LowDictionary->m_TextureNames[part],
                   roster[i].m_LowDictionary->m_TextureNames[part], CHARTEX_NAME_SIZE);
            memcpy((*out)[i].m_LowDictionary->m_Path, roster[i].m_LowDictionary->m_Path, CHARTEX_PATH_SIZE);
        }
    }
    // The loader's array is ours to free, but not before the loop above has copied from its
    // dictionaries.
    delete[] roster;
    if (count == 0)
        *error = "no players in " + script.string();
    return count > 0;
}

// The name of a roster player's dictionary: "chars\<TEXDICT>.txd".
std::string DictionaryName(const CPlayerProfile& player)
{
    // Drops the 6 characters of "chars\" in front and the 4 of ".txd" at the end, 10 in total.
    // "chars\abc.txd" has 13 characters, so 3 are kept from position 6: "abc". The path must have
    // this form, as nothing here checks it.
    const std::string path = player.m_LowDictionary->m_Path;
    return path.substr(6, path.size() - 10);
}

// The looks of the roster's players in roster order, found by their
// dictionaries' names; false with a reason when one has none.
bool RosterLooks(const std::vector<CPlayerProfile>& roster, const std::vector<figure::Look>& looks,
                 std::vector<const figure::Look*>* out, std::string* error)
{
    // Results are appended, so out should come in empty for its indices to match the roster's.
    // Names are compared exactly, upper and lower case included. If two looks share a name the
    // first one wins, and two players with the same dictionary get the same look.
    for (const CPlayerProfile& player : roster)
    {
        const std::string name = DictionaryName(player);
        const auto look =
            std::find_if(looks.begin(), looks.end(),
                         [&](const figure::Look& candidate) { return candidate.m_Name == name; });
        if (look == looks.end())
        {
            *error = "no look for " + name + " (" + player.m_Name + ")";
            return false;
        }
        // A pointer into the caller's vector of looks: that vector must outlive out and must not
        // grow or be reordered while out is in use.
        out->push_back(&*look);
    }
    return true;
}

// The looks, the roster (read with `output` made as its scratch folder) and
// each roster player's look; false with a reason.
bool ReadPlayers(const fs::path& looksPath, const fs::path& script, const fs::path& output,
                 std::vector<figure::Look>* looks, std::vector<CPlayerProfile>* roster,
                 std::vector<const figure::Look*>* playerLooks, std::string* error)
{
    std::string text;
    if (!figure::ReadText(looksPath, &text))
    {
        *error = "cannot read " + looksPath.string();
        return false;
    }
    if (!figure::ParseLooks(text, looks, error))
    {
        *error = looksPath.string() + ": " + *error;
        return false;
    }
    // The folder has to exist before ReadRoster writes its archive there. A failure to create it
    // isn't reported here, but shows when the archive can't be written.
    std::error_code code;
    fs::create_directories(output, code);
    // The order matters: RosterLooks needs the filled roster, and the && skips it when reading
    // failed, which keeps the first reason in error.
    return ReadRoster(script, output, roster, error) && RosterLooks(*roster, *looks, playerLooks, error);
}

// The figure's texture part of each of the roster's twelve texture slots.
figure::Part PartOfSlot(int32_t slot)
{
    // The order is that of m_TextureNames in the roster's dictionary: Textures uses one slot
    // number both for the file's name there and for the part here. Changing the order would put
    // pictures under the wrong names.
    static constexpr figure::Part kParts[CHARTEX_NUM_TEXTURES] = {
        figure::Part::kFShirt, figure::Part::kBShirt, figure::Part::kFShorts, figure::Part::kBShorts,
        figure::Part::kArm,    figure::Part::kLeg,    figure::Part::kHand,    figure::Part::kShoe,
        figure::Part::kFace,   figure::Part::kHair,   figure::Part::kTooth,   figure::Part::kTuft};
    // The slot must lie between 0 and CHARTEX_NUM_TEXTURES - 1; it isn't checked.
    return kParts[slot];
}

// The racket's strings: a light grid with see-through gaps.
datamake::Canvas RacketStrings()
{
    // Starts fully transparent, so the pixels that the loop skips become the gaps.
    datamake::Canvas c(32, 32, {0, 0, 0, 0});
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (x % 4 == 0 || y % 4 == 0)
                c.Set(x, y, {236, 232, 200, 255});
    return c;
}

// Paints the roster's players first and collects their dictionary names on the way, then takes the
// looks not among those names as officials, and ends with the racket's strings. The first picture
// that can't be written ends the run with 1, and files already written stay.
int Textures(const fs::path& looksPath, const fs::path& script, const fs::path& output,
             const std::vector<fs::path>& arenas)
{
    std::string error;
    std::vector<figure::Look> looks;
    std::vector<CPlayerProfile> roster;
    std::vector<const figure::Look*> playerLooks;
    if (!ReadPlayers(looksPath, script, output, &looks, &roster, &playerLooks, &error))
    {
        fprintf(stderr, "figure: %s\n", error.c_str());
        return 1;
    }
    // Used as a set: the later test asks whether a name is present and doesn't read the value.
    std::map<std::string, bool> rosterNames;
    for (size_t i = 0; i < roster.size(); ++i)
    {
        const CPlayerProfile& player = roster[i];
        rosterNames[DictionaryName(player)] = true;
        for (int32_t slot = 0; slot < CHARTEX_NUM_TEXTURES; ++slot)
        {
            const std::string texture = player.m_LowDictionary->m_TextureNames[slot];
            // Both levels get the same file name, in different folders. A player thus takes 12 * 2
            // = 24 pictures.
            for (const auto& [folder, level] : {std::pair{"PLOW", figure::TextureLevel::kLow},
                                                std::pair{"PHIGH", figure::TextureLevel::kHigh}})
                if (!WritePicture(output / "TEXTURES" / folder / (texture + ".PNG"),
                                  figure::PaintPart(*playerLooks[i], PartOfSlot(slot), level), &error))
                {
                    fprintf(stderr, "figure: %s\n", error.c_str());
                    return 1;
                }
        }
    }
    for (const figure::Look& look : looks)
    {
        if (rosterNames.count(look.m_Name))
            continue;
        // Goes through the figure's parts in their own order, without PartOfSlot, since an
        // official has no roster dictionary to supply slots and names.
        for (int p = 0; p < figure::kPartCount; ++p)
        {
            const figure::Part part = static_cast<figure::Part>(p);
            const std::string texture = look.m_Name + figure::PartName(part);
            // Painted once, outside the loop over the arenas, because the same picture goes to
            // each of them. Without arenas on the command line nothing is written for officials.
            const datamake::Canvas picture = figure::PaintPart(look, part, figure::TextureLevel::kHigh);
            for (const fs::path& arena : arenas)
                if (!WritePicture(arena / (texture + ".PNG"), picture, &error))
                {
                    fprintf(stderr, "figure: %s\n", error.c_str());
                    return 1;
                }
        }
    }
    if (!WritePicture(output / "TEXTURES" / (std::string(figure::kRacketStringTexture) + ".PNG"),
                      RacketStrings(), &error))
    {
        fprintf(stderr, "figure: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

int Portraits(const fs::path& looksPath, const fs::path& script, const fs::path& output)
{
    std::string error;
    std::vector<figure::Look> looks;
    std::vector<CPlayerProfile> roster;
    std::vector<const figure::Look*> players;
    if (!ReadPlayers(looksPath, script, output, &looks, &roster, &players, &error))
    {
        fprintf(stderr, "figure: %s\n", error.c_str());
        return 1;
    }
    // The sheets below reach up to index 31 (16 + 16 for "heads1d", 28 + 4 for "HEADS8"), so a
    // shorter roster would run past the end. Players after the 32nd appear on no sheet.
    if (players.size() < 32)
    {
        fprintf(stderr, "figure: the portraits need 32 roster players, not %zu\n", players.size());
        return 1;
    }
    // A run of players in roster order, from m_First for m_Count of them, and the grid they are
    // painted in: m_Columns across, with square cells m_Cell pixels wide.
    struct Sheet
    {
        std::string m_Name;
        size_t m_First;
        size_t m_Count;
        int m_Columns;
        int m_Cell;
    };
    std::vector<Sheet> sheets = {{"heads1c", 0, 16, 4, 32}, {"heads1d", 16, 16, 4, 32}};
    // The file numbers start at 1 but the players at 0: k = 2 gives "HEADS3" with players 8 to 11.
    // Each player is therefore on two sheets, one small and one large.
    for (size_t k = 0; k < 8; ++k)
        sheets.push_back({"HEADS" + std::to_string(k + 1), 4 * k, 4, 2, 64});
    for (const Sheet& sheet : sheets)
    {
        // Copies pointers, not looks, so the looks vector above has to stay alive while the sheet
        // is painted.
        const std::vector<const figure::Look*> part(
            players.begin() + static_cast<ptrdiff_t>(sheet.m_First),
            players.begin() + static_cast<ptrdiff_t>(sheet.m_First + sheet.m_Count));
        if (!WritePicture(output / (sheet.m_Name + ".png"),
                          figure::PaintPortraitSheet(part, sheet.m_Columns, sheet.m_Cell), &error))
        {
            fprintf(stderr, "figure: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    // The counts include the program's own name, so "models" with its two paths makes 4.
    // "textures" takes 5 or more because the arenas may be left out.
    if (!((command == "models" && argc == 4) || (command == "textures" && argc >= 5) ||
          (command == "portraits" && argc == 5)))
    {
        fprintf(stderr, "usage: figure models <figures> <output folder>\n"
                        "       figure textures <looks> <roster script> <output folder> [<arena>...]\n"
                        "       figure portraits <looks> <roster script> <output folder>\n");
        // A wrong command line gives 2, so that a script can tell it from work that failed, which
        // gives 1.
        return 2;
    }
    if (command == "portraits")
        return Portraits(argv[2], argv[3], argv[4]);
    // Whatever follows the fifth argument is an arena folder. With argc at 5 both pointers are
    // equal and the list is empty.
    if (command == "textures")
        return Textures(argv[2], argv[3], argv[4], std::vector<fs::path>(argv + 5, argv + argc));
    std::string error;
    // Reached for "models" alone: the other two commands paint pictures and have returned by now
    // without the tool kit.
    if (!figure::StartToolKit(&error))
    {
        fprintf(stderr, "figure: %s\n", error.c_str());
        return 1;
    }
    // The result is kept so that the tool kit is stopped after a failure too, and not before
    // Models has destroyed its clumps.
    const int result = Models(argv[2], argv[3]);
    figure::StopToolKit();
    return result;
}
