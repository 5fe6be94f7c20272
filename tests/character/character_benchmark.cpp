// The frame step of a court's worth of characters: 13 (four players, the
// umpire, line judges and ball boys) each blending four channels, on the
// shared test figure and the null device; and the renewal of one
// character's shadow textures on the GL device. Run by hand.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/kit/kit.h"
#include "platform/kit/rw_gl_device.h"

#include "assets/stream_plugins.h"
#include "character/anim_char.h"
#include "character/char_shadow.h"
#include "court/court.h"
#include "tests/character/anim_char_fixture.h"

namespace
{
constexpr int32_t NUM_CHARACTERS = 13;

// The kit on the device (null: the null device) with the game's plug-ins,
// and the figure's files in a temporary folder, opened.
class CFigureWorld
{
public:
    explicit CFigureWorld(kit::Device* device = nullptr)
    {
        kit::SetDevice(device);
        RwEngineInit(nullptr, 0, 0);
        RpWorldPluginAttach();
        RpSkinPluginAttach();
        RpSplinePluginAttach();
        RpCollisionPluginAttach();
        RpMatFXPluginAttach();
        RpHAnimPluginAttach();
        RpLODAtomicPluginAttach();
        AttachStreamPlugins();
        RwEngineOpen(nullptr);
        RwEngineStart();
        m_Textures = chartest::MakeFigureModelTextures();
        RwTexDictionarySetCurrent(m_Textures);
        chartest::WriteFigureAssets(m_Folder.Path());
        CCharFile source;
        chartest::AddFigureRecords(&source);
        const std::string path = chartest::WriteCharFile(source, m_Folder.Path(), "FIGURE.CHR");
        m_Ready = m_File.Open(path.c_str(), true, true, true, nullptr);
        for (auto& character : m_File.m_Characters)
            character->m_RefCount = 1;
    }
    ~CFigureWorld()
    {
        m_File.Destroy();
        RwTexDictionarySetCurrent(nullptr);
        RwTexDictionaryDestroy(m_Textures);
        RwEngineStop();
        RwEngineClose();
        RwEngineTerminate();
        kit::SetDevice(nullptr);
    }
    CFigureWorld(const CFigureWorld&) = delete;
    CFigureWorld& operator=(const CFigureWorld&) = delete;

    CTempFolder m_Folder;
    RwTexDictionary* m_Textures = nullptr;
    CCharFile m_File;
    bool m_Ready = false;
};

void BM_ProcessCourtOfCharacters(benchmark::State& state)
{
    CFigureWorld world;
    if (!world.m_Ready)
    {
        state.SkipWithError("the figure did not load");
        return;
    }
    std::array<CAnimChar, NUM_CHARACTERS> characters;
    // The looping run four times from different points, fading in over a
    // long time: all four channels stay in the blend.
    for (int32_t i = 0; i < NUM_CHARACTERS; ++i)
    {
        CAnimChar& character = characters[static_cast<size_t>(i)];
        character.m_pCharFile = &world.m_File;
        character.SetCharacter(i % 2);
        character.m_RootMotionSuppressed = true;
        for (int32_t k = 0; k < ANIMCHAR_NUM_CHANNELS; ++k)
        {
            character.SetAnim(chartest::SEQ_RUN, 0.1f * static_cast<float>(k + i), 1.0f, 1.0e6f, 0.0f, 0.0f);
            character.Play(EAnimPlayMode::Forward);
        }
    }
    for (auto _ : state)
    {
        for (CAnimChar& character : characters)
            benchmark::DoNotOptimize(character.Process(1.0f / 60.0f));
    }
    state.counters["channels"] = characters[0].m_RingCount;
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    for (CAnimChar& character : characters)
        character.Destroy();
}
BENCHMARK(BM_ProcessCourtOfCharacters);

// CCharShadow::Update on the GL device for one waving character lit by 1 or
// 4 court lights (128 or 64 pixels): every iteration renews each shadow's
// texture, then reads one pixel of each back, which waits for the drawing.
void BM_ShadowUpdate(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::unique_ptr<kit::Device> device = kit::CreateGlDevice();
    CFigureWorld world(device.get());
    if (!world.m_Ready || !device)
    {
        state.SkipWithError("no GL device or figure");
        return;
    }
    const int32_t lights = static_cast<int32_t>(state.range(0));
    for (int32_t i = 0; i < lights; ++i)
        chartest::AddCourtLight(rpLIGHTDIRECTIONAL, {1.0f, 1.0f, 1.0f, 1.0f},
                                {0.5f * static_cast<float>(i % 2), -0.7071f, 0.7071f});
    CAnimChar character;
    character.m_TextureShadowWanted = true;
    character.m_pCharFile = &world.m_File;
    character.SetCharacter(chartest::FIGURE_CHAR_FIRST);
    character.SetAnim(chartest::SEQ_WAVE, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    character.Play(EAnimPlayMode::Forward);
    character.Process(0.5f);
    std::vector<RwRaster*> pixels;
    for (const std::unique_ptr<CCharShadow>& shadow : character.m_Shadows)
    {
        RwRaster* pixel = RwRasterCreate(1, 1, 0, rwRASTERTYPECAMERATEXTURE | rwRASTERDONTALLOCATE);
        RwRect corner = {0, 0, 1, 1};
        RwRasterSubRaster(pixel, shadow->m_Raster, &corner);
        pixels.push_back(pixel);
    }
    for (auto _ : state)
    {
        character.m_ShadowDirty = true;
        character.UpdateShadows();
        for (RwRaster* pixel : pixels)
        {
            benchmark::DoNotOptimize(RwRasterLock(pixel, 0, rwRASTERLOCKREAD));
            RwRasterUnlock(pixel);
        }
    }
    state.counters["shadows"] = static_cast<double>(character.m_Shadows.size());
    state.counters["pixels"] = character.m_Shadows.empty() ? 0.0 : character.m_Shadows[0]->m_RasterSize;
    for (RwRaster* pixel : pixels)
        RwRasterDestroy(pixel);
    character.Destroy();
    gc_Court.Reset();
}
BENCHMARK(BM_ShadowUpdate)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);
} // namespace
