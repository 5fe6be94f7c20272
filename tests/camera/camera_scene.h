// A small court drawn on the GL device for the cameras' picture tests: the
// game camera in slot 0 on a 640 x 448 sub-raster, the test arena CAMTEST's
// camera script and splines (made by the data tools' camera script maker)
// loaded through a main archive, and a scene of plain shapes where the fake
// match puts its things: the ground, the court with its lines and net, a
// box for the ball, each player, the umpire's chair and the arena model
// TESTBOX, and a magenta marker on the point the current view looks at.
// Court centre (1, 0, 0): the scene stands where the views must find it.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/kit.h"
#include "tests/camera/camera_fixture.h"
#include "tools/camscript/camscript_arenas.h"
#include "tests/support/raster_picture.h"

class CCameraScene : public CCameraTest
{
protected:
    static constexpr int WIDTH = 640;
    static constexpr int HEIGHT = 448;
    // Where the TESTBOX model stands (court space) and its size.
    static constexpr RwV3d TESTBOX_POSITION = {6.0f, 0.5f, 14.0f};

    static void SetUpTestSuite()
    {
        s_Device = kit::CreateGlDevice();
        StartKit(s_Device.get());
    }

    static void TearDownTestSuite()
    {
        StopKit();
        s_Device.reset();
    }

    void SetUp() override
    {
        m_OwnKit = true;
        m_Services.m_CourtCentre = {1.0f, 0.0f, 0.0f};
        m_Services.m_Backdrop = {70, 110, 160, 255};
        CCameraTest::SetUp();
        std::map<std::string, std::vector<uint8_t>> files;
        std::string error;
        ASSERT_TRUE(camscript::TestArenaFiles(&files, &error)) << error;
        OpenArchive(files);
        ASSERT_TRUE(m_Camera->LoadScript("ARENAS\\CAMTEST\\CAMERA.INF"));
    }

    // Draws the scene through slot 0 with the marker on the current view's
    // look-at point (none without a view or for a direction), reads the
    // picture back and saves it as <name>.png beside the test program.
    void Render(const std::string& name)
    {
        RenderGame(0, false);
        ReadPicture();
        if (!name.empty())
            SavePicture(name);
    }

    // The match drawn through a slot as the application does: the slot's
    // rectangle cleared, the scene and the marker, with the screen effect
    // when asked, inside the slot's update.
    void RenderGame(int32_t slot, bool effect)
    {
        m_Camera->Select(slot);
        // As the court does: the current view's clip planes first.
        m_Camera->SetClipPlanes(m_Camera->GetNearClip(), m_Camera->GetFarClip());
        m_Camera->Clear(CAMERA_CLEAR_BOTH);
        m_Camera->BeginUpdate(false);
        SetDrawStates(true);
        DrawScene();
        const CCameraBlock* view = m_Camera->GetCurrentView(slot);
        if (view && !view->m_DestinationIsDirection)
        {
            // Drawn over everything: the look-at point may lie inside a box.
            SetDrawStates(false);
            const RwV3d& c = m_Services.m_CourtCentre;
            const RwV3d at = {view->m_LookAt.x + c.x, view->m_LookAt.y + c.y, view->m_LookAt.z + c.z};
            Box(at, {0.3f, 0.3f, 0.3f}, {255, 0, 255}, false);
        }
        if (effect)
            m_Camera->RenderScreenEffect();
        m_Camera->EndUpdate();
    }

    // Counts of the players' colours in the picture (team 0 red, team 1
    // blue) within the rectangle.
    void CountPlayers(int* red, int* blue, int x0 = 0, int y0 = 0, int x1 = WIDTH, int y1 = HEIGHT) const
    {
        *red = 0;
        *blue = 0;
        for (int y = y0; y < y1; ++y)
        {
            for (int x = x0; x < x1; ++x)
            {
                const testsupport::CPixel p = At(x, y);
                *red += p.r > 100 && p.r > 2 * p.g + 20 && p.r > 2 * p.b + 20 ? 1 : 0;
                *blue += p.b > 100 && p.b > 2 * p.r + 20 && p.g < p.b - 40 && p.r < 70 ? 1 : 0;
            }
        }
    }

