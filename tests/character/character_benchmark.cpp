// The frame step of a court's worth of characters: 13 (four players, the
// umpire, line judges and ball boys) each blending four channels, on the
// shared test figure and the null device. Run by hand.
#include <benchmark/benchmark.h>

#include <array>

#include "platform/kit/kit.h"

#include "assets/stream_plugins.h"
#include "character/anim_char.h"
#include "tests/character/anim_char_fixture.h"

namespace
{
constexpr int32_t NUM_CHARACTERS = 13;

// The kit on the null device with the game's plug-ins, and the figure's
// files in a temporary folder, opened.
class CFigureWorld
{
public:
    CFigureWorld()
    {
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
} // namespace
