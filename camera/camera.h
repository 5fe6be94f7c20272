// The cameras, as far as the application and the match rules reach them: up
// to five render cameras (each a kit camera on a colour and a Z raster), the
// current camera that drawing uses, frame begin and end, presenting, and the
// current named view. The arena's camera script, the director, the free
// camera and the screen effects are built with the cameras; until then a
// view change only records the view's name, and nothing else is shown.
#pragma once

#include <cstdint>

class CPSXPad;
struct RwCamera;
struct RwMatrix;
struct RwRaster;

inline constexpr int32_t CAMERA_MAX_CAMERAS = 5;
inline constexpr int32_t CAMERA_VIEW_NAME_SIZE = 32;

class CCamera
{
public:
    // A render camera numbered 0..4 on the given rasters (replacing one made
    // before under that number). Logged and ignored when the kit refuses.
    void Create(RwRaster* raster, RwRaster* zRaster, int32_t number);
    // Releases render camera `number`.
    void Destroy(int32_t number);
    // Clip planes of the current kit camera, when it exists.
    void SetClipPlanes(float nearClip, float farClip);
    bool CreateScreenEffect() { return false; }
    void DestroyScreenEffect() {}
    void CreateFrontAndBackBufferTextureRasters(RwRaster* /*raster*/, int32_t /*flag*/) {}
    void DestroyFrontBufferRaster() {}
    void CreateDOF() {}

    // Makes camera 0..4 current; returns the previous index, or -1 (nothing
    // changed) for an index outside 0..4 or a camera that does not exist.
    int32_t Select(int32_t index);
    int32_t GetCurrentIndex() const { return m_Current; }
    // The current kit camera, null when none.
    RwCamera* GetCurrentCamera() const;
    // The current kit camera's view matrix (visible points map to x / z and
    // y / z in 0..1 across the picture); null without a camera.
    RwMatrix* GetViewMatrix() const;
    // Clears the current camera: 2 colour, 3 colour and Z.
    void Clear(int32_t mode);
    // Bracket drawing into the current camera; strictly paired.
    void BeginUpdate(bool flag);
    void EndUpdate();
    // Presents the current camera's raster through the application.
    void ShowRaster(int32_t flag);
    // True between BeginUpdate and EndUpdate.
    bool IsUpdating() const { return m_Updating; }

    void Process(float /*seconds*/) {}
    // Switches to a named view of the arena's camera script.
    void ChangeView(const char* name, int32_t a, int32_t b, int32_t c);
    const char* GetViewName() const { return m_ViewName; }
    void ProcessFreeCamera(CPSXPad* /*pad*/) {}
    void UpdateScreenEffect(float /*seconds*/) {}
    void RenderScreenEffect() {}
    void Initialise2View() {}
    void Destroy2View() {}

    // -1 when the current camera looks toward negative z, else +1.
    int32_t GetViewDirectionSign(int32_t /*flag*/) const { return 1; }
    // Mode of the current script view, -1 when none is current.
    int32_t GetViewMode() const { return -1; }
    // Back to the view saved before the last script view (the pause view).
    void RestoreView();
    void ReturnToGameView() {}
    // The four screen settings that the menus and the settings file share.
    // They are stored, saved and shown; the picture does not change with
    // them. With writeVariable the matching script variable (WIDESCREEN,
    // SCREENX and SCREENY, GAMMA) is written too. No range is enforced.
    void SetWidescreen(bool on, int32_t camera, bool writeVariable);
    void SetScreenPosition(int16_t x, int16_t y, bool writeVariable);
    void SetGamma(int16_t value, bool writeVariable);
    uint8_t IsWidescreen() const { return m_Widescreen; }
    int16_t GetScreenX() const { return m_ScreenX; }
    int16_t GetScreenY() const { return m_ScreenY; }
    int16_t GetGamma() const { return m_Gamma; }
    // A full-screen transition of style 0..7 lasting `seconds`.
    void StartScreenEffect(bool /*capture*/, int32_t /*style*/, float /*seconds*/) {}
    // The texture raster that shows the game camera's last frame (a view of
    // slot 0's colour raster) when want is set, else null.
    RwRaster* GetFrontBufferRaster(bool want) const { return want ? m_FrontBufferRaster : nullptr; }

    RwRaster* m_FrontBufferRaster = nullptr;
    uint8_t m_FreeCameraInput = 0;

private:
    RwCamera* m_Cameras[CAMERA_MAX_CAMERAS] = {};
    int32_t m_Current = 0;
    bool m_Updating = false;
    char m_ViewName[CAMERA_VIEW_NAME_SIZE] = {};
    char m_SavedViewName[CAMERA_VIEW_NAME_SIZE] = {};
    int16_t m_ScreenX = 96; // pixels
    int16_t m_ScreenY = 145;
    int16_t m_Gamma = 128;
    uint8_t m_Widescreen = 0;
};

extern CCamera gc_Camera;