    void ReadPicture() { ASSERT_TRUE(m_Picture.Read(m_ColourParent)); }

    void SavePicture(const std::string& name) const { EXPECT_TRUE(m_Picture.WritePng(name + ".png")); }

    testsupport::CPixel At(int x, int y) const { return m_Picture.At(x, y); }

    // The centre of the marker's pixels (within the rectangle); false when
    // none shows.
    bool MarkerCentre(float* x, float* y, int x0 = 0, int y0 = 0, int x1 = WIDTH, int y1 = HEIGHT) const
    {
        double sx = 0.0;
        double sy = 0.0;
        int count = 0;
        for (int py = y0; py < y1; ++py)
        {
            for (int px = x0; px < x1; ++px)
            {
                const testsupport::CPixel p = At(px, py);
                if (p.r > 200 && p.g < 60 && p.b > 200)
                {
                    sx += px + 0.5;
                    sy += py + 0.5;
                    ++count;
                }
            }
        }
        if (count == 0)
            return false;
        *x = static_cast<float>(sx / count);
        *y = static_cast<float>(sy / count);
        return true;
    }

    // The marker lies within 3 pixels of the picture's centre.
    void ExpectMarkerCentred(const std::string& what) const
    {
        float x = 0.0f;
        float y = 0.0f;
        ASSERT_TRUE(MarkerCentre(&x, &y)) << what << ": no marker";
        EXPECT_NEAR(x, WIDTH / 2.0f, 3.0f) << what;
        EXPECT_NEAR(y, HEIGHT / 2.0f, 3.0f) << what;
    }

