// libFuzzer target: any bytes as "Bindings.DAT", loaded into both pads on the
// fake input back end (a keyboard and a joystick attached, every key and
// button held). Loading must refuse a file of the wrong size and keep only
// bindings the devices have; the pads must then read their inputs, name
// their bindings and save them again as a file that loads back the same.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/input/input.h"
#include "controls/input_devices.h"
#include "controls/key_names.h"
#include "controls/psx_pad.h"
#include "tests/fuzz/fuzz_files.h"
#include "tests/fuzz/fuzz_quiet.h"
#include "tests/fuzz/scratch_folder.h"

namespace
{
void CheckBinding(const CPadBinding& binding)
{
    if (binding.m_Code == PAD_CODE_NONE && binding.m_Device != PAD_DEVICE_NONE &&
        binding.m_Device > PAD_DEVICE_JOYSTICK)
        abort();
    if (binding.m_Code == PAD_CODE_NONE)
        return; // unbound, on any device
    switch (binding.m_Device)
    {
    case PAD_DEVICE_KEYBOARD:
        if (binding.m_Code < 0 || binding.m_Code > 255)
            abort();
        GetKeyName(binding.m_Code);
        break;
    case PAD_DEVICE_JOYSTICK:
        if (binding.m_Code < 0 || binding.m_Code > PAD_JOYSTICK_DOWN ||
            !GetJoystickButtonName(binding.m_Code))
            abort();
        break;
    case PAD_DEVICE_NONE:
        abort(); // a code without a device
        break;
    default:
        abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietLogs();
    static input::FakeSystem s_System;
    SetInputSystem(&s_System);
    // The devices go before the system that made them.
    atexit(
        []
        {
            ShutdownInput();
            SetInputSystem(nullptr);
        });
    if (chdir(ScratchFolder("vantor_bindings_fuzz_XXXXXX").c_str()) != 0 || !InitializeKeyboard())
        abort();
    input::FakeSystem::FakeJoystickDevice& joystick = s_System.AddJoystick();
    for (bool& button : joystick.buttons)
        button = true;
    joystick.rawAxes[0] = 32767;
    joystick.rawAxes[1] = -32768;
    InitializeJoystick();
    for (int key = 0; key < 256; ++key)
        s_System.SetKey(static_cast<uint8_t>(key), true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteFuzzFile("Bindings.DAT", data, size);
    for (int32_t record = 0; record < 2; ++record)
    {
        CPSXPad pad;
        pad.Assign(record, 0);
        pad.LoadBindings(record);
        CPadBinding loaded[PAD_BINDING_COUNT];
        for (int i = 0; i < PAD_BINDING_COUNT; ++i)
        {
            loaded[i] = pad.GetBinding(i);
            CheckBinding(loaded[i]);
        }
        PollInput();
        for (int frame = 0; frame < 3; ++frame)
            pad.Read();
        if (!pad.SaveBindings(record))
            abort();
        CPSXPad again;
        if (!again.LoadBindings(record))
            abort();
        for (int i = 0; i < PAD_BINDING_COUNT; ++i)
        {
            if (again.GetBinding(i).m_Device != loaded[i].m_Device ||
                again.GetBinding(i).m_Code != loaded[i].m_Code)
                abort();
        }
    }
    return 0;
}
