// A main archive of menu scripts made for each test, the trace log captured,
// and the front end emptied after every test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/pak_file.h"
#include "frontend/menu_script_handler.h"
#include "tests/core/pak_fixture.h"
#include "tools/pak/pak_builder.h"

class CFrontendScriptTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        gc_Frontend.Free();
        gc_PakFile.Close();
    }

    // Opens a main archive holding each text as "SCRIPTS\<name>.scr".
    void MakeArchive(const std::vector<std::pair<std::string, std::string>>& scripts)
    {
        pak::PakBuilder builder;
        for (const auto& [name, text] : scripts)
        {
            ASSERT_TRUE(builder.AddFile("SCRIPTS\\" + name + ".scr", std::string_view(text)));
        }
        ASSERT_TRUE(gc_PakFile.Open(m_Folder.WriteFile("DATAPC.PAK", builder.Build()).c_str()));
    }

    // Loads the text as the script "TEST" from a fresh archive.
    bool LoadText(const std::string& text)
    {
        MakeArchive({{"TEST", text}});
        return gc_Frontend.LoadScript("TEST");
    }

    int32_t Int(const char* name) { return gc_Frontend.GetVariableInt(name); }
    float Real(const char* name) { return gc_Frontend.GetVariableReal(name); }
    std::string Text(const char* name) { return gc_Frontend.GetVariableString(name); }
    bool Declared(const char* name) { return gc_Frontend.FindVariable(name) != nullptr; }

    CTempFolder m_Folder;
    CCapturedTrace m_Trace;
};
