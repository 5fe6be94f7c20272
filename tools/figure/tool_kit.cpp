/*
 * Brings the kit's engine up through init, plug-in attachment, open and start, and takes it down
 * through the same stages in reverse.
 */
#include "tools/figure/tool_kit.h"

#include "platform/kit/kit.h"

#include "assets/stream_plugins.h"

namespace figure
{

bool StartToolKit(std::string* error)
{
    if (!RwEngineInit(nullptr, 0, 0))
    {
        *error = "the kit does not start";
        return false;
    }
    // Plug-ins extend the engine's objects, so they attach after init and before open; the first
    // failure skips the remaining calls.
    if (!RpWorldPluginAttach() || !RpSkinPluginAttach() || !RpSplinePluginAttach() ||
        !RpCollisionPluginAttach() || !RpMatFXPluginAttach() || !RpHAnimPluginAttach() ||
        !RpLODAtomicPluginAttach() || !AttachStreamPlugins() || !RwEngineOpen(nullptr) || !RwEngineStart())
    {
        *error = "the kit's plug-ins or device do not start";
        RwEngineTerminate();
        return false;
    }
    return true;
}

void StopToolKit()
{
    RwEngineStop();
    RwEngineClose();
    RwEngineTerminate();
}

} // namespace figure
