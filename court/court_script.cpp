// The court script COURT.INF: every command in file order, each with its
// arguments; a command can only use what earlier lines made.
#include "court/court.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/rt/rt.h"
#include "core/trace.h"
#include "app/tennis_app.h"
#include "assets/clump_helpers.h"
#include "assets/clumps.h"
#include "court/court_keywords.h"
#include "court/flag_cloth.h"
#include "court/scoreboard_display.h"

namespace
{
// Turns the text of COURT.INF into the arena's state. ReadINF loads the script and passes each
// recognised command to HandleINFCommand, which reads the arguments itself or through a helper and
// stores the result in the court's fields and fixed tables. Helpers tend to fetch a line's
// arguments before they judge them, so that a dropped line still leaves the reading position past
// its own words. Line order matters: the world sets the court centre, models are placed against
// that centre, and render entries look up models already loaded.
constexpr int32_t NAME_SIZE = INF_TOKEN_SIZE + 8; // a word with ".DFF" or a suffix
constexpr float IN_COURT_Z = 13.98f;
constexpr float IN_COURT_X = 7.0325f;

// Copies text into a field when it fits; false (nothing copied) otherwise.
bool FitsField(char* field, size_t size, const char* text)
{
    // The terminator needs a byte as well, so a 16-byte field takes at most 15 characters.
    if (strlen(text) >= size)
        return false;
    rt::CopyBounded(field, size, text);
    return true;
}

// Returns the value if it lies in 0..most, otherwise traces the fault and returns the nearer
// bound: with most at 4, 6 becomes 4 and -1 becomes 0. The results serve as loop bounds over
// officials and as colour bytes, so they must stay in range.
int32_t ClampCount(int32_t value, int32_t most, const char* keyword)
{
    if (value >= 0 && value <= most)
        return value;
    const int32_t clamped = value < 0 ? 0 : most;
    Trace(0, TRACE_COURT, "INF ERROR: %s %d is out of range, using %d\n", keyword, value, clamped);
    return clamped;
}

uint8_t ClampByte(int32_t value, const char* keyword)
{
    // Clamping comes before the cast, which by itself would wrap 300 to 44.
    return static_cast<uint8_t>(ClampCount(value, 255, keyword));
}

// Packs metres into 16 bits as whole centimetres: 2.5 becomes 250. The range ends near 327 m
// either way; 400 m gives 40000, which is held at 32767 because the cast alone would turn it
// negative.
int16_t Centimetres(float metres)
{
    const int32_t value = rt::TruncateToInt(static_cast<double>(metres) * 100.0);
    if (value > std::numeric_limits<int16_t>::max())
        return std::numeric_limits<int16_t>::max();
    if (value < std::numeric_limits<int16_t>::min())
        return std::numeric_limits<int16_t>::min();
    return static_cast<int16_t>(value);
}

// The match is exact and case-sensitive. A -1 result still goes into the render list, where
// RenderListEntry lets it pass without effect.
int16_t StateCode(const char* word)
{
    for (const CCourtStateWord& row : COURT_STATE_WORDS)
    {
        if (strcmp(row.m_Word, word) == 0)
            return row.m_Code;
    }
    return -1;
}

// Returns the caller's buffer so that the call can stand inside another call's arguments. The name
// lasts only as long as that buffer and until the next use of it.
const char* ModelName(char* buffer, size_t size, const char* word)
{
    rt::FormatBounded(buffer, size, "%s.DFF", word);
    return buffer;
}
} // namespace

// Fails only when the script cannot be loaded or holds no court command. A bad line is traced or
// dropped and reading goes on with the next command.
bool CCourt::ReadINF(const char* folder, uint8_t singles)
{
    char path[COURT_FOLDER_SIZE + 16];
    rt::FormatBounded(path, sizeof path, "%sCOURT.INF", folder);
    if (!CInfFile::Load(path))
        return false;
    // The folder without its final "\" (a folder name always fits: it is
    // shorter than the arena folder).
    char directory[COURT_FOLDER_SIZE];
    rt::CopyBounded(directory, sizeof directory, folder);
    const size_t length = strlen(directory);
    if (length > 0 && directory[length - 1] == '\\')
        directory[length - 1] = '\0';
    // All four directories start out as the court's own folder, so a script without a directory
    // command still has a path. This has to precede the loop, whose directory commands overwrite
    // them.
    rt::CopyBounded(m_BspDirectory, sizeof m_BspDirectory, directory);
    rt::CopyBounded(m_DffDirectory, sizeof m_DffDirectory, directory);
    rt::CopyBounded(m_SplineDirectory, sizeof m_SplineDirectory, directory);
    rt::CopyBounded(m_TexDirectory, sizeof m_TexDirectory, directory);
    int32_t commands = 0;
    while (m_Position < m_Length)
    {
        // GetCommand and the handlers share one reading position. Arguments that a handler leaves
        // unread are what the next GetCommand meets.
        const int32_t id = GetCommand(COURT_KEYWORDS);
        if (id != INF_UNKNOWN_COMMAND)
            HandleINFCommand(id, singles);
        // Only ids of zero and above count, which is what the check for an empty script below
        // relies on.
        commands += id >= 0 ? 1 : 0;
    }
    Unload();
    // A DFF directory command may have pointed the clump path at the arena. Setting it here, ahead
    // of the empty-script check, gives both returns below the same path.
    gc_Clumps.SetPath("MODELS");
    // An empty script, or one of no court's words, would make an empty black
    // arena: such a court is refused like a missing one.
    if (commands == 0)
    {
        Trace(-1, TRACE_COURT, "%s holds no court command\n", path);
        return false;
    }
    return true;
}

