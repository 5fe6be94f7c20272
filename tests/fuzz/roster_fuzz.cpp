// libFuzzer target: any bytes as the roster script "PLAYERS.INF", read
// through a main archive by the roster loader. Loading must stay within its
// rows and fields and end; every record it keeps must hold terminated texts,
// an announcer id the umpire can call (or none), and dictionaries that can be
// made and dropped; records outside the roster come back as the default.
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/kit/kit.h"
#include "core/pak_file.h"
#include "assets/player_profile.h"
#include "tests/fuzz/fuzz_archive.h"
#include "tests/fuzz/fuzz_quiet.h"
#include "tests/fuzz/scratch_folder.h"

namespace
{
template <size_t N> void CheckText(const char (&text)[N])
{
    if (memchr(text, '\0', N) == nullptr)
        abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietLogs();
    if (!RwEngineInit(nullptr, 0, 0) || !RwEngineOpen(nullptr) || !RwEngineStart())
        abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CFuzzArchive s_Archive({}, {"SCRIPTS\\PLAYERS.INF"},
                                  ScratchFolder("vantor_roster_fuzz_XXXXXX") + "/DATAPC.PAK");
    s_Archive.Open(data, size);
    CPlayerProfile* roster = nullptr;
    float speeds[3] = {1.0f, 2.0f, 3.0f};
    const int32_t count = LoadPlayersInf("SCRIPTS\\PLAYERS.INF", &roster, &speeds[0], &speeds[1], &speeds[2]);
    gc_PakFile.Close();
    if (count < 0 || count > PLAYER_MAX_ROSTER || (count > 0 && !roster))
        abort();
    for (int32_t index = -1; index <= count; ++index)
    {
        const CPlayerProfile& record = GetRosterRecord(roster, count, index);
        if ((index < 0 || index == count) && record.m_Name[0] != '\0')
            abort();
        CheckText(record.m_Name);
        CheckText(record.m_ShortName);
        CheckText(record.m_Country);
        CheckText(record.m_HomeTown);
        CheckText(record.m_ModelLow);
        CheckText(record.m_ModelMed);
        CheckText(record.m_ModelHigh);
        if (record.m_AnnouncerId < -1 || record.m_AnnouncerId >= PLAYER_ANNOUNCER_IDS)
            abort();
        for (CCharTexDictionary* dictionary : {record.m_LowDictionary.get(), record.m_HighDictionary.get()})
        {
            CheckText(dictionary->m_Path);
            for (const auto& name : dictionary->m_TextureNames)
                CheckText(name);
        }
        if (index >= 0 && index < count)
        {
            record.m_LowDictionary->Create();
            record.m_LowDictionary->Destroy();
        }
    }
    delete[] roster;
    return 0;
}
