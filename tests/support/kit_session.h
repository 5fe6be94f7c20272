// The rendering kit started for a test: on a device (null: the built-in null
// device), with a 6 MB resource arena, the plug-ins the test asks for and
// the PNG reader; and stopped again.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "platform/kit/kit.h"

namespace testsupport
{

using PluginAttach = RwBool (*)();

inline void StartKit(kit::Device* device, std::initializer_list<PluginAttach> plugins = {})
{
    ASSERT_TRUE(kit::SetDevice(device));
    ASSERT_TRUE(RwEngineInit(nullptr, rwENGINEINITNOFREELISTS, 0x600000));
    for (const PluginAttach attach : plugins)
        ASSERT_TRUE(attach());
    RwEngineOpenParams params = {nullptr};
    ASSERT_TRUE(RwEngineOpen(&params));
    ASSERT_TRUE(RwEngineStart());
    RwImageRegisterImageFormat("png", RtPNGImageRead, nullptr);
}

inline void StopKit()
{
    RwEngineStop();
    RwEngineClose();
    RwEngineTerminate();
    kit::SetDevice(nullptr);
}

} // namespace testsupport
