// The court's lights, marks and props on the null device, through the real
// court loading the test arena TESTPROPS (or a script of a test's own), with
// a match of named players for the score, drawing and the draw record.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/kit/rw_draw.h"
#include "platform/os/os.h"
#include "platform/rt/rt.h"

#include "court/flag_cloth.h"
#include "match/game_state.h"
#include "player/player.h"
#include "overlay/onscreen.h"
#include "tests/court/court_fixture.h"

namespace courttest
{

// One immediate-mode 3D draw of the record.
struct CIm3DDraw
{
    int m_Vertices;
    int m_Indices;
    RwRaster* m_Raster;
};

class CCourtPropsFixture : public CCourtFixture
{
protected:
    void SetUp() override
    {
        StartCourt(nullptr, 640, 448);
        rt::SeedRand(1);
    }

    void TearDown() override
    {
        gc_GameState.ClearTeams();
        gc_GameState.SetInMatch(false);
        m_Players.clear();
        os::SetClock(nullptr);
        CCourtFixture::TearDown();
        // The overlay is one object for the whole program: a fresh one.
        gc_2DRender.~COnscreen();
        new (&gc_2DRender) COnscreen();
    }

    // The archive as it stands, and TESTPROPS loaded from it.
    void LoadProps(bool singles = true)
    {
        OpenArchive();
        ASSERT_TRUE(gc_Court.Load("TESTPROPS", singles ? 1 : 0));
    }

    // The court drawn once through the camera.
    void Draw(uint8_t leaveMarksOut = 0)
    {
        kit::draw::ClearDrawRecord();
        gc_Court.SetCamera(Camera());
        gc_Camera.BeginUpdate(false);
        gc_Court.Render(0, leaveMarksOut);
        gc_Camera.EndUpdate();
    }

    // The immediate-mode 3D draws of the record but the flag's.
    static std::vector<CIm3DDraw> Im3DDraws()
    {
        RwRaster* flag = nullptr;
        RwRaster* pole = nullptr;
        if (gc_Court.m_NumFlags > 0)
        {
            flag =
                gc_Court.m_Flags[0].GetAtlas() ? RwTextureGetRaster(gc_Court.m_Flags[0].GetAtlas()) : nullptr;
            pole = gc_Court.m_Flags[0].GetPoleTexture()
                       ? RwTextureGetRaster(gc_Court.m_Flags[0].GetPoleTexture())
                       : nullptr;
        }
        int count = 0;
        const kit::draw::DrawRecord* records = kit::draw::GetDrawRecord(&count);
        std::vector<CIm3DDraw> draws;
        for (int i = 0; i < count; ++i)
        {
            const kit::draw::DrawRecord& r = records[i];
            if (r.kind == kit::draw::DrawKind::Im3D &&
                (!r.textureRaster || (r.textureRaster != flag && r.textureRaster != pole)))
                draws.push_back({r.vertexCount, r.indexCount, r.textureRaster});
        }
        return draws;
    }

    // A match in scoring mode with players of these names (two in singles,
    // four in doubles; team 0 first).
    void SeatPlayers(const std::vector<std::string>& names)
    {
        const bool singles = names.size() < 4;
        gc_GameState.SetInMatch(true);
        gc_GameState.SetGameMode(2);
        gc_GameState.ClearTeams();
        for (size_t i = 0; i < names.size(); ++i)
        {
            m_Players.push_back(
                std::make_unique<CPlayer>(nullptr, static_cast<int32_t>(i), nullptr, nullptr));
            m_Players.back()->SetName(names[i].c_str());
            gc_GameState.SetTeamPlayer(singles ? static_cast<int32_t>(i) : static_cast<int32_t>(i) / 2,
                                       m_Players.back().get());
        }
        gc_GameState.NewMatch(singles);
        gc_GameState.Start();
        GetTennisApp()->m_Singles = singles;
    }

    std::vector<std::unique_ptr<CPlayer>> m_Players;
};

} // namespace courttest