// Any non-zero number counts as on. If no integer can be read, the switch keeps the value it had.
void CCourt::ReadSwitch(uint8_t* out)
{
    int32_t value = 0;
    if (ReadInteger(&value))
        *out = value != 0 ? 1 : 0;
}

// Finds the clump by name first and then its slot in the court's own table, so a clump loaded by
// someone else gives -1. The test of clump in the loop keeps a failed lookup from matching an
// empty slot.
int32_t CCourt::FindCourtModel(const char* word) const
{
    char name[NAME_SIZE];
    RpClump* clump = gc_Clumps.FindClump(ModelName(name, sizeof name, word));
    for (int32_t i = 0; clump && i < m_NumModels; ++i)
    {
        if (m_Models[i] == clump)
            return i;
    }
    return -1;
}

// Adds the whole batch or none of it, so a command that stands for several steps is never half
// present. With 126 entries held, a batch of three is refused (129 > 128) while a batch of two
// just fits.
void CCourt::AddRenderEntries(std::initializer_list<CourtRenderEntry> entries)
{
    if (m_NumRenderEntries + static_cast<int32_t>(entries.size()) > COURT_MAX_RENDER_ENTRIES)
    {
        Trace(0, TRACE_COURT, "INF ERROR: the render list is full (%d entries)\n", COURT_MAX_RENDER_ENTRIES);
        SkipLine();
        return;
    }
    for (const CourtRenderEntry& entry : entries)
        m_RenderList[m_NumRenderEntries++] = entry;
}

// Builds prefix, word and, for doubles, the suffix \".DBL\". The field must have room for
// COURT_DIRECTORY_SIZE bytes; a path that is too long leaves it unchanged.
void CCourt::ReadDirectory(char* field, const char* prefix, uint8_t singles)
{
    char word[INF_TOKEN_SIZE];
    GetToken(word);
    char directory[COURT_FOLDER_SIZE];
    const int written = snprintf(directory, sizeof directory, "%s%s%s", prefix, word, singles ? "" : ".DBL");
    // snprintf returns the length the full text would need, even when it had to cut it. Comparing
    // that with the field's 96 bytes lets 95 characters through and refuses 96.
    if (written < 0 || written >= COURT_DIRECTORY_SIZE)
    {
        Trace(0, TRACE_COURT, "INF ERROR: directory %s is too long\n", word);
        return;
    }
    rt::CopyBounded(field, COURT_DIRECTORY_SIZE, directory);
}

// Loads a model, places it relative to the court centre and gives it the next slot. The count goes
// up only in the last step, so a failure on the way leaves the table as it was.
void CCourt::ReadModel(uint8_t singles)
{
    char word[INF_TOKEN_SIZE];
    GetToken(word);
    float x = GetValue();
    const float y = GetValue();
    const float z = GetValue();
    // The doubles shift is read in singles too, as it is part of the line either way.
    const float d = GetValue();
    if (NumberRefused())
        return;
    if (m_NumModels >= COURT_MAX_MODELS)
    {
        Trace(0, TRACE_COURT, "INF ERROR: no room for model %s (%d models)\n", word, COURT_MAX_MODELS);
        return;
    }
    char name[NAME_SIZE];
    ModelName(name, sizeof name, word);
    SetImagePath(m_DffDirectory);
    RpClump* model = gc_Clumps.LoadClump(name, 0, false, 1, true);
    // The path is switched back before the result is tested, so a failed load does not leave it at
    // the model directory.
    SetImagePath(m_TexDirectory);
    if (!model)
        return;
    // A clump missing from the registry could not be found by name by later commands, so it is
    // destroyed here instead of being stored.
    if (!gc_Clumps.IsRegistered(model))
    {
        Trace(0, TRACE_COURT, "INF ERROR: model %s could not be registered\n", name);
        RpClumpDestroy(model);
        return;
    }
    m_Models[m_NumModels] = model;
    m_ModelRenderFlags[m_NumModels] = 1;
    // RenderListEntry compares against this pointer to recentre the court lines and turn them
    // towards the camera's end.
    if (strcmp(name, "LINES.DFF") == 0)
        m_LinesModel = model;
    if (!singles)
    {
        Trace(0, TRACE_COURT, "Adding Doubles Variable %f\n", static_cast<double>(d));
        // Doubles moves the model along x only: x 6 with a shift of 1.5 is placed at 7.5 from the
        // centre.
        x += d;
    }
    ClumpSetPosition(model, x + m_CourtCentre.x, y + m_CourtCentre.y, z + m_CourtCentre.z);
    if (strcmp(word, "CLOUDSV") == 0)
        ClumpSetPrelightColour(model, 0, 0, 0);
    ++m_NumModels;
}

