// Components drawing a page through the 2D overlay on the GL device, and
// the menu images found in the texture dictionary slots.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/kit/kit.h"

#include "overlay/onscreen.h"
#include "frontend/menu_backdrop.h"
#include "frontend/menu_component.h"
#include "frontend/menu_image.h"
#include "frontend/menu_script_handler.h"
#include "support/raster_picture.h"
#include "tests/frontend/frontend_fixture.h"

namespace
{

void* State(intptr_t value)
{
    // Render states are passed as pointers; going through intptr_t gives the number the width of a
    // pointer first.
    return reinterpret_cast<void*>(value);
}

struct Pixel
{
    int r, g, b;
};

// The GL device and the engine live for the whole suite, while the camera, its rasters and the 2D
// overlay are made anew for each test. A test draws inside a camera update that SetUp opens and
// TearDown closes.
class FrontendGlTest : public CFrontendScriptTest
{
protected:
    static void SetUpTestSuite()
    {
        s_Device = kit::CreateGlDevice();
        // The kit gets only a plain pointer and s_Device stays the owner. The device must be set
        // before the engine starts on it.
        ASSERT_TRUE(kit::SetDevice(s_Device.get()));
        ASSERT_TRUE(RwEngineInit(nullptr, rwENGINEINITNOFREELISTS, 0x600000));
        RwEngineOpenParams params = {nullptr};
        ASSERT_TRUE(RwEngineOpen(&params));
        ASSERT_TRUE(RwEngineStart());
    }

    static void TearDownTestSuite()
    {
        RwEngineStop();
        RwEngineClose();
        RwEngineTerminate();
        // The kit lets go of the device first, so that it holds no pointer to it when the next
        // line destroys it.
        kit::SetDevice(nullptr);
        s_Device.reset();
    }

