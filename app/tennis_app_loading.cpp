// The loading screen, kept alive from inside the archive's reads, the model
// load queue, and the texture-dictionary helpers.
#include "app/tennis_app.h"

#include "core/trace.h"
#include "app/main_loop.h"
#include "assets/char_file.h"
#include "assets/char_tex_dictionary.h"
#include "assets/chunk_stream.h"
#include "assets/texture_stream.h"
#include "camera/camera.h"
#include "frontend/menu_script_handler.h"
#include "match/game_state.h"
#include "overlay/onscreen.h"
#include "player/player_sequences.h"
#include "platform/kit/kit.h"
#include "platform/rt/rt.h"

namespace
{
constexpr RwUInt32 CHUNK_TEXDICTIONARY = 0x16;
// ListTexDictionary stops counting here.
constexpr int32_t LIST_TEXTURE_LIMIT = 101;
} // namespace

// Starts a new progress run: the byte count and the redraw time go to zero, and the front end gets
// the new total. In game mode 3, unless a court was just left, SetupArcadeIntro opens the arcade
// page in place of LOADINGMENU. If a screen is already up, its progress starts again but no menu
// is opened over it.
void CTennisApp::BeginLoadingScreen(int32_t totalBytes)
{
    RwResourcesEmptyArena();
    m_LoadingTotalBytes = totalBytes;
    m_LoadingBytes = 0;
    m_LoadingRedrawTime = 0.0f;
    gc_Frontend.SetVariableInt("TOTALBYTES", totalBytes);
    gc_Frontend.SetVariableInt("CURRENTBYTEPOSITION", 0);
    // Despite the name, 0 is the setting that loads a queued model within the call:
    // QueueCharacterModel passes m_LoadAtOnce == 1 on as oneStep. While the loading screen is up,
    // the whole queue may therefore be worked off in one go.
    m_LoadAtOnce = 0;
    ProcessLoadingQueue(false);
    if (!m_JustLeftCourt && gc_Frontend.GetVariableInt("GAMEMODE") == 3)
    {
        SetupArcadeIntro(totalBytes);
        return;
    }
    if (!m_LoadingScreenUp)
        gc_Frontend.GotoMenu("LOADINGMENU", 0, true);
    m_LoadingScreenUp = true;
}

void CTennisApp::EndLoadingScreen()
{
    Trace(0, TRACE_APP, "At loading finished\n");
    Trace(0, TRACE_APP, "Stopping interupt loading screen\n");
    // With the total at zero, AddLoadedBytes goes on counting but no longer sends positions to the
    // front end.
    m_LoadingTotalBytes = 0;
    RwResourcesEmptyArena();
    m_LoadingScreenUp = false;
    gc_Frontend.ExitMenu();
    gc_Frontend.ClearCurrentMenu();
    // From here on each QueueCharacterModel call takes a single queue step, so play or menus are
    // not held up by a full drain. During a match the flag stays as it was.
    if (!gc_GameState.IsInMatch())
        m_LoadAtOnce = 1;
}

// Changes the total in the middle of a run. Unlike BeginLoadingScreen it keeps the bytes counted
// so far and publishes them again against the new total.
void CTennisApp::SetLoadingTotalBytes(int32_t totalBytes)
{
    m_LoadingTotalBytes = totalBytes;
    gc_Frontend.SetVariableInt("TOTALBYTES", totalBytes);
    gc_Frontend.SetVariableInt("CURRENTBYTEPOSITION", m_LoadingBytes);
}

// The count grows even when no total is set, so a total given later through SetLoadingTotalBytes
// starts from the true position. The front end is told only while the total is not zero.
void CTennisApp::AddLoadedBytes(uint32_t bytes)
{
    m_LoadingBytes += static_cast<int32_t>(bytes);
    if (m_LoadingTotalBytes != 0)
        gc_Frontend.SetVariableInt("CURRENTBYTEPOSITION", m_LoadingBytes);
}

// Collects the time that RedrawLoadingScreen compares with APP_FRAME_STEP; a redraw that goes
// through sets it back to zero.
void CTennisApp::AddLoadingTime(float seconds)
{
    m_LoadingRedrawTime += seconds;
}