// Loads the file named second and registers it under the name given first, so later lines address
// this copy by its new name. It is placed like a DFF model but has no doubles shift.
void CCourt::ReadClonedModel()
{
    char newName[INF_TOKEN_SIZE];
    char file[INF_TOKEN_SIZE];
    GetToken(newName);
    GetToken(file);
    const float x = GetValue();
    const float y = GetValue();
    const float z = GetValue();
    if (NumberRefused())
        return;
    if (m_NumModels >= COURT_MAX_MODELS)
    {
        Trace(0, TRACE_COURT, "INF ERROR: no room for model %s (%d models)\n", newName, COURT_MAX_MODELS);
        return;
    }
    char name[NAME_SIZE];
    RpClump* model = gc_Clumps.LoadClump(ModelName(name, sizeof name, file), 0, false, 1, true);
    if (!model)
        return;
    if (!gc_Clumps.IsRegistered(model))
    {
        Trace(0, TRACE_COURT, "INF ERROR: model %s could not be registered\n", name);
        RpClumpDestroy(model);
        return;
    }
    m_Models[m_NumModels] = model;
    m_ModelRenderFlags[m_NumModels] = 1;
    // The buffer that held the file's name is reused for the new one, so the load and the error
    // text that need the old name have to come first.
    gc_Clumps.RenameClump(model, ModelName(name, sizeof name, newName));
    ClumpSetPosition(model, x + m_CourtCentre.x, y + m_CourtCentre.y, z + m_CourtCentre.z);
    ++m_NumModels;
}

// Stores the cylinder as written, without adding the court centre that models get. The top is
// worked out once here: base 0.5 and height 2 give 2.5.
void CCourt::ReadCylinder()
{
    const float radius = GetValue();
    const float height = GetValue();
    const float x = GetValue();
    const float y = GetValue();
    const float z = GetValue();
    if (NumberRefused())
        return;
    // The limits are inclusive and tested on the axis alone, not the radius: x 7, z -10 is in
    // court, while x 7.5 is outside even if the cylinder reaches over the line.
    const bool inCourt = std::fabs(z) <= IN_COURT_Z && std::fabs(x) <= IN_COURT_X;
    const CollisionCylinder cylinder = {radius, height, x, y, z, y + height, inCourt ? 1.0f : 0.0f};
    // A full table takes a further cylinder in its first record.
    if (m_NumCollisionCylinders < COURT_MAX_CYLINDERS)
        m_CollisionCylinders[m_NumCollisionCylinders++] = cylinder;
    else
        m_CollisionCylinders[0] = cylinder;
}

// Derives the second name by adding \"high\" to the word and stores both or neither. On false the
// two fields keep their old names, which the LINEJUDGEMODEL case depends on.
bool CCourt::ReadJudgeModel(char* model, char* high, const char* keyword)
{
    char word[INF_TOKEN_SIZE];
    GetToken(word);
    char highName[INF_TOKEN_SIZE + 8];
    rt::FormatBounded(highName, sizeof highName, "%shigh", word);
    // Only the longer name needs the test. The field holds 19 characters and \"high\" takes four,
    // so a word of up to 15 passes and both copies below must fit.
    if (strlen(highName) >= COURT_JUDGE_MODEL_SIZE)
    {
        Trace(0, TRACE_COURT, "INF ERROR: %s %s is too long\n", keyword, word);
        return false;
    }
    FitsField(model, COURT_JUDGE_MODEL_SIZE, word);
    FitsField(high, COURT_JUDGE_MODEL_SIZE, highName);
    return true;
}

// Needs the world from an earlier BSP line and accepts one ambient light. The early refusals skip
// the line because its four numbers have not been read yet.
void CCourt::ReadAmbientLight()
{
    if (!m_World)
    {
        Trace(0, TRACE_COURT, "INF ERROR: (AMBIENT) NO COURT LOADED\n");
        SkipLine();
        return;
    }
    if (m_AmbientLight)
    {
        Trace(0, TRACE_COURT, "INF ERROR: AMBIENT LIGHT ALREADY EXISTS\n");
        SkipLine();
        return;
    }
    // The numbers go into a local array first, so a refused line leaves m_AmbientColour alone.
    float read[4];
    if (!GetValues(read, 4))
        return;
    memcpy(m_AmbientColour, read, sizeof m_AmbientColour);
    m_AmbientLight = RpLightCreate(rpLIGHTAMBIENT);
    if (!m_AmbientLight)
    {
        Trace(0, TRACE_COURT, "INF ERROR: FAILED TO CREATE AMBIENT LIGHT\n");
        return;
    }
    RpWorldAddLight(m_World, m_AmbientLight);
    const RwRGBAReal colour = {m_AmbientColour[0], m_AmbientColour[1], m_AmbientColour[2],
                               m_AmbientColour[3]};
    RpLightSetColor(m_AmbientLight, &colour);
}

// Makes a light with its own frame but does not count it. On success there is room at m_NumLights
// and the name fits its field, which StoreLight takes for granted. Null means the reason has been
// traced and nothing is left to release.
RpLight* CCourt::NewNamedLight(RwInt32 type, const char* kind, const char* name)
{
    if (m_NumLights >= COURT_MAX_LIGHTS)
    {
        Trace(0, TRACE_COURT, "INF ERROR: no room for light %s (%d lights)\n", name, COURT_MAX_LIGHTS);
        return nullptr;
    }
    if (strlen(name) >= COURT_LIGHT_NAME_SIZE)
    {
        Trace(0, TRACE_COURT, "INF ERROR: light name %s is too long\n", name);
        return nullptr;
    }
    RpLight* light = RpLightCreate(type);
    // A light without a frame could not be positioned or turned, so a failure of either creation
    // ends in the same branch, which destroys the light if it exists.
    RwFrame* frame = light ? RwFrameCreate() : nullptr;
    if (!frame)
    {
        Trace(0, TRACE_COURT, "INF ERROR: FAILED TO CREATE %s LIGHT %s\n", kind, name);
        if (light)
            RpLightDestroy(light);
        return nullptr;
    }
    RpLightSetFrame(light, frame);
    return light;
}

