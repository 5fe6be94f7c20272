// Private: the engine's state, for the kit's other modules.
#pragma once

namespace kit
{

enum class EngineState
{
    Uninitialised, // before RwEngineInit, after RwEngineTerminate
    Initialised,   // plug-ins may attach
    Opened,        // the device is open; subsystem and mode may be chosen
    Started,       // running
};

EngineState GetEngineState();

} // namespace kit