// Draws one frame of the menu through camera 1, then puts back the camera and the texture
// dictionary that were in use, because the loading code that asked for the redraw carries on
// afterwards with its own.
void CTennisApp::RedrawLoadingScreen(int32_t /*flags*/)
{
    // A redraw reads the archive itself and may be asked for in the middle
    // of a frame's drawing: neither may start another.
    if (m_LoadingRedrawTime < APP_FRAME_STEP || m_Redrawing || gc_Camera.IsUpdating())
        return;
    m_Redrawing = true;
    Trace(10, TRACE_APP, "Redrawing loading screen\n");
    RwTexDictionary* dictionary = RwTexDictionaryGetCurrent();
    const int32_t previous = gc_Camera.Select(1);
    gc_Camera.BeginUpdate(true);
    gc_Frontend.Render();
    gc_2DRender.CoverOutsideLayout();
    gc_Camera.EndUpdate();
    // The menu advances by one fixed step however much time has built up. After a stall of three
    // steps it still moves by one, and the other two are dropped when the time is cleared.
    gc_Frontend.Update(APP_FRAME_STEP);
    m_LoadingRedrawTime = 0.0f;
    gc_Camera.ShowRaster(0);
    // Camera 1 is already selected, and -1 is not handed back to Select.
    if (previous != 1 && previous != -1)
        gc_Camera.Select(previous);
    if (dictionary)
        RwTexDictionarySetCurrent(dictionary);
    m_Redrawing = false;
}

namespace
{
// Gives 0, 1 or 2. ProcessLoadingQueue compares the count from before and after LoadTextures to
// tell slow progress from an attempt that got nowhere.
int32_t CreatedDictionaries(const CCharacterData& character)
{
    return (character.m_LowDictionary && character.m_LowDictionary->IsCreated() ? 1 : 0) +
           (character.m_HighDictionary && character.m_HighDictionary->IsCreated() ? 1 : 0);
}

// Finds the entry's character anew on each call and gives null for an index outside the file's
// list. The entry's file must not be null, which QueueCharacterModel makes sure of before it
// builds one.
CCharacterData* CharacterOf(const CModelLoadEntry& entry)
{
    const auto& characters = entry.m_File->m_Characters;
    return entry.m_Index >= 0 && static_cast<size_t>(entry.m_Index) < characters.size()
               ? characters[static_cast<size_t>(entry.m_Index)].get()
               : nullptr;
}

// Frames since the given stamp, for the "vb" values of the queue's lines.
int32_t FramesSince(uint32_t stamp)
{
    // Unsigned subtraction stays right when the 32-bit stamp wraps: counter 3 with stamp
    // 4294967294 gives 5.
    return static_cast<int32_t>(GetMainLoop().GetFrameCounter() - stamp);
}
} // namespace

// Appends a model to the load queue and then runs the queue. An index of -1 asks for no model and
// succeeds even without a file. False means a null file, an index the file lacks, a model already
// loaded or already waiting, or a full queue.
bool CTennisApp::QueueCharacterModel(CCharFile* file, int32_t parameter, int32_t index)
{
    if (index == -1)
        return true;
    if (!file)
        return false;
    // This comes before the lookup and the loaded test, so both see the characters as the release
    // leaves them. It also happens for requests that are refused further down.
    if (file == m_MoveSetFile)
        file->ReleaseUnreferencedChars(parameter);
    const CModelLoadEntry entry = {.m_File = file, .m_Parameter = parameter, .m_Index = index};
    const CCharacterData* character = CharacterOf(entry);
    if (!character)
    {
        DebugPrintf("No character model %d\n", index);
        return false;
    }
    if (character->IsLoaded())
    {
        DebugPrintf("Model %d already loaded\n", index);
        return false;
    }
    // The parameter is not compared: the same file and index with another parameter still counts
    // as a duplicate.
    for (int32_t i = 0; i < m_LoadQueueCount; ++i)
    {
        if (m_LoadQueue[i].m_File == file && m_LoadQueue[i].m_Index == index)
        {
            DebugPrintf("Already queued model %d\n", index);
            return false;
        }
    }
    if (m_LoadQueueCount >= APP_LOAD_QUEUE_SIZE)
    {
        DebugPrintf("Queued the maximum amount of characters\n");
        return false;
    }
    DebugPrintf("Queuing Character Model %d\n", index);
    m_LoadQueue[m_LoadQueueCount++] = entry;
    DebugPrintf("Calling RTLF...\n");
    // With m_LoadAtOnce at 1 and nothing in progress, this step only marks the head of the queue
    // as current, and later calls do the loading. Otherwise the model queue is worked off before
    // the call returns, provided there is a move-set file.
    ProcessLoadingQueue(m_LoadAtOnce == 1);
    DebugPrintf("  Done\n");
    return true;
}