// Call this only with a light from NewNamedLight, since neither the capacity nor the name length
// is tested again. Name, colour and light share one index, so the count must go up last.
void CCourt::StoreLight(RpLight* light, const char* name, const float colour[4])
{
    const RwRGBAReal rgba = {colour[0], colour[1], colour[2], colour[3]};
    RpLightSetColor(light, &rgba);
    rt::CopyBounded(m_LightNames[m_NumLights], COURT_LIGHT_NAME_SIZE, name);
    memcpy(m_LightColours[m_NumLights], colour, sizeof m_LightColours[m_NumLights]);
    m_Lights[m_NumLights++] = light;
}

// Creates a directional light from a name, four colour channels and three angles. Unlike a spot
// light, it is added to the world and lights the scene.
void CCourt::ReadDirectLight()
{
    if (!m_World)
    {
        Trace(0, TRACE_COURT, "INF ERROR: (DIRECT) NO COURT LOADED\n");
        SkipLine();
        return;
    }
    char name[INF_TOKEN_SIZE];
    GetToken(name);
    float colour[4];
    for (float& channel : colour)
        channel = GetValue();
    const float ax = GetValue();
    const float ay = GetValue();
    const float az = GetValue();
    if (NumberRefused())
        return;
    RpLight* light = NewNamedLight(rpLIGHTDIRECTIONAL, "DIRECT", name);
    if (!light)
        return;
    RwFrame* frame = RpLightGetFrame(light);
    const RwV3d xAxis = {1.0f, 0.0f, 0.0f};
    const RwV3d yAxis = {0.0f, 1.0f, 0.0f};
    const RwV3d zAxis = {0.0f, 0.0f, 1.0f};
    // The first rotation replaces whatever the frame held and the others are applied after it. The
    // order is x, z, y although the script gives the angles as x, y, z; rotations do not commute,
    // so another order would aim the light elsewhere.
    RwFrameRotate(frame, &xAxis, ax, rwCOMBINEREPLACE);
    RwFrameRotate(frame, &zAxis, az, rwCOMBINEPOSTCONCAT);
    RwFrameRotate(frame, &yAxis, ay, rwCOMBINEPOSTCONCAT);
    StoreLight(light, name, colour);
    RpWorldAddLight(m_World, light);
}

// Reads a name, position, four colour channels, radius and cone angle. The stored light counts
// towards m_NumLights, and so towards the limit that RenderListEntry sets for the officials'
// shadows.
void CCourt::ReadSpotLight()
{
    if (!m_World)
    {
        Trace(0, TRACE_COURT, "INF ERROR: (SPOT) NO COURT LOADED\n");
        SkipLine();
        return;
    }
    char name[INF_TOKEN_SIZE];
    GetToken(name);
    RwV3d position;
    position.x = GetValue();
    position.y = GetValue();
    position.z = GetValue();
    float colour[4];
    for (float& channel : colour)
        channel = GetValue();
    const float radius = GetValue();
    const float cone = GetValue();
    if (NumberRefused())
        return;
    Trace(0, TRACE_COURT, "SPOT %s, %f %f %f, %f %f %f %f, %f, %f\n", name, static_cast<double>(position.x),
          static_cast<double>(position.y), static_cast<double>(position.z), static_cast<double>(colour[0]),
          static_cast<double>(colour[1]), static_cast<double>(colour[2]), static_cast<double>(colour[3]),
          static_cast<double>(radius), static_cast<double>(cone));
    RpLight* light = NewNamedLight(rpLIGHTSPOT, "SPOT", name);
    if (!light)
        return;
    // Aimed at the world's origin; never in the world: it serves the shadows.
    const RwV3d toOrigin = {-position.x, -position.y, -position.z};
    FrameLookAlong(RpLightGetFrame(light), position, toOrigin);
    RpLightSetRadius(light, radius);
    RpLightSetConeAngle(light, cone);
    StoreLight(light, name, colour);
}

// Both names are read before the capacity test, so a full table still consumes the line's
// arguments.
void CCourt::ReadDustTexture()
{
    char name[INF_TOKEN_SIZE];
    char mask[INF_TOKEN_SIZE];
    GetToken(name);
    GetToken(mask);
    if (m_NumDustTextures >= COURT_MAX_DUST_TEXTURES)
    {
        Trace(0, TRACE_COURT, "INF ERROR: no room for dust texture %s (%d textures)\n", name,
              COURT_MAX_DUST_TEXTURES);
        return;
    }
    SetImagePath(m_TexDirectory);
    RwTexDictionary* current = RwTexDictionaryGetCurrent();
    DebugPrintf("Current Tex Dic = %x\n", static_cast<unsigned>(reinterpret_cast<uintptr_t>(current)));
    if (current)
        ListTexDictionary(current);
    // A slot is taken only when the texture loads, so the table has no gaps and a failed name
    // costs no room.
    if (RwTexture* texture = ReadDictionaryTexture(name, mask))
        m_DustTextures[m_NumDustTextures++] = texture;
    // The image path is shared, so it is set back to the common folder whether or not the texture
    // was found.
    SetImagePath("textures");
}

