// The skeleton application: the fixed sequence that brings the rendering
// kit up (engine with the game's memory, the archive as file system, the
// debug sink, plug-ins, open, display choice, start, image readers) and
// down again. The application object derives from it; WinMain drives it
// through these virtual operations.
#pragma once

#include <cstdint>

class CPlatform;
struct RwCamera;
struct RwRect;

class RwSkel
{
public:
    // The display size in pixels; no platform until WinMain sets one.
    RwSkel(int32_t width, int32_t height);
    virtual ~RwSkel() = default;
    RwSkel(const RwSkel&) = delete;
    RwSkel& operator=(const RwSkel&) = delete;

    // The window's client area changed (null: no rectangle). True.
    virtual bool Resize(const RwRect* rect);
    // Splits the text at blanks into words of at most 255 characters and
    // hands each non-empty one to HandleCommandLineToken. True.
    virtual bool SplitCommandLine(const char* text);
    virtual bool HandleCommandLineToken(const char* word);
    // Installs the platform's debug sink in the kit and sends it the message
    // "Debugging Initialized".
    virtual bool InitDebug();
    // Attaches the kit plug-ins the application needs. True here.
    virtual bool PluginAttach();
    // Registers the image readers "bmp", "png" and "tif", stopping at the
    // first that fails; false then.
    virtual bool RegisterImageLoaders();
    // Brings the kit up on the window (the os::Window the game draws in).
    // False, with the reason logged, when a step fails.
    virtual bool RwInitialise(void* window);
    // Stops, closes and terminates the engine. True.
    virtual bool RwTerminate();
    // The platform's device selection.
    virtual bool SelectDevice();
    // One frame of the main loop, with the seconds gathered since the last.
    virtual bool Update(float seconds);
    // Presents the camera's raster through the platform.
    virtual bool ShowCameraRaster(RwCamera* camera);

    const char* m_AppName = "RenderWare Application"; // sender of the kit's debug messages
    int32_t m_Width;
    int32_t m_Height;
    CPlatform* m_Platform = nullptr;
};
