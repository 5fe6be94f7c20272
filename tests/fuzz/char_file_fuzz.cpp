// libFuzzer target: any bytes as a character file. The reader must refuse
// what it cannot read without reading out of bounds, leaking or hanging;
// whatever it accepts must write out again.
#include <cstddef>
#include <cstdint>

#include "assets/char_file.h"
#include "assets/stream_plugins.h"
#include "platform/kit/kit.h"
#include "tests/fuzz/fuzz_quiet.h"

namespace
{

bool StartEngine()
{
    return RwEngineInit(nullptr, 0, 0) && RpSplinePluginAttach() && AttachStreamPlugins() &&
           RwEngineOpen(nullptr) && RwEngineStart();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Started = StartEngine();
    if (!s_Started)
        return 0;
    RwMemory memory = {const_cast<RwUInt8*>(data), static_cast<RwUInt32>(size)};
    RwStream* stream = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &memory);
    if (!stream)
        return 0;
    CCharFile file;
    if (file.Read(stream, ""))
    {
        RwMemory written = {nullptr, 0};
        RwStream* out = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMWRITE, &written);
        if (out)
        {
            file.Write(out);
            RwStreamClose(out, &written);
            RwFree(written.start);
        }
    }
    RwStreamClose(stream, nullptr);
    return 0;
}