// The script names only the picture; the mask's name is the same word with \"_o\" added, so CROWD1
// looks for CROWD1_o.
void CCourt::ReadCrowdTexture()
{
    char word[INF_TOKEN_SIZE];
    GetToken(word);
    if (m_NumCrowdTextures >= COURT_MAX_CROWD_TEXTURES)
    {
        Trace(0, TRACE_COURT, "INF ERROR: no room for crowd texture %s (%d textures)\n", word,
              COURT_MAX_CROWD_TEXTURES);
        return;
    }
    char mask[INF_TOKEN_SIZE + 4];
    rt::FormatBounded(mask, sizeof mask, "%s_o", word);
    SetImagePath(m_TexDirectory);
    if (RwTexture* texture = ReadDictionaryTexture(word, mask))
    {
        // Set on the texture itself, so linear filtering holds wherever it is drawn.
        RwTextureSetFilterMode(texture, rwFILTERLINEAR);
        m_CrowdTextures[m_NumCrowdTextures++] = texture;
    }
    SetImagePath("textures");
}

// Keeps each flash as three 16-bit centimetre values. The position is stored as read, without the
// court centre.
void CCourt::ReadCameraFlash()
{
    const float x = GetValue();
    const float y = GetValue();
    const float z = GetValue();
    if (NumberRefused())
        return;
    if (m_NumCameraFlashes >= COURT_MAX_CAMERA_FLASHES)
    {
        Trace(0, TRACE_COURT, "INF ERROR: no room for a camera flash (%d flashes)\n",
              COURT_MAX_CAMERA_FLASHES);
        return;
    }
    int16_t* flash = m_CameraFlashes[m_NumCameraFlashes++];
    flash[0] = Centimetres(x);
    flash[1] = Centimetres(y);
    flash[2] = Centimetres(z);
}

// The line carries five names, all read here before AddCrowdGroup judges them.
void CCourt::ReadCrowdGroup()
{
    char names[5][INF_TOKEN_SIZE];
    for (char* name : names)
        GetToken(name);
    AddCrowdGroup(names[0], names[1], names[2], names[3], names[4]);
}

void CCourt::ReadDisplayBoard()
{
    float values[10];
    // Tested before the display is created, so a refused line does not leave an empty one behind.
    if (!GetValues(values, 10))
        return;
    // The first valid line creates the display and later ones add their board to the same object.
    // The ten numbers are three triples and a single value.
    if (!m_Boards)
        m_Boards = std::make_unique<CScoreboardDisplay>();
    m_Boards->AddBoard({values[0], values[1], values[2]}, {values[3], values[4], values[5]},
                       {values[6], values[7], values[8]}, values[9]);
}

void CCourt::ReadFlag()
{
    const float x = GetValue();
    const float y = GetValue();
    const float z = GetValue();
    const float angle = GetValue();
    const float length = GetValue();
    const float height = GetValue();
    const float pole = GetValue();
    if (NumberRefused())
        return;
    // A later FLAG line replaces the flag.
    m_Flags = std::make_unique<CFlagCloth[]>(1);
    // The count goes with the one-element array above; the Flags entry of the render list loops up
    // to it.
    m_NumFlags = 1;
    CFlagCloth& flag = m_Flags[0];
    flag.m_Base = {x, y, z};
    // The hang point lies one flag height below the top of the pole: base y 0, pole 8 and height
    // 1.5 put it at 6.5.
    flag.m_HangPoint = {x, y + pole - height, z};
    flag.SetWindAngle(angle);
    flag.SetDimensions(length, height, pole);
    flag.LoadTextures(0);
}