    void SetUp() override
    {
        // The colour and depth rasters share one size, 640 by 448, which is also the size given to
        // the overlay.
        m_Colour = RwRasterCreate(640, 448, 0, rwRASTERTYPECAMERA);
        m_Depth = RwRasterCreate(640, 448, 0, rwRASTERTYPEZBUFFER);
        m_Camera = RwCameraCreate();
        ASSERT_NE(m_Camera, nullptr);
        RwCameraSetFrame(m_Camera, RwFrameCreate());
        RwCameraSetRaster(m_Camera, m_Colour);
        RwCameraSetZRaster(m_Camera, m_Depth);
        RwRGBA black = {0, 0, 0, 255};
        // Cleared before the update begins. A test that wants a fresh picture later has to end the
        // update, clear and begin again.
        RwCameraClear(m_Camera, &black, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
        ASSERT_NE(RwCameraBeginUpdate(m_Camera), nullptr);
        RwRenderStateSet(rwRENDERSTATESRCBLEND, State(rwBLENDSRCALPHA));
        RwRenderStateSet(rwRENDERSTATEDESTBLEND, State(rwBLENDINVSRCALPHA));
        // Without culling a quad is drawn whichever way its corners run.
        RwRenderStateSet(rwRENDERSTATECULLMODE, State(rwCULLMODECULLNONE));
        gc_2DRender.Init(640, 448, m_Camera);
        // The pages are drawn on black; the backdrop's own tests switch it on.
        gc_Frontend.SetBackdropEnabled(false);
    }

    void TearDown() override
    {
        // The front end is global, so the switches a test may have changed are put back for the
        // next one.
        gc_Frontend.SetBackdropEnabled(true);
        gc_Frontend.GetBackdrop().EnableAnimation();
        CFrontendScriptTest::TearDown();
        // A slot owns the dictionary put into it, so this also destroys those the tests made
        // themselves, while the engine is still running.
        for (int32_t slot = 0; slot < MENU_TEX_SLOTS; ++slot)
        {
            gc_Frontend.DestroyTexDictionary(slot);
        }
        if (gc_2DRender.m_Brush)
        {
            Rt2dBrushDestroy(gc_2DRender.m_Brush);
            // The overlay is global too and must not keep a pointer to the destroyed brush.
            gc_2DRender.m_Brush = nullptr;
        }
        Rt2dClose();
        RwCameraEndUpdate(m_Camera);
        // The camera does not own its frame, and the frame can't be asked for once the camera is
        // gone, so it is fetched first.
        RwFrame* frame = RwCameraGetFrame(m_Camera);
        RwCameraDestroy(m_Camera);
        RwFrameDestroy(frame);
        RwRasterDestroy(m_Colour);
        RwRasterDestroy(m_Depth);
    }

    Pixel At(int x, int y)
    {
        const RwUInt8* pixels = RwRasterLock(m_Colour, 0, rwRASTERLOCKREAD);
        const int stride = RwRasterGetStride(m_Colour);
        // The stride is the length of a row in bytes and a pixel takes four. Blue is stored first,
        // so p[2] is red: At(150, 125) reads from byte 125 * stride + 600.
        const RwUInt8* p = pixels + static_cast<size_t>(y) * stride + x * 4;
        const Pixel pixel = {p[2], p[1], p[0]};
        RwRasterUnlock(m_Colour);
        return pixel;
    }

    static void ExpectColour(Pixel got, Pixel want, const char* where)
    {
        // A margin of 8 on each channel allows for rounding on the device.
        EXPECT_NEAR(got.r, want.r, 8) << where;
        EXPECT_NEAR(got.g, want.g, 8) << where;
        EXPECT_NEAR(got.b, want.b, 8) << where;
    }

    // A dictionary holding one texture of that name and size, opaque green.
    static RwTexDictionary* DictionaryWith(const char* name, int width, int height)
    {
        RwTexDictionary* dictionary = RwTexDictionaryCreate();
        RwRaster* raster = RwRasterCreate(width, height, 32, rwRASTERTYPETEXTURE | rwRASTERFORMAT8888);
        if (RwUInt8* texels = RwRasterLock(raster, 0, rwRASTERLOCKWRITE))
        {
            const int stride = RwRasterGetStride(raster);
            for (int y = 0; y < height; ++y)
            {
                for (int x = 0; x < width; ++x)
                {
                    RwUInt8* texel = texels + static_cast<size_t>(y) * stride + x * 4;
                    texel[0] = 0;
                    // The second byte is green whether a format stores red or blue first, so the
                    // colour does not depend on that order. The fourth is alpha.
                    texel[1] = 255;
                    texel[2] = 0;
                    texel[3] = 255;
                }
            }
            RwRasterUnlock(raster);
        }
        RwTexture* texture = RwTextureCreate(raster);
        RwTextureSetName(texture, name);
        // The dictionary now holds the texture. The caller in turn gives the dictionary to a slot,
        // which destroys it later.
        RwTexDictionaryAddTexture(dictionary, texture);
        return dictionary;
    }

    static std::unique_ptr<kit::Device> s_Device;
    RwCamera* m_Camera = nullptr;
    RwRaster* m_Colour = nullptr;
    RwRaster* m_Depth = nullptr;
};

std::unique_ptr<kit::Device> FrontendGlTest::s_Device;

// A button whose hilighted state draws red and whose other state draws blue,
// placed by the object's position and size.
// A flush opens white corners, so NOTEXTURE comes first.
const char* const kButtonPage = "COMPONENT BUTTON\n"
                                "  STATE INIT\n    NOTEXTURE\n  ENDSTATE\n"
                                "  STATE ENABLED\n    SETRED 0\n    SETGREEN 0\n    SETBLUE 0\n  ENDSTATE\n"
                                "  STATE HILIGHTED\n    SETRED 255\n  ENDSTATE\n"
                                "  STATE NOTHILIGHTED\n    SETBLUE 255\n  ENDSTATE\n"
                                "  STATE DISABLED\n    SETGREEN 255\n  ENDSTATE\n"
                                "  SETALPHA OBJALPHA\n  SETX1 OBJX1\n  SETY1 OBJY1\n"
                                "  SETW OBJW\n  SETH OBJH\n  DRAWQUAD\n"
                                "  BOGUS 1, 2\n"
                                "ENDCOMPONENT\n"
                                "MENU MAIN\n"
                                "OBJECT BUTTON FIRST\nPOSITION 100, 100, 200, 150\nHILIGHTON\nEND\n"
                                "OBJECT BUTTON SECOND\nPOSITION 300, 100, 400, 150\nEND\n"
                                "OBJECT BUTTON HIDDEN\nPOSITION 100, 300, 200, 350\nNOTVISIBLE\nEND\n"
                                "OBJECT BUTTON OFF\nPOSITION 300, 300, 400, 350\nDISABLED\nEND\n"
                                "END\n";

TEST_F(FrontendGlTest, AComponentDrawsTheRecipeOfItsObjectsState)
{
    ASSERT_TRUE(LoadText(kButtonPage));
    // An unknown command inside a component is reported and skipped; the drawing below shows that
    // the rest of the recipe still stands.
    EXPECT_NE(m_Trace.Take().find("*** COMPONENT COMMAND BOGUS UNKNOWN ***\n"), std::string::npos);
    gc_Frontend.GotoMenu("MAIN", 0, false);
    gc_Frontend.Render();
    // The enabled list sets all three colours to 0, then the hilighted list raises red. Without
    // the first step the white set by the flush would show through.
    ExpectColour(At(150, 125), {255, 0, 0}, "hilighted");
    ExpectColour(At(350, 125), {0, 0, 255}, "not hilighted");
    ExpectColour(At(150, 325), {0, 0, 0}, "not visible");
    // This object is not hilighted, so its blue comes from that list, and the disabled list adds
    // green without clearing it.
    ExpectColour(At(350, 325), {0, 255, 255}, "disabled: the enabled list, then the disabled one");
    ExpectColour(At(250, 125), {0, 0, 0}, "between the buttons");
    // POSITION gives two corners, not a corner and a size: the first button ends at 200, 150. Read
    // as a size, 200 by 150 would reach down to y 250 and cover this point.
    ExpectColour(At(150, 160), {0, 0, 0}, "below the first button");
}

TEST_F(FrontendGlTest, AnObjectsImageTexturesItsQuad)
{
    gc_Frontend.SetTexDictionary(0, DictionaryWith("GRASS", 8, 8));
    ASSERT_TRUE(
        LoadText("LOADIMAGE 0, GRASS\n"
                 "COMPONENT PICTURE\nSTATE INIT\nNOTEXTURE\nENDSTATE\nTEXTURE OBJIMAGENAME\n"
                 "SETX1 OBJX1\nSETY1 OBJY1\nSETW OBJW\nSETH OBJH\nSETU1 OBJU1\nSETV1 OBJV1\n"
                 "SETU2 OBJU2\nSETV2 OBJV2\nDRAWTEXTUREDQUAD\nENDCOMPONENT\n"
                 "MENU MAIN\nOBJECT PICTURE LAWN\nPOSWH 200, 200, 64, 64\nIMAGE grass\n"
                 "TEXCOORDS 0, 0, 8, 8\nEND\nOBJECT PICTURE BARE\nPOSWH 400, 200, 64, 64\nIMAGE NONE\n"
                 "END\nEND\n"));
    gc_Frontend.ReloadResources(false);
    gc_Frontend.GotoMenu("MAIN", 0, false);
    gc_Frontend.Render();
    // POSWH does give a size: 64 by 64 from 200, 200 ends at 264, so 232 is the middle. The quad's
    // colour can only come from the texture, since white corners leave its green as it is.
    ExpectColour(At(232, 232), {0, 255, 0}, "textured by its image");
    ExpectColour(At(150, 232), {0, 0, 0}, "beside it");
    // Without an image the quad is not textured, and a textured quad without
    // a texture draws nothing.
    ExpectColour(At(432, 232), {0, 0, 0}, "no image");
}

TEST_F(FrontendGlTest, ValuesComeFromTheObjectWithAConstant)
{
    ASSERT_TRUE(LoadText("COMPONENT C\nSETX1 OBJX1 + 4\nSETALPHA OBJALPHA * 2\nSETV1 OBJH / 0\n"
                         "SETX2 OBJCX\nTEXTURE +3\nSETREDVERTEX 9, 1\nENDCOMPONENT\n"
                         "MENU P\nOBJECT C A\nPOSITION 10, 20, 50, 60\nCOLOR 1, 2, 3, 200\nEND\nEND\n"));
    CMenuComponent* component = gc_Frontend.FindComponent("C");
    ASSERT_NE(component, nullptr);
    CMenuObject* object = gc_Frontend.FindPage("P")->FindChild("A");
    object->Update(0.0f);
    // Commands outside a STATE block go to the default list, linked in the order of the script, so
    // the walk along m_Next below follows the component's text.
    const CMenuRenderCommand* command = component->GetList(CMenuComponent::LIST_DEFAULT);
    // OBJX1 is 10, and the constant after the operator is added: 10 + 4.
    EXPECT_EQ(CMenuComponent::GetValue(*command, object, 0), 14.0f);
    command = command->m_Next.get();
    EXPECT_EQ(CMenuComponent::GetValue(*command, object, 2), 255.0f); // 400 clamps
    command = command->m_Next.get();
    // The height is 60 - 20, which is 40.
    EXPECT_EQ(CMenuComponent::GetValue(*command, object, 0), 40.0f); // a division by 0 keeps the operand
    command = command->m_Next.get();
    // The centre between the two x corners: (10 + 50) / 2.
    EXPECT_EQ(CMenuComponent::GetValue(*command, object, 0), 30.0f);
    command = command->m_Next.get();
    // An argument that is a plain number is kept as a value, and no text is stored for it.
    EXPECT_EQ(command->m_Value, 3);
    EXPECT_EQ(command->m_Text, nullptr);
    // Drawing with a corner out of range changes nothing and does not fail.
    gc_2DRender.Begin2D();
    component->Render(object);
    gc_2DRender.End2D();
    EXPECT_EQ(object->m_TempValue, 40);
}

TEST_F(FrontendGlTest, MenuImagesAreFoundInTheDictionarySlots)
{
    gc_Frontend.SetTexDictionary(0, DictionaryWith("BALL", 32, 16));
    gc_Frontend.SetTexDictionary(1, DictionaryWith("FLAG", 8, 8));
    ASSERT_TRUE(LoadText("LOADIMAGE 0, ball\nMENU P\nOBJECT TEXT A\nIMAGE Ball\n"
                         "LOADCOMPRESSEDIMAGE 1, FLAG\nEND\nEND\nLOADIMAGE 2, FLAG\nLOADIMAGE 3, BALL\n"));
    // Of two images of one name the newer is found, unless the older is the
    // first image of all.
    CMenuImage* ball = gc_Frontend.FindImage("BALL");
    ASSERT_NE(ball, nullptr);
    // BALL was asked for in slot 0 and later in slot 3. The newer one is passed over here because
    // the older is the first image of all.
    EXPECT_EQ(ball->m_Slot, 0);
    ASSERT_NE(gc_Frontend.FindImage("FLAG"), nullptr);
    // FLAG is the usual case: the image of slot 2 was loaded after that of slot 1 and hides it.
    EXPECT_EQ(gc_Frontend.FindImage("FLAG")->m_Slot, 2);
    // The size comes from the texture, 32 by 16, as its dictionary was in the slot before the
    // script ran.
    EXPECT_EQ(ball->m_Width, 32.0f);
    EXPECT_EQ(ball->m_Height, 16.0f);
    EXPECT_NE(ball->GetTexture(), nullptr);
    EXPECT_NE(gc_Frontend.FindImage("FLAG"), nullptr);
    EXPECT_NE(gc_Frontend.FindImage("FLAGc"), nullptr); // the compressed pair, registered globally

    // FLAG of slot 2 lies in slot 1 only: the search over the slots finds it
    // and makes slot 1 current.
    CMenuImage* flag = gc_Frontend.FindImage("FLAG");
    // Slot 0 is made current first, so that the 1 read afterwards can only come from the search.
    gc_Frontend.UseTexDictionary(0, false);
    EXPECT_NE(flag->GetTexture(), nullptr);
    EXPECT_EQ(gc_Frontend.GetCurrentTexSlot(), 1);

    CMenuObject* object = gc_Frontend.FindPage("P")->FindChild("A");
    // This is where the object's IMAGE name is turned into the image itself; the script's Ball
    // matches BALL.
    object->AllocateResources();
    EXPECT_EQ(object->GetImage(), ball);

    // Once the dictionary is gone the image finds nothing; its size stays.
    gc_Frontend.DestroyTexDictionary(0);
    EXPECT_EQ(ball->GetTexture(), nullptr);
    EXPECT_EQ(ball->m_Width, 32.0f);
}

} // namespace

// The backdrop behind every page: a gradient from black to blue in the top
// right corner, and with the animation its rings, bars and strips.
TEST_F(FrontendGlTest, TheBackdropIsAGradientToABlueTopRightCornerUnderThePage)
{
    // The script turns the backdrop back on after SetUp switched it off, and holds the animation
    // still so that the colours are fixed. The page is empty, so only the backdrop is drawn.
    ASSERT_TRUE(LoadText("ENABLEBACKDROP\nDISABLEBACKDROPANIM\nMENU MAIN\nEND\n"));
    EXPECT_TRUE(gc_Frontend.IsBackdropEnabled());
    EXPECT_FALSE(gc_Frontend.IsBackdropAnimated());
    gc_Frontend.GotoMenu("MAIN", 0, false);
    gc_Frontend.Render();
    testsupport::CRasterPicture still;
    ASSERT_TRUE(still.Read(m_Colour));
    EXPECT_TRUE(still.WritePng("backdrop_still.png"));
    // Sampled a few pixels inside the edges, where the gradient has almost reached its corner
    // colours.
    ExpectColour(At(637, 2), {74, 142, 214}, "the top right corner");
    ExpectColour(At(2, 445), {0, 0, 0}, "the bottom left corner");
    ExpectColour(At(2, 2), {0, 0, 0}, "the top left corner");
    const Pixel middle = At(320, 224);
    // Wide bounds: the middle only has to lie between the two ends of the gradient.
    EXPECT_GT(middle.b, 20);
    EXPECT_LT(middle.b, 200);

    // Animated: bars and strips lighten the dark corner after some frames.
    ASSERT_TRUE(LoadText("ENABLEBACKDROPANIM\nMENU MAIN\nEND\n"));
    gc_Frontend.GotoMenu("MAIN", 0, false);
    // 120 steps of a sixtieth make two seconds of animation, run without drawing.
    for (int i = 0; i < 120; ++i)
        gc_Frontend.Update(1.0f / 60.0f);
    RwRGBA black = {0, 0, 0, 255};
    // The camera can only be cleared between updates. Without the clear the still picture would
    // remain under the animated one.
    RwCameraEndUpdate(m_Camera);
    RwCameraClear(m_Camera, &black, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
    ASSERT_NE(RwCameraBeginUpdate(m_Camera), nullptr);
    gc_Frontend.Render();
    testsupport::CRasterPicture animated;
    ASSERT_TRUE(animated.Read(m_Colour));
    EXPECT_TRUE(animated.WritePng("backdrop_animated.png"));
    // Counts samples of the lower left quarter on a grid of 4 pixels: 56 rows of 80, or 4480
    // points. The gradient leaves its corner black, so a blue above 10 there points to the moving
    // parts.
    int lit = 0;
    for (int y = 224; y < 448; y += 4)
        for (int x = 0; x < 320; x += 4)
            lit += animated.At(x, y).b > 10 ? 1 : 0;
    EXPECT_GT(lit, 100) << "no bars or strips in the dark corner";

    // With the backdrop off the page stands on the camera's black.
    gc_Frontend.SetBackdropEnabled(false);
    RwCameraEndUpdate(m_Camera);
    RwCameraClear(m_Camera, &black, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
    ASSERT_NE(RwCameraBeginUpdate(m_Camera), nullptr);
    gc_Frontend.Render();
    ExpectColour(At(637, 2), {0, 0, 0}, "no backdrop");
}
