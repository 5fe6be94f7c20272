/*
 * Prints white text over a plain background through a RenderWare camera as large as the window's
 * client area. The constructor builds the camera, its rasters and the charset, Draw clears, prints
 * and shows one picture, and the destructor takes everything down. If a piece could not be made,
 * Draw does nothing.
 */
#include "app/text_canvas.h"

#include "platform/os/os.h"

CTextCanvas::CTextCanvas(os::Window& window)
{
    int32_t width = 0;
    int32_t height = 0;
    window.GetClientSize(&width, &height);
    // The engine's plug-in block exists exactly while it runs.
    if (!RwEngineGetInstance())
    {
        if (!RwEngineStart())
            return;
        // Only a canvas that started the engine stops it again.
        m_Started = true;
    }
    m_Colour = RwRasterCreate(width, height, 0, rwRASTERTYPECAMERA);
    m_Depth = RwRasterCreate(width, height, 0, rwRASTERTYPEZBUFFER);
    m_Frame = RwFrameCreate();
    m_Camera = RwCameraCreate();
    const RwRGBA white = {255, 255, 255, 255};
    const RwRGBA clear = {0, 0, 0, 0};
    m_Charset = RtCharsetCreate(&white, &clear);
    // If one piece is missing the camera gets no raster, which IsReady then reports.
    if (m_Camera && m_Frame && m_Colour && m_Depth)
    {
        RwCameraSetFrame(m_Camera, m_Frame);
        RwCameraSetRaster(m_Camera, m_Colour);
        RwCameraSetZRaster(m_Camera, m_Depth);
    }
}

CTextCanvas::~CTextCanvas()
{
    if (m_Charset)
        RtCharsetDestroy(m_Charset);
    // The camera goes before the frame and rasters it refers to, and the engine goes last.
    if (m_Camera)
    {
        RwCameraSetFrame(m_Camera, nullptr);
        RwCameraDestroy(m_Camera);
    }
    if (m_Frame)
        RwFrameDestroy(m_Frame);
    if (m_Depth)
        RwRasterDestroy(m_Depth);
    if (m_Colour)
        RwRasterDestroy(m_Colour);
    if (m_Started)
        RwEngineStop();
}

bool CTextCanvas::IsReady() const
{
    return m_Charset && m_Camera && RwCameraGetRaster(m_Camera);
}

void CTextCanvas::Draw(const std::vector<CTextLine>& lines, const RwRGBA& background)
{
    if (!IsReady())
        return;
    RwRGBA colour = background;
    RwCameraClear(m_Camera, &colour, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
    if (!RwCameraBeginUpdate(m_Camera))
        return;
    for (const CTextLine& line : lines)
        RtCharsetPrint(m_Charset, line.m_Text.c_str(), line.m_X, line.m_Y);
    RwCameraEndUpdate(m_Camera);
    RwCameraShowRaster(m_Camera, nullptr, 0);
}