// Removes the first entry with this file and index. A parameter of 0 matches whatever parameter
// was queued, and without a match nothing changes.
void CTennisApp::UnqueueCharacterModel(CCharFile* file, int32_t parameter, int32_t index)
{
    for (int32_t i = 0; i < m_LoadQueueCount; ++i)
    {
        const CModelLoadEntry& entry = m_LoadQueue[i];
        if (entry.m_Index != index || entry.m_File != file ||
            (parameter != 0 && entry.m_Parameter != parameter))
            continue;
        CCharacterData* character = CharacterOf(entry);
        // The head may be half done, because ProcessLoadingQueue keeps it in m_pCurrentCharacter
        // between steps. A model that has its textures but is not yet loaded is destroyed, and the
        // pointer is cleared so that the next step does not go on loading a model that has left
        // the queue.
        if (i == 0 && character && character == m_pCurrentCharacter)
        {
            if (character->AreTexturesLoaded() && !character->IsLoaded())
                character->Destroy();
            m_pCurrentCharacter = nullptr;
        }
        RemoveQueueEntry(i);
        Trace(0, TRACE_APP, "Unqueued character model %d\n", index);
        return;
    }
}

// Moves the later entries down by one, so models load in the order they were asked for: A, B, C
// without entry 0 becomes B, C. The index must be valid, since the count drops in any case, and a
// reference into the queue names a different entry afterwards.
void CTennisApp::RemoveQueueEntry(int32_t i)
{
    for (int32_t k = i; k + 1 < m_LoadQueueCount; ++k)
        m_LoadQueue[k] = m_LoadQueue[k + 1];
    --m_LoadQueueCount;
}

