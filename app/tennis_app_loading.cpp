// The loading screen, kept alive from inside the archive's reads, the model
// load queue, and the texture-dictionary helpers.
#include "app/tennis_app.h"

#include "app/trace.h"
#include "assets/chunk_stream.h"
#include "assets/texture_stream.h"
#include "court/camera.h"
#include "frontend/menu_script_handler.h"
#include "match/game_state.h"
#include "platform/kit/kit.h"
#include "platform/rt/rt.h"

namespace
{
constexpr RwUInt32 CHUNK_TEXDICTIONARY = 0x16;
// ListTexDictionary stops counting here.
constexpr int32_t LIST_TEXTURE_LIMIT = 101;
constexpr const char* ARCADE_COURTS[] = {"ENGLAND", "USA", "BELGIUM", "AUSIE", "FRANCE"};
} // namespace

void CTennisApp::BeginLoadingScreen(int32_t totalBytes)
{
    RwResourcesEmptyArena();
    m_LoadingTotalBytes = totalBytes;
    m_LoadingBytes = 0;
    m_LoadingRedrawTime = 0.0f;
    gc_Frontend.SetVariableInt("TOTALBYTES", totalBytes);
    gc_Frontend.SetVariableInt("CURRENTBYTEPOSITION", 0);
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

void CTennisApp::SetupArcadeIntro(int32_t /*totalBytes*/)
{
    const bool doubles = gc_Frontend.GetVariableInt("ARCADEMODE") != 0;
    const int32_t round = gc_Frontend.GetVariableInt("ARCADEROUND");
    if (round >= 1 && round <= 5)
        gc_Frontend.SetVariableString("COURTNAME", ARCADE_COURTS[round - 1]);
    if (!m_LoadingScreenUp)
        gc_Frontend.GotoMenu(doubles ? "ARCADEMENUDOUBLES" : "ARCADMENUSINGLES", 0, false);
    m_LoadingScreenUp = true;
}

void CTennisApp::EndLoadingScreen()
{
    Trace(0, TRACE_APP, "At loading finished\n");
    Trace(0, TRACE_APP, "Stopping interupt loading screen\n");
    m_LoadingTotalBytes = 0;
    RwResourcesEmptyArena();
    m_LoadingScreenUp = false;
    gc_Frontend.ExitMenu();
    gc_Frontend.ClearCurrentMenu();
    if (!gc_GameState.IsInMatch())
        m_LoadAtOnce = 1;
}

void CTennisApp::SetLoadingTotalBytes(int32_t totalBytes)
{
    m_LoadingTotalBytes = totalBytes;
    gc_Frontend.SetVariableInt("TOTALBYTES", totalBytes);
    gc_Frontend.SetVariableInt("CURRENTBYTEPOSITION", m_LoadingBytes);
}

void CTennisApp::AddLoadedBytes(uint32_t bytes)
{
    m_LoadingBytes += static_cast<int32_t>(bytes);
    if (m_LoadingTotalBytes != 0)
        gc_Frontend.SetVariableInt("CURRENTBYTEPOSITION", m_LoadingBytes);
}

void CTennisApp::AddLoadingTime(float seconds)
{
    m_LoadingRedrawTime += seconds;
}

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
    gc_Camera.EndUpdate();
    gc_Frontend.Update(APP_FRAME_STEP);
    m_LoadingRedrawTime = 0.0f;
    gc_Camera.ShowRaster(0);
    if (previous != 1 && previous != -1)
        gc_Camera.Select(previous);
    if (dictionary)
        RwTexDictionarySetCurrent(dictionary);
    m_Redrawing = false;
}

void CTennisApp::ProcessLoadingQueue(bool /*oneStep*/)
{
    Trace(10, TRACE_APP, "CTennisApp::ProcessLoadingQueue() Entered\n");
}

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
        Trace(0, TRACE_APP, "Texture: %s; %d x %d x %d (=%d), refs=%d\n", RwTextureGetName(texture), w, h, d,
              w * h * d / 8, texture->refCount);
        return texture;
    };
    RwTexDictionaryForAllTextures(dictionary, visit, &list);
    Trace(0, TRACE_APP, "Files in Tex Dictionary = %d\n", list.m_Count);
    list.m_Print = true;
    RwTexDictionaryForAllTextures(dictionary, visit, &list);
}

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

bool WriteTexDictionary(const char* fileName, RwTexDictionary* /*dictionary*/)
{
    Trace(0, TRACE_APP, "Writing Texture Dictionary: %s\n", fileName);
    Trace(-1, TRACE_APP, "Quad Denied.\n");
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
        RwTexDictionaryRemoveTexture(texture);
        return texture;
    };
    RwTexDictionaryForAllTextures(dictionary, remove, nullptr);
    RwTexDictionaryDestroy(dictionary);
}

bool SetImagePath(const char* folder)
{
    char path[260];
    rt::FormatBounded(path, sizeof path, "%s\\", folder ? folder : "");
    return RwImageSetPath(path) != nullptr;
}