// Carries out one command whose keyword has just been read. A case has to consume its own
// arguments or skip the line, because the next GetCommand starts where it stops. Refused input is
// traced or ignored, and the fields keep their earlier values.
void CCourt::HandleINFCommand(int32_t id, uint8_t singles)
{
    char word[INF_TOKEN_SIZE];
    char name[NAME_SIZE];
    switch (static_cast<ECourtKeyword>(id))
    {
    case ECourtKeyword::BspDirectory:
    {
        GetToken(word);
        char directory[COURT_FOLDER_SIZE];
        // Stored without the ARENAS prefix, which the BSP case adds itself when it builds the
        // path.
        rt::FormatBounded(directory, sizeof directory, "%s%s", word, singles ? "" : ".DBL");
        if (!FitsField(m_BspDirectory, sizeof m_BspDirectory, directory))
            Trace(0, TRACE_COURT, "INF ERROR: directory %s is too long\n", word);
        break;
    }
    case ECourtKeyword::DffDirectory:
        ReadDirectory(m_DffDirectory, "ARENAS\\", singles);
        // Later clump loads look here, so this line has to precede the models it serves. If the
        // directory was refused, the path is set to the one already held.
        gc_Clumps.SetPath(m_DffDirectory);
        break;
    case ECourtKeyword::SplineDirectory:
        ReadDirectory(m_SplineDirectory, "ARENAS\\", singles);
        break;
    case ECourtKeyword::TexDirectory:
        GetToken(word);
        if (!FitsField(m_TexDirectory, sizeof m_TexDirectory, word))
            Trace(0, TRACE_COURT, "INF ERROR: directory %s is too long\n", word);
        break;
    case ECourtKeyword::LoadSize:
    {
        int32_t bytes = 0;
        CTennisApp* app = GetTennisApp();
        // The integer is read first in the condition, so the argument is consumed even when there
        // is no app to tell.
        if (ReadInteger(&bytes) && app)
            app->SetLoadingTotalBytes(bytes);
        break;
    }
    case ECourtKeyword::Bsp:
    {
        GetToken(word);
        char path[COURT_FOLDER_SIZE];
        rt::FormatBounded(path, sizeof path, "ARENAS\\%s\\%s.BSP", m_BspDirectory, word);
        // One world for each court: replacing it would strand the lights already added to the
        // first.
        if (m_World)
        {
            Trace(0, TRACE_COURT, "INF ERROR: the court has its world already, %s ignored\n", path);
            break;
        }
        m_World = LoadBSP(path);
        if (!m_World)
        {
            Trace(0, TRACE_COURT, "INF ERROR: Failed to load court %s\n", path);
            break;
        }
        gc_Clumps.m_World = m_World;
        // This overwrites the centre with the world's origin, so an offset from an earlier
        // CourtCentre line would be lost.
        m_CourtCentre = *RpWorldGetOrigin(m_World);
        break;
    }
    case ECourtKeyword::CourtCentre:
    {
        float offset[3];
        if (!GetValues(offset, 3))
            break;
        // The offset is added to the centre, so repeated lines accumulate. Models already placed
        // do not move; only later ones use the new centre.
        m_CourtCentre.x += offset[0];
        m_CourtCentre.y += offset[1];
        m_CourtCentre.z += offset[2];
        break;
    }
    case ECourtKeyword::Dff:
        ReadModel(singles);
        break;
    case ECourtKeyword::CloneDff:
        ReadClonedModel();
        break;
    case ECourtKeyword::HAnim:
        GetToken(word);
        rt::FormatBounded(name, sizeof name, "%s.ANM", word);
        gc_Clumps.LoadAnimation(name);
        break;
    case ECourtKeyword::RotateDff:
    {
        GetToken(word);
        const float angle = GetValue();
        const int32_t index = FindCourtModel(word);
        // An unknown model is passed over without a trace. The angle has been read by then, so the
        // next command is found correctly.
        if (index >= 0 && !NumberRefused())
            ClumpRotateY(m_Models[index], angle, 0);
        break;
    }
    case ECourtKeyword::ScaleDff:
    {
        GetToken(word);
        const float sx = GetValue();
        const float sy = GetValue();
        const float sz = GetValue();
        const int32_t index = FindCourtModel(word);
        if (index >= 0 && !NumberRefused())
            ClumpScale(m_Models[index], sx, sy, sz);
        break;
    }
    case ECourtKeyword::Door:
    {
        GetToken(word);
        const float first = GetValue();
        const float second = GetValue();
        if (NumberRefused())
            break;
        if (m_NumDoors >= COURT_MAX_DOORS)
        {
            Trace(0, TRACE_COURT, "INF ERROR: no room for door %s (%d doors)\n", word, COURT_MAX_DOORS);
            break;
        }
        // Searches all registered clumps, not just the court's table, so a door may use a model
        // that has no court slot. It starts at its first angle.
        if (RpClump* model = gc_Clumps.FindClump(ModelName(name, sizeof name, word)))
            m_Doors[m_NumDoors++] = CourtDoor(first, second, model);
        else
            Trace(0, TRACE_COURT, "Cannot find clump %s\n", word);
        break;
    }
    case ECourtKeyword::ColCyl:
    case ECourtKeyword::DColCyl:
    {
        // Equal truth values mean the line suits the match: ColCyl in singles (true, true) and
        // DColCyl in doubles (false, false) are read, and the two mixed cases are skipped.
        const bool wanted = (static_cast<ECourtKeyword>(id) == ECourtKeyword::ColCyl) == (singles != 0);
        if (wanted)
            ReadCylinder();
        else
            SkipLine();
        break;
    }
    case ECourtKeyword::ReplayCameraHeight:
        ReadNumber(&m_ReplayCameraHeight);
        break;
    case ECourtKeyword::CourtLength:
        ReadNumber(&m_ArenaLength);
        break;
    case ECourtKeyword::CourtWidth:
        ReadNumber(&m_ArenaWidth);
        break;
    case ECourtKeyword::Metric:
        ReadSwitch(&m_Metric);
        break;
    case ECourtKeyword::ArenaSize:
        ReadInteger(&m_ArenaSize);
        break;
    case ECourtKeyword::Backdrop:
    {
        float rgba[4];
        if (!GetValues(rgba, 4))
            break;
        // The fraction is dropped first, then the value is held to a byte: 127.9 gives 127, 300
        // gives 255 and -5 gives 0.
        m_Backdrop.red = ClampByte(rt::TruncateToInt(rgba[0]), "BACKDROP");
        m_Backdrop.green = ClampByte(rt::TruncateToInt(rgba[1]), "BACKDROP");
        m_Backdrop.blue = ClampByte(rt::TruncateToInt(rgba[2]), "BACKDROP");
        m_Backdrop.alpha = ClampByte(rt::TruncateToInt(rgba[3]), "BACKDROP");
        break;
    }
    case ECourtKeyword::CourtSurface:
        GetToken(word);
        // The words are compared case-sensitively, and one that matches none of them sets
        // SURFACE_NONE instead of keeping the earlier surface.
        m_SurfaceKind = strcmp(word, "CLAY") == 0       ? SURFACE_CLAY
                        : strcmp(word, "CARPET") == 0   ? SURFACE_CARPET
                        : strcmp(word, "GRASS") == 0    ? SURFACE_GRASS
                        : strcmp(word, "CONCRETE") == 0 ? SURFACE_CONCRETE
                                                        : SURFACE_NONE;
        break;
    case ECourtKeyword::BallColor:
    {
        float rgb[3];
        if (!GetValues(rgb, 3))
            break;
        m_BallColour[0] = rgb[0];
        m_BallColour[1] = rgb[1];
        m_BallColour[2] = rgb[2];
        // The script gives only three channels; the fourth is fixed at full.
        m_BallColour[3] = 1.0f;
        break;
    }
    case ECourtKeyword::AdjustLineJudge:
        ReadNumber(&m_LineJudgeOffset);
        break;
    case ECourtKeyword::PlayerChairsOffset:
        ReadNumber(&m_ChairOffset);
        break;
    case ECourtKeyword::PlayerChairsXOffset:
        ReadNumber(&m_ChairXOffset);
        break;
    case ECourtKeyword::PlayerChairsYOffset:
        ReadNumber(&m_ChairYOffset);
        break;
    case ECourtKeyword::Umpire:
        ReadSwitch(&m_UmpireWanted);
        break;
    case ECourtKeyword::LineJudges:
    {
        int32_t count = 0;
        // The count is held to the capacity because the render list loops over the per-judge table
        // with it.
        if (ReadInteger(&count))
            m_NumLineJudges = ClampCount(count, COURT_MAX_LINE_JUDGES, "LINEJUDGES");
        break;
    }
    case ECourtKeyword::BallBoys:
    {
        int32_t count = 0;
        if (ReadInteger(&count))
            m_NumBallBoys = ClampCount(count, COURT_MAX_BALL_BOYS, "BALLBOYS");
        break;
    }
    case ECourtKeyword::LineJudgeModel:
        if (ReadJudgeModel(m_LineJudgeModel, m_LineJudgeModelHigh, "LINEJUDGEMODEL"))
        {
            // A new first model drops the second, so LINEJUDGEMODEL2 has to come after this line
            // to take effect. A refused name leaves both pairs as they were.
            m_LineJudgeModel2[0] = '\0';
            m_LineJudgeModel2High[0] = '\0';
        }
        break;
    case ECourtKeyword::LineJudgeModel2:
        ReadJudgeModel(m_LineJudgeModel2, m_LineJudgeModel2High, "LINEJUDGEMODEL2");
        break;
    case ECourtKeyword::BallBoyModel:
        GetToken(word);
        rt::CopyBounded(m_BallBoyModel, sizeof m_BallBoyModel, "bb");
        break;
    case ECourtKeyword::Scoreboard:
        ReadSwitch(&m_ScoreboardOn);
        break;
    case ECourtKeyword::ServeSpeed:
        ReadSwitch(&m_ServeSpeedOn);
        break;
    case ECourtKeyword::Ambient:
        ReadAmbientLight();
        break;
    case ECourtKeyword::Direct:
        ReadDirectLight();
        break;
    case ECourtKeyword::Spot:
        ReadSpotLight();
        break;
    case ECourtKeyword::LensFlare:
    {
        const float x = GetValue();
        const float y = GetValue();
        const float z = GetValue();
        if (NumberRefused())
            break;
        if (m_NumLensFlares >= COURT_MAX_LENS_FLARES)
            Trace(0, TRACE_COURT, "INF ERROR: no room for a lens flare (%d flares)\n", COURT_MAX_LENS_FLARES);
        else
            m_LensFlares[m_NumLensFlares++] = {x, y, z, 0.0f};
        break;
    }
    case ECourtKeyword::LightGlow:
    {
        const float x = GetValue();
        const float y = GetValue();
        const float z = GetValue();
        // Read as a number like the others and cut to an integer, so 3.7 is kept as 3.
        const int32_t parameter = rt::TruncateToInt(GetValue());
        if (NumberRefused())
            break;
        if (m_NumLightGlows >= COURT_MAX_LIGHT_GLOWS)
            Trace(0, TRACE_COURT, "INF ERROR: no room for a light glow (%d glows)\n", COURT_MAX_LIGHT_GLOWS);
        else
            m_LightGlows[m_NumLightGlows++] = {x, y, z, parameter, 0};
        break;
    }
    case ECourtKeyword::ScuffMarks:
        ReadSwitch(&m_ScuffMarksOn);
        break;
    case ECourtKeyword::DustTexture:
        ReadDustTexture();
        break;
    case ECourtKeyword::LoadCrowdTexture:
        ReadCrowdTexture();
        break;
    case ECourtKeyword::CrowdSequence:
        ReadCrowdGroup();
        break;
    case ECourtKeyword::ZudadeBoard:
        ReadDisplayBoard();
        break;
    case ECourtKeyword::Flag:
        ReadFlag();
        break;
    case ECourtKeyword::CrowdLodDistance:
        // The two numbers are read only to move past them; neither is kept.
        GetValue();
        GetValue();
        break;
    case ECourtKeyword::CamFlash:
        ReadCameraFlash();
        break;
    case ECourtKeyword::SnapshotForDofBlur:
        AddRenderEntries({{ECourtRender::SnapshotForDofBlur, 0, 0.0f}});
        break;
    case ECourtKeyword::RenderDofBlur:
        AddRenderEntries({{ECourtRender::RenderDofBlur, 0, 0.0f}});
        break;
    case ECourtKeyword::InvertCamera:
        AddRenderEntries({{ECourtRender::InvertCamera, 0, 0.0f}});
        break;
    case ECourtKeyword::State:
        GetToken(word);
        // The word becomes its code now, so drawing compares no text. An unknown word still takes
        // up a slot in the list, as code -1.
        AddRenderEntries({{ECourtRender::State, StateCode(word), 0.0f}});
        break;
    case ECourtKeyword::RenderDff:
        GetToken(word);
        // The name is resolved while the script is read, so the model must come from an earlier
        // line. Otherwise the entry holds -1 and draws nothing in any frame.
        AddRenderEntries({{ECourtRender::Model, static_cast<int16_t>(FindCourtModel(word)), 0.0f}});
        break;
    case ECourtKeyword::RenderFloor:
        AddRenderEntries({{ECourtRender::Floor, 0, 0.0f}});
        break;
    case ECourtKeyword::RenderCrowd:
        AddRenderEntries({{ECourtRender::Crowd, 0, 0.0f}});
        break;
    case ECourtKeyword::RenderBsp:
        AddRenderEntries({{ECourtRender::World, 0, 0.0f}});
        break;
    case ECourtKeyword::RenderShadows:
        AddRenderEntries({{ECourtRender::Shadows, 0, 0.0f}});
        break;
    case ECourtKeyword::RenderScuffs:
        AddRenderEntries({{ECourtRender::Scuffs, 0, 0.0f}});
        break;
    case ECourtKeyword::RenderPlayers:
        AddRenderEntries({{ECourtRender::Players, 0, 0.0f}});
        break;
    case ECourtKeyword::RenderOfficials:
        AddRenderEntries({{ECourtRender::Officials, 0, 0.0f}});
        break;
    case ECourtKeyword::RenderFlags:
        // One command stands for three steps, drawn in this order: flags, boards, then scuffs. It
        // needs three free slots or adds none.
        AddRenderEntries({{ECourtRender::Flags, 0, 0.0f},
                          {ECourtRender::Boards, 0, 0.0f},
                          {ECourtRender::Scuffs, 0, 0.0f}});
        break;
    case ECourtKeyword::RenderScore:
        AddRenderEntries({{ECourtRender::Boards, 0, 0.0f}, {ECourtRender::Scuffs, 0, 0.0f}});
        break;
    case ECourtKeyword::RotateDffX:
    case ECourtKeyword::RotateDffY:
    case ECourtKeyword::RotateDffZ:
    case ECourtKeyword::MoveDffX:
    case ECourtKeyword::MoveDffY:
    case ECourtKeyword::MoveDffZ:
    {
        GetToken(word);
        const float value = GetValue();
        if (NumberRefused())
            break;
        // The six keywords must be consecutive and in the order of RotateX to MoveZ, since the
        // kind comes from the distance between ids. MoveDffY is 4 past RotateDffX, and 14 + 4 = 18
        // is MoveY.
        const auto type = static_cast<ECourtRender>(
            static_cast<uint32_t>(ECourtRender::RotateX) +
            static_cast<uint32_t>(id - static_cast<int32_t>(ECourtKeyword::RotateDffX)));
        AddRenderEntries({{type, static_cast<int16_t>(FindCourtModel(word)), value}});
        break;
    }
    case ECourtKeyword::AnimateCourtClouds:
        AddRenderEntries({{ECourtRender::AnimateClouds, 0, 0.0f}});
        break;
    case ECourtKeyword::RenderTargets:
        AddRenderEntries({{ECourtRender::Targets, 0, 0.0f}});
        break;
    case ECourtKeyword::TexDictionary:
        Trace(0, TRACE_COURT, "INF ERROR: TEXTURE DICTIONARY NOT IMPLEMENTED!!!!!\n");
        SkipLine();
        break;
    case ECourtKeyword::TextureWithMask:
        Trace(0, TRACE_COURT, "INF ERROR: TEXTUREWITHMASK NOT IMPLEMENTED!!!!!\n");
        SkipLine();
        break;
    case ECourtKeyword::Texture:
        Trace(0, TRACE_COURT, "INF ERROR: TEXTURE NOT IMPLEMENTED!!!!!\n");
        SkipLine();
        break;
    default:
        Trace(0, TRACE_COURT, "UNHANDLED INF COMMAND %d\n", id);
        // Skipping keeps the arguments of a command without a case from being read as commands
        // themselves.
        SkipLine();
        break;
    }
}