// Each turn first does the work chosen by the turn before, then chooses the next piece, models
// ahead of sequences. With oneStep a new model takes three calls if its textures come in one go:
// the first chooses it, the second loads the textures and chooses it again, the third loads the
// model and removes the entry. Without oneStep the turns repeat until a return inside the loop.
void CTennisApp::ProcessLoadingQueue(bool oneStep)
{
    Trace(10, TRACE_APP, "CTennisApp::ProcessLoadingQueue() Entered\n");
    if (!m_MoveSetFile)
        return;
    // The frame of the last texture load, kept between calls and used only for the log lines.
    static uint32_t s_TextureStamp = 0;
    do
    {
        if (m_pCurrentCharacter)
        {
            CCharacterData* character = m_pCurrentCharacter;
            // Cleared before the work starts; if the model needs another turn, the second half
            // finds it at the head of the queue and chooses it again.
            m_pCurrentCharacter = nullptr;
            const int32_t index = m_LoadQueueCount > 0 ? m_LoadQueue[0].m_Index : -1;
            if (!character->AreTexturesLoaded())
            {
                Trace(0, TRACE_APP, "**** Character texture dictionary queued (vb %d)\n",
                      FramesSince(s_TextureStamp));
                const int32_t before = CreatedDictionaries(*character);
                character->LoadTextures();
                Trace(0, TRACE_APP, "**** Loaded player %d td (vb %d)!\n", index,
                      FramesSince(s_TextureStamp));
                s_TextureStamp = GetMainLoop().GetFrameCounter();
                // A dictionary that cannot be made would be asked for again
                // at every step.
                if (!character->AreTexturesLoaded() && CreatedDictionaries(*character) == before &&
                    m_LoadQueueCount > 0)
                {
                    Trace(0, TRACE_APP, "Couldn't load the textures of player %d - dropped from the queue\n",
                          index);
                    RemoveQueueEntry(0);
                }
            }
            else
            {
                Trace(0, TRACE_APP, "**** Player file qued %d\n", index);
                // Dictionary 1 is the common one with the placeholder part textures, registered by
                // LoadSharedGameAssets. A full drain does not ask for it here and works with what
                // its caller set up.
                if (oneStep)
                    gc_Frontend.UseTexDictionary(1, false);
                character->Load("");
                Trace(0, TRACE_APP, "**** Loaded player model %d (vb %d)!\n", index,
                      FramesSince(s_TextureStamp));
                if (m_LoadQueueCount > 0)
                    RemoveQueueEntry(0);
                else
                    Trace(0, TRACE_APP, "Model Loading Queue Screwed!!!!!!!!\n");
            }
        }
        else if (m_pCurrentSequence)
        {
            Trace(1, TRACE_APP, "**** Sequence file qued '%s', '%s' (vb %d)\n", m_pCurrentSequence->m_Name,
                  m_pCurrentSequence->m_File, FramesSince(s_TextureStamp));
            m_pCurrentSequence->LoadAnimation("", true);
            m_pCurrentSequence = nullptr;
            // The index moves on whether or not an animation came of the load, so a sequence whose
            // file fails is tried once and cannot block the rest.
            ++m_SequenceIndex;
        }

        if (m_LoadQueueCount > 0)
        {
            const CModelLoadEntry& head = m_LoadQueue[0];
            CCharacterData* character = CharacterOf(head);
            Trace(0, TRACE_APP, "Head of model loading queue: pFile = %08x, model = %d; queue length = %d\n",
                  static_cast<unsigned>(reinterpret_cast<uintptr_t>(head.m_File)), head.m_Index,
                  m_LoadQueueCount);
            if (!character)
            {
                RemoveQueueEntry(0);
                // In a do-while loop this jumps to the test at the bottom: a full drain looks at
                // the next entry, a single step ends.
                continue;
            }
            Trace(0, TRACE_APP, "  pData = %x, pData->TexDictLoaded() = %s, pData->m_nAtomics = %d\n",
                  static_cast<unsigned>(reinterpret_cast<uintptr_t>(character)),
                  character->AreTexturesLoaded() ? "true" : "false",
                  static_cast<int32_t>(character->m_Atomics.size()));
            if (!character->AreTexturesLoaded() || !character->IsLoaded())
            {
                m_pCurrentCharacter = character;
            }
            else
            {
                Trace(0, TRACE_APP, "Already loaded player model %d!\n", head.m_Index);
                RemoveQueueEntry(0);
            }
        }
        else
        {
            // The move-set's animations of the player sequences, one at a
            // time; the others are passed over.
            const int32_t count = static_cast<int32_t>(m_MoveSetFile->m_Sequences.size());
            while (m_SequenceIndex < count && !m_pCurrentSequence)
            {
                CSequenceData* sequence =
                    m_MoveSetFile->m_Sequences[static_cast<size_t>(m_SequenceIndex)].get();
                if (sequence->m_Animation)
                {
                    ++m_SequenceIndex;
                }
                else if (IsPlayerSequenceName(sequence->m_Name))
                {
                    m_pCurrentSequence = sequence;
                }
                else
                {
                    Trace(1, TRACE_APP, "Ignoring sequence %d (%s)\n", m_SequenceIndex, sequence->m_Name);
                    ++m_SequenceIndex;
                    // An ignored sequence ends the call even in a full drain, which is why
                    // DrainLoadQueues calls again until the index has passed the last sequence.
                    return;
                }
            }
            if (!m_pCurrentSequence)
            {
                // Reached when no model waits and the sequences are used up, so every further idle
                // call binds them again.
                BindSequencesToAnimations(m_MoveSetFile);
                return;
            }
        }
    } while (!oneStep);
}

// Walks the dictionary twice with one callback, first to count and then to print. Returning null
// ends a RenderWare walk, so the count cannot go above LIST_TEXTURE_LIMIT; the printing walk
// always returns the texture and covers them all.
void ListTexDictionary(RwTexDictionary* dictionary)
{
    struct CList
    {
        int32_t m_Count = 0;
        bool m_Print = false;
    } list;
    auto visit = [](RwTexture* texture, void* data) -> RwTexture*
    {
        CList* state = static_cast<CList*>(data);
        if (!state->m_Print)
            return ++state->m_Count < LIST_TEXTURE_LIMIT ? texture : nullptr;
        const RwRaster* raster = RwTextureGetRaster(texture);
        const int32_t w = raster ? RwRasterGetWidth(raster) : 0;
        const int32_t h = raster ? RwRasterGetHeight(raster) : 0;
        const int32_t d = raster ? RwRasterGetDepth(raster) : 0;
        // The size in bytes comes from the bit depth: 16 x 4 x 16 gives 128. A texture without a
        // raster prints zeros.
        Trace(0, TRACE_APP, "Texture: %s; %d x %d x %d (=%d), refs=%d\n", RwTextureGetName(texture), w, h, d,
              w * h * d / 8, texture->refCount);
        return texture;
    };
    RwTexDictionaryForAllTextures(dictionary, visit, &list);
    Trace(0, TRACE_APP, "Files in Tex Dictionary = %d\n", list.m_Count);
    list.m_Print = true;
    RwTexDictionaryForAllTextures(dictionary, visit, &list);
}