    static void SetDrawStates(bool depth)
    {
        RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
        RwRenderStateSet(rwRENDERSTATEZTESTENABLE, reinterpret_cast<void*>(depth ? 1 : 0));
        RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, reinterpret_cast<void*>(depth ? 1 : 0));
        RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, reinterpret_cast<void*>(0));
        RwRenderStateSet(rwRENDERSTATECULLMODE, reinterpret_cast<void*>(rwCULLMODECULLNONE));
    }

    struct Colour
    {
        uint8_t r, g, b;
    };

    // A level rectangle (court space, x0..x1 by z0..z1) at height y.
    void Flat(float x0, float x1, float z0, float z1, float y, Colour c)
    {
        const RwV3d& o = m_Services.m_CourtCentre;
        RwIm3DVertex v[4];
        const float corners[4][2] = {{x0, z0}, {x1, z0}, {x1, z1}, {x0, z1}};
        for (int i = 0; i < 4; ++i)
        {
            RwIm3DVertexSetPos(&v[i], corners[i][0] + o.x, y + o.y, corners[i][1] + o.z);
            RwIm3DVertexSetRGBA(&v[i], c.r, c.g, c.b, 255);
        }
        RwImVertexIndex indices[6] = {0, 1, 2, 0, 2, 3};
        if (RwIm3DTransform(v, 4, nullptr, rwIM3D_VERTEXRGBA | rwIM3D_VERTEXXYZ))
        {
            RwIm3DRenderIndexedPrimitive(rwPRIMTYPETRILIST, indices, 6);
            RwIm3DEnd();
        }
    }

    // A box (world space) of the size centred on the point; with shaded,
    // its faces as if lit from above and one side.
    void Box(const RwV3d& centre, const RwV3d& size, Colour c, bool shaded = true)
    {
        const float hx = size.x / 2;
        const float hy = size.y / 2;
        const float hz = size.z / 2;
        RwIm3DVertex v[24];
        // Faces: +y, -y, +x, -x, +z, -z, with the shade of each.
        const float lit[6] = {1.0f, 0.35f, 0.8f, 0.55f, 0.7f, 0.6f};
        const float flat[6] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
        const float* shades = shaded ? lit : flat;
        const float faces[6][4][3] = {
            {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}},
            {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}},
            {{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}},
            {{-1, -1, -1}, {-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}},
            {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},
            {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}},
        };
        RwImVertexIndex indices[36];
        for (int f = 0; f < 6; ++f)
        {
            for (int k = 0; k < 4; ++k)
            {
                RwIm3DVertexSetPos(&v[f * 4 + k], centre.x + faces[f][k][0] * hx,
                                   centre.y + faces[f][k][1] * hy, centre.z + faces[f][k][2] * hz);
                RwIm3DVertexSetRGBA(&v[f * 4 + k], static_cast<uint8_t>(c.r * shades[f]),
                                    static_cast<uint8_t>(c.g * shades[f]),
                                    static_cast<uint8_t>(c.b * shades[f]), 255);
            }
            const RwImVertexIndex b = static_cast<RwImVertexIndex>(f * 4);
            const RwImVertexIndex quad[6] = {
                b, static_cast<RwImVertexIndex>(b + 1), static_cast<RwImVertexIndex>(b + 2),
                b, static_cast<RwImVertexIndex>(b + 2), static_cast<RwImVertexIndex>(b + 3)};
            for (int k = 0; k < 6; ++k)
                indices[f * 6 + k] = quad[k];
        }
        if (RwIm3DTransform(v, 24, nullptr, rwIM3D_VERTEXRGBA | rwIM3D_VERTEXXYZ))
        {
            RwIm3DRenderIndexedPrimitive(rwPRIMTYPETRILIST, indices, 36);
            RwIm3DEnd();
        }
    }

    // A box standing on the ground at a court point.
    void Standing(const RwV3d& at, float width, float height, Colour c)
    {
        const RwV3d& o = m_Services.m_CourtCentre;
        Box({at.x + o.x, height / 2 + o.y, at.z + o.z}, {width, height, width}, c);
    }

    void DrawScene()
    {
        // The ground round the court, the court and its lines.
        Flat(-30.0f, 30.0f, -40.0f, 40.0f, 0.0f, {46, 96, 58});
        Flat(-7.0f, 7.0f, -15.5f, 15.5f, 0.005f, {52, 104, 160});
        const Colour white = {240, 240, 240};
        constexpr float LINE = 0.06f;
        constexpr float DOUBLES = 5.5325f;
        constexpr float SINGLES = 4.192f;
        constexpr float BASE = 11.98f;
        constexpr float SERVICE = 6.54f;
        for (const float z : {-BASE, BASE})
            Flat(-DOUBLES, DOUBLES, z - LINE, z + LINE, 0.01f, white);
        for (const float x : {-DOUBLES, DOUBLES, -SINGLES, SINGLES})
            Flat(x - LINE, x + LINE, -BASE, BASE, 0.01f, white);
        for (const float z : {-SERVICE, SERVICE})
            Flat(-SINGLES, SINGLES, z - LINE, z + LINE, 0.01f, white);
        Flat(-LINE, LINE, -SERVICE, SERVICE, 0.01f, white);
        // The net: a thin dark wall with a white band.
        const RwV3d& o = m_Services.m_CourtCentre;
        Box({o.x, 0.5f + o.y, o.z}, {12.8f, 1.0f, 0.04f}, {40, 40, 44});
        Box({o.x, 1.03f + o.y, o.z}, {12.8f, 0.07f, 0.05f}, {235, 235, 235});

        // The match's things where the services put them.
        for (int32_t i = 0; i < 4; ++i)
        {
            if (m_Services.m_Players[i])
                Standing(m_Services.m_Bones[i], 0.55f, 1.8f,
                         i < 2 ? Colour{200, 50, 40} : Colour{40, 70, 200});
        }
        if (m_Services.m_HasBall)
        {
            const RwV3d& b = m_Services.m_Ball;
            Box({b.x + o.x, b.y + o.y, b.z + o.z}, {0.2f, 0.2f, 0.2f}, {230, 240, 40});
        }
        if (m_Services.m_HasUmpire)
            Standing(m_Services.m_Umpire, 0.9f, 2.0f, {120, 80, 40});
        Standing({TESTBOX_POSITION.x, 0.0f, TESTBOX_POSITION.z}, 1.0f, 1.0f, {150, 150, 150});
    }

    static std::unique_ptr<kit::Device> s_Device;
    testsupport::CRasterPicture m_Picture;
};

inline std::unique_ptr<kit::Device> CCameraScene::s_Device;
