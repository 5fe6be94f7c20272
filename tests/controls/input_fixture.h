// A fixture that runs the input devices on the fake back end.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "controls/input_devices.h"
#include "platform/input/input.h"

class CFakeInputFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetInputSystem(&m_System);
        ASSERT_TRUE(InitializeKeyboard());
    }

    void TearDown() override
    {
        ShutdownInput();
        SetInputSystem(nullptr);
        SetInputWindowActive(true);
    }

    // One poll with exactly these keys down.
    void Poll(std::initializer_list<uint8_t> keys)
    {
        m_System.ReleaseAllKeys();
        for (uint8_t key : keys)
            m_System.SetKey(key, true);
        PollInput();
    }

    input::FakeSystem m_System;
};
