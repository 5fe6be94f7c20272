/*
 * Shows decoded movie pictures over the whole of camera 1. Create makes one raster with its
 * texture, Upload converts a picture straight into the locked raster, and Draw stretches that
 * raster over the camera's picture and presents it. Create must have succeeded before the other
 * two run, since both work on its raster. An uploaded picture becomes visible only at the next
 * Draw. Draw borrows the camera selection and the kit's render states, which other drawing shares,
 * and hands both back.
 */
#include "app/movie_screen.h"

#include <cstdint>

#include "camera/camera.h"
#include "core/trace.h"
#include "platform/kit/kit.h"
#include "platform/movie/movie.h"

namespace
{
// The kit takes render state values as void*, so an integer is widened to pointer size first.
void* StateValue(intptr_t value)
{
    return reinterpret_cast<void*>(value);
}

// The render states the picture's quad sets, and their values before it.
class CSavedRenderStates
{
public:
    CSavedRenderStates()
    {
        RwRenderStateGet(rwRENDERSTATETEXTURERASTER, &m_Raster);
        for (int32_t i = 0; i < kCount; ++i)
            RwRenderStateGet(kStates[i], &m_Values[i]);
    }
    ~CSavedRenderStates()
    {
        RwRenderStateSet(rwRENDERSTATETEXTURERASTER, m_Raster);
        for (int32_t i = 0; i < kCount; ++i)
            RwRenderStateSet(kStates[i], StateValue(m_Values[i]));
    }
    // A copy would put the old values back a second time when it is destroyed.
    CSavedRenderStates(const CSavedRenderStates&) = delete;
    CSavedRenderStates& operator=(const CSavedRenderStates&) = delete;

private:
    static constexpr int32_t kCount = 8;
    // A state that Draw changes has to be listed here, with kCount raised to match, or its new
    // value stays behind for later drawing.
    static constexpr RwRenderState kStates[kCount] = {
        rwRENDERSTATETEXTUREFILTER, rwRENDERSTATETEXTUREADDRESSU, rwRENDERSTATETEXTUREADDRESSV,
        rwRENDERSTATEZTESTENABLE,   rwRENDERSTATEZWRITEENABLE,    rwRENDERSTATEVERTEXALPHAENABLE,
        rwRENDERSTATEFOGENABLE,     rwRENDERSTATECULLMODE,
    };
    // Kept apart from m_Values because this state is a pointer, which does not fit a 32-bit entry
    // in a 64-bit build.
    RwRaster* m_Raster = nullptr;
    RwInt32 m_Values[kCount] = {};
};
} // namespace

CMovieScreen::~CMovieScreen()
{
    // Destroying the texture releases its raster too, so the raster is destroyed directly only
    // when Create got no texture for it.
    if (m_Texture)
        RwTextureDestroy(m_Texture);
    else if (m_Raster)
        RwRasterDestroy(m_Raster);
}

bool CMovieScreen::Create(int32_t width, int32_t height)
{
    m_Raster = RwRasterCreate(width, height, 32, rwRASTERTYPETEXTURE | rwRASTERFORMAT8888);
    m_Texture = m_Raster ? RwTextureCreate(m_Raster) : nullptr;
    if (!m_Texture)
    {
        Trace(-1, TRACE_APP, "Movie: no texture of %d x %d for the pictures\n", width, height);
        return false;
    }
    RwTextureSetFilterMode(m_Texture, rwFILTERLINEAR);
    return true;
}

bool CMovieScreen::Upload(movie::Decoder& decoder)
{
    RwUInt8* pixels = RwRasterLock(m_Raster, 0, rwRASTERLOCKWRITE | rwRASTERLOCKNOFETCH);
    if (!pixels)
    {
        decoder.DropPicture();
        Trace(-1, TRACE_APP, "Movie: the picture raster cannot be locked\n");
        return false;
    }
    // The raster's own stride is passed because its rows may be longer than width * 4 bytes.
    const bool converted = decoder.TakePicture(pixels, static_cast<size_t>(RwRasterGetStride(m_Raster)));
    RwRasterUnlock(m_Raster);
    return converted;
}

void CMovieScreen::Draw()
{
    const int32_t previous = gc_Camera.Select(1);
    if (previous < 0)
        return;
    RwCamera* camera = gc_Camera.GetCurrentCamera();
    RwRaster* target = camera ? RwCameraGetRaster(camera) : nullptr;
    if (target)
    {
        gc_Camera.Clear(3);
        gc_Camera.BeginUpdate(true);
        {
            // The inner block closes before EndUpdate, so the states are put back while the
            // camera's update is still open.
            CSavedRenderStates saved;
            RwRenderStateSet(rwRENDERSTATETEXTURERASTER, m_Raster);
            RwRenderStateSet(rwRENDERSTATETEXTUREFILTER, StateValue(rwFILTERLINEAR));
            RwRenderStateSet(rwRENDERSTATETEXTUREADDRESSU, StateValue(rwTEXTUREADDRESSCLAMP));
            RwRenderStateSet(rwRENDERSTATETEXTUREADDRESSV, StateValue(rwTEXTUREADDRESSCLAMP));
            RwRenderStateSet(rwRENDERSTATEZTESTENABLE, StateValue(0));
            RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, StateValue(0));
            RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, StateValue(0));
            RwRenderStateSet(rwRENDERSTATEFOGENABLE, StateValue(0));
            RwRenderStateSet(rwRENDERSTATECULLMODE, StateValue(rwCULLMODECULLNONE));
            const RwReal right = static_cast<RwReal>(RwRasterGetWidth(target));
            const RwReal bottom = static_cast<RwReal>(RwRasterGetHeight(target));
            const RwReal z = RwIm2DGetNearScreenZ();
            // Corners run round the rectangle as the fan needs. On a 640 x 448 target the third is
            // (640, 448) with texture position (1, 1), whatever the movie's size; white leaves the
            // picture's colours unchanged.
            RwIm2DVertex quad[4] = {{0.0f, 0.0f, z, 1.0f, 0xFFFFFFFFu, 0.0f, 0.0f},
                                    {right, 0.0f, z, 1.0f, 0xFFFFFFFFu, 1.0f, 0.0f},
                                    {right, bottom, z, 1.0f, 0xFFFFFFFFu, 1.0f, 1.0f},
                                    {0.0f, bottom, z, 1.0f, 0xFFFFFFFFu, 0.0f, 1.0f}};
            RwIm2DRenderPrimitive(rwPRIMTYPETRIFAN, quad, 4);
        }
        gc_Camera.EndUpdate();
        gc_Camera.ShowRaster(0);
    }
    gc_Camera.Select(previous);
}