// The caller owns the dictionary returned and frees it with DestroyTexDictionary. The result is
// null if the file does not open, holds no dictionary chunk, cannot be read or does not close;
// once opened, the stream is closed on each of these ways out.
RwTexDictionary* LoadTexDictionary(const char* fileName)
{
    Trace(-1, TRACE_APP, "Attempting to load texture dictionary %s...\n", fileName);
    RwStream* stream = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMREAD, fileName);
    if (!stream)
    {
        Trace(-1, TRACE_APP, "Failed to open file\n");
        return nullptr;
    }
    if (!RwStreamFindChunk(stream, CHUNK_TEXDICTIONARY, nullptr, nullptr))
    {
        Trace(0, TRACE_APP, "Failed to find dictionary %s, stream=%p\n", fileName,
              static_cast<void*>(stream));
        RwStreamClose(stream, nullptr);
        return nullptr;
    }
    RwTexDictionary* dictionary = RwTexDictionaryStreamRead(stream);
    if (!RwStreamClose(stream, nullptr))
    {
        Trace(-1, TRACE_APP, "Failed to close dictionary\n");
        // The dictionary read is not handed out: it would leak.
        DestroyTexDictionary(dictionary);
        return nullptr;
    }
    return dictionary;
}

// Makes no file: the request is logged and reported as done, and the dictionary is not touched.
bool WriteTexDictionary(const char* fileName, RwTexDictionary* /*dictionary*/)
{
    Trace(0, TRACE_APP, "Writing Texture Dictionary: %s\n", fileName);
    Trace(0, TRACE_APP, "Quad Denied.\n");
    return true;
}

void DestroyTexDictionary(RwTexDictionary* dictionary)
{
    if (!dictionary)
        return;
    auto remove = [](RwTexture* texture, void*) -> RwTexture*
    {
        Trace(1, TRACE_APP, "Destroying texture %s (%p)\n", RwTextureGetName(texture),
              static_cast<void*>(texture));
        // The texture leaves the dictionary first, then gives up one reference, so a texture still
        // referenced elsewhere lives on outside it. The pointer returned below only tells the walk
        // to continue and must not be read, as the texture may be gone.
        RwTexDictionaryRemoveTexture(texture);
        RwTextureDestroy(texture);
        return texture;
    };
    RwTexDictionaryForAllTextures(dictionary, remove, nullptr);
    RwTexDictionaryDestroy(dictionary);
}

// RwTextureRead adds a reference when it finds the name in the current dictionary. That extra one
// is dropped again, so a held texture with a count of 1 goes to 2 and back to 1, and repeated
// calls do not pile up references. The caller borrows the texture from the dictionary.
RwTexture* ReadDictionaryTexture(const char* name, const char* mask)
{
    RwTexture* held = RwTexDictionaryFindNamedTexture(RwTexDictionaryGetCurrent(), name);
    RwTexture* texture = RwTextureRead(name, mask);
    if (texture && texture == held)
        RwTextureDestroy(texture);
    return texture;
}

bool CTennisApp::SetImagePath(const char* folder)
{
    // The leading :: picks the free function; without it the member would call itself without end.
    return ::SetImagePath(folder);
}

// Adds the trailing separator, so "textures" becomes "textures\" and image names can be appended
// directly. A null folder counts as an empty one.
bool SetImagePath(const char* folder)
{
    char path[260];
    rt::FormatBounded(path, sizeof path, "%s\\", folder ? folder : "");
    return RwImageSetPath(path) != nullptr;
}
