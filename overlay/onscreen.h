// The 2D overlay: everything flat on the screen (score display, menus,
// screen effects, captions) is drawn through the one COnscreen, gc_2DRender.
//
// Callers describe one quad at a time on a virtual screen of 640 x 448
// units; the overlay maps it to raster pixels (the scale m_ScaleX, m_ScaleY
// and, for a centred layout, the layout box's corner), clips it against the
// clip rectangle and collects it in a batch that the kit draws as one
// indexed triangle list whenever the raster changes, the batch is full or
// the pass ends. Every 2D pass lies between Begin2D and End2D
// while a camera is in update.
//
// The open quad: the four vertex slots after the batch always form the quad
// being described, corners top-left, top-right, bottom-right, bottom-left
// (m_Corner). Its colours start as the colour of the quad committed last
// (opaque white at the start of a batch), so a colour set once carries over
// to every following quad of the batch. Callers may write the corners and
// the quad box directly, then commit with AddQuad or AddTexturedQuad.
//
// The overlay also owns 10 bitmap fonts (onscreen_fonts.cpp) and 20 named
// image slots. Main thread only.
#pragma once

#include <cstdint>

#include "platform/kit/kit.h"

inline constexpr uint32_t TRACE_ONSCREEN = 0x10000u;

// One glyph cell of a font. Sizes, advance and offset are virtual units (a
// glyph's size on screen equals its size in texels); an undefined cell is
// all zero.
struct COnscreenGlyph
{
    float m_TexCoords[8]; // u, v of the top-left, top-right, bottom-right, bottom-left corners
    float m_Width;
    float m_Height;
    int32_t m_Advance;
    int32_t m_YOffset; // below the line top
};

struct COnscreenFont
{
    static constexpr int kNumGlyphs = 224; // codes 32 to 255

    char m_Name[32];                     // empty: a free slot
    COnscreenGlyph m_Glyphs[kNumGlyphs]; // cell = code - 32
    int32_t m_SpaceWidth;
    int32_t m_Spacing;      // added after every glyph's advance
    RwTexture* m_Texture;   // null: the font prints nothing
    int32_t m_TextureWidth; // texels
    int32_t m_TextureHeight;
};

// A box of the screen in raster pixels.
struct COnscreenBox
{
    float m_X;
    float m_Y;
    float m_Width;
    float m_Height;
};

struct COnscreenImage
{
    char m_Name[64]; // empty: a free slot
    RwTexture* m_Texture;
    float m_Width; // texels
    float m_Height;
};

class COnscreen
{
public:
    static constexpr int kMaxVertices = 2000;
    static constexpr int kMaxIndices = 3000;
    static constexpr int kMaxText3DVertices = 512;
    static constexpr int kNumFonts = 10;
    static constexpr int kNumImages = 20;
    static constexpr float kVirtualWidth = 640.0f;
    static constexpr float kVirtualHeight = 448.0f;

    enum Corner
    {
        TOP_LEFT,
        TOP_RIGHT,
        BOTTOM_RIGHT,
        BOTTOM_LEFT,
    };

    // Every font and image slot free, screen 640 x 448, scale 1 x 1, an
    // empty batch and no raster; opens the first quad.
    COnscreen();
    // Releases nothing: font and image textures belong to their dictionaries.
    ~COnscreen();
    COnscreen(const COnscreen&) = delete;
    COnscreen& operator=(const COnscreen&) = delete;

    // Once at start-up with the raster size in pixels and the current
    // camera: clip rectangle, the 2D vector device on the camera, the shared
    // device box and brush, and the front-end scale.
    void Init(int32_t width, int32_t height, RwCamera* camera);
    // Scale 1 x 1: callers pass raster pixels.
    void SetUnitScale();
    // The application gives the front-end scale pair (window width / 640,
    // window height / 448) once before the main loop; it becomes the scale.
    void SetFrontendScale(float x, float y);
    // Scale = the front-end scale pair (1 x 1 until the application gives
    // it), e.g. to return from unit scale: the 640 x 448 units cover the
    // whole picture.
    void SetFrontendScale();
    // With a centred layout the menus and the score display keep the
    // proportions they have on a 4:3 screen: their 640 x 448 units fill the
    // largest 4:3 box in the middle of the screen. Without, the box is the
    // whole screen and the layout scale is the front-end scale.
    void SetCentredLayout(bool centred);
    bool IsCentredLayout() const { return m_CentredLayout; }
    COnscreenBox GetLayoutBox() const;
    // The largest 4:3 box in the middle of a screen of that size (pixels).
    static COnscreenBox CentredBox(float width, float height);
    // The layout box becomes the mapping of the 640 x 448 units.
    void SetLayoutScale();
    // With a centred layout, a pass that paints the screen outside the
    // layout box black (the bars beside or above and below the menus, where
    // their backdrop and models would show beyond what a 4:3 screen shows).
    // Nothing without one.
    void CoverOutsideLayout();
    // A virtual position in raster pixels under the mapping in force, and
    // back.
    float ToRasterX(float x) const { return x * m_ScaleX + m_OffsetX; }
    float ToRasterY(float y) const { return y * m_ScaleY + m_OffsetY; }
    float ToVirtualX(float x) const { return (x - m_OffsetX) / m_ScaleX; }
    float ToVirtualY(float y) const { return (y - m_OffsetY) / m_ScaleY; }
    void ResetState() {}

    // The 2D render states (no Z, Gouraud, nearest filtering, vertex alpha,
    // no perspective, no alpha primitive buffer); m_ClipTextured back to 1.
    // The mapping follows the camera in update: the layout box on the front
    // end's camera (the one given to Init: menus, score display, captions),
    // else the front-end scale over the whole picture (what is drawn where
    // the match's 3D points fall: lens flares, player plates, effects).
    void Begin2D();
    // Flushes, then texture perspective, Z write and Z test on and linear
    // filtering.
    void End2D();
    // Draws the pending batch with the current raster, which stays current.
    void Flush();

    // Flushes, then untextured quads follow.
    void ClearTexture();
    // Makes the texture's raster current (ignored for null or a texture
    // without raster); flushes first when the raster changes.
    void SetTexture(RwTexture* texture);
    void SetRaster(RwRaster* raster);
    // Slot 0..19: the slot's texture, also set as the kit's texture raster
    // state at once. Slot -1: the camera's copy of the last frame, with the
    // open quad's texture coordinates spanning the screen in it. Others:
    // nothing.
    void SetImage(int32_t slot);
    // A copy of the last frame (a texture raster sharing a camera picture;
    // null: none) becomes current, with the open quad's texture coordinates
    // spanning the screen in it; what SetImage(-1) does with the camera's.
    void SetFrontBufferImage(RwRaster* copy);
    // The raster of a filled slot 0..19, else null.
    RwRaster* GetImageRaster(int32_t slot) const;
    // Reads a texture (mask may be null) into the first free slot; the slot,
    // or -1 when none is free or the texture cannot be read.
    int32_t LoadImage(const char* name, const char* mask);

    // The open quad in virtual units; each also sets the quad box.
    void SetQuad(float x, float y, float w, float h);
    void SetQuadCorners(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3);
    void SetQuadRight(float x);
    void SetQuadBottom(float y);
    void SetQuadWidth(float w);
    void SetQuadHeight(float h);

    // Texture coordinates of the open quad from texel positions in the
    // current raster: a texel size - 1 maps to 1.0.
    void SetTexCoords(float u, float v, float w, float h);
    // One edge each: texel / texture size.
    void SetLeftU(int32_t u);
    void SetTopV(int32_t v);
    void SetRightU(int32_t u);
    void SetBottomV(int32_t v);

    // Commits the open quad clipped in position only; a quad wholly outside
    // the clip rectangle stays open and is dropped.
    void AddQuad();
    // Commits the open quad only with a current raster; while m_ClipTextured
    // is 1 the clipped corners' texture coordinates are corrected.
    void AddTexturedQuad();

    // Clip rectangle in virtual units (corners in either order).
    void SetClipRect(float x0, float y0, float x1, float y1);
    // The whole raster.
    void ResetClipRect();
    void SetClipLeft(float x);
    void SetClipRight(float x);
    void SetClipTop(float y);
    void SetClipBottom(float y);

    // Fonts and text (onscreen_fonts.cpp). Font indices are 0..9; text is
    // Windows-1252 bytes.
    //
    // The first free slot gets the font; with a texture name the texture is
    // read (its own name as mask) and an 8-bit palettised one gets alpha
    // from its brightness. The slot, or -1 (no free slot; texture missing).
    int32_t CreateFont(const char* name, int32_t spacing, int32_t spaceWidth, const char* textureName,
                       int32_t unused);
    // The first free slot gets a font on the source font's texture (none when
    // the source is outside 0..9 or free); no cells yet. The slot, or -1.
    int32_t DeriveFont(const char* name, int32_t spacing, int32_t spaceWidth, int32_t source);
    // Defines a cell from texels x, y, w, h of the font's texture.
    void DefineGlyph(int32_t font, uint8_t code, int32_t x, int32_t y, int32_t w, int32_t h, int32_t yOffset);
    // The game's font set, 0 "scoreboard" to 6 "tvhud", each at its index.
    void CreateFonts();
    // Width of the widest line in raster pixels (truncated); 0 for a bad
    // font or null text.
    int32_t GetTextWidth(int32_t font, const char* text) const;
    // Prints with the top-left of the first cell at (x, y) virtual units, in
    // one colour; centre non-zero centres the text on x. Inside a 2D pass.
    void PrintText(int32_t font, float x, float y, const char* text, uint8_t r, uint8_t g, uint8_t b,
                   uint8_t a, uint8_t centre);
    // Prints with m_CurrentFont aligned by m_TextAlign in the open quad: its
    // top-left corner is the position and colour, its right edge the edge
    // to align to.
    void DrawText(const char* text);
    void Draw3DText(const char*) {}
    // Appends flat text in font 5 to the 3D text buffer, in a board's local
    // space (y up); size 1.0 makes a texel 0.01 units. Glyphs beyond the
    // buffer's 512 vertices are dropped.
    void AddText3D(float x, float y, float z, float size, const char* text, uint8_t centre);
    // Draws the 3D text buffer carried by the matrix and empties it.
    void RenderText3D(RwMatrix* matrix);

    // The pending batch, for inspection.
    int32_t GetQuadCount() const { return m_QuadCount; }
    int32_t GetVertexCount() const { return m_VertexCount; }
    int32_t GetIndexCount() const { return m_IndexCount; }
    const RwIm2DVertex* GetVertices() const { return m_Vertices; }
    const RwImVertexIndex* GetIndices() const { return m_Indices; }
    RwRaster* GetCurrentRaster() const { return m_CurrentRaster; }
    int32_t GetText3DVertexCount() const { return m_Text3DVertexCount; }
    const RwIm3DVertex* GetText3DVertices() const { return m_Text3DVertices; }
    const COnscreenFont& GetFont(int32_t font) const { return m_Fonts[font]; }
    const COnscreenImage& GetImage(int32_t slot) const { return m_Images[slot]; }

    // Fields that callers read or write directly.
    float m_ScaleX = 1.0f; // raster pixels per virtual unit
    float m_ScaleY = 1.0f;
    RwIm2DVertex* m_Corner[4] = {}; // the open quad, by Corner
    // The open quad's box in raster pixels.
    float m_QuadLeft = 0.0f;
    float m_QuadRight = 0.0f;
    float m_QuadTop = 0.0f;
    float m_QuadBottom = 0.0f;
    // Set by the menus' SET3DX/Y/Z render commands; nothing reads them.
    float m_Text3DX = 0.0f;
    float m_Text3DY = 0.0f;
    float m_Text3DZ = 0.0f;
    int32_t m_CurrentFont = 0; // DrawText's font
    int32_t m_TextAlign = 0;   // DrawText's alignment: 0 left, 1 centred, 2 right
    // 1: textured quads are clipped with texture-coordinate correction; 0:
    // they are not clipped.
    uint8_t m_ClipTextured = 1;
    // The 2D vector device's box on the camera and the shared brush, for the
    // menu backdrop; set by Init.
    Rt2dBBox m_DeviceBBox = {};
    Rt2dBrush* m_Brush = nullptr;

private:
    void OpenQuad();
    // Counts the open quad in and opens the next; flushes when the next
    // would not fit, keeping the committed quad's colour.
    void CommitQuad();
    // Flushes when the raster changes and the batch is not empty.
    void ChangeRaster(RwRaster* raster);
    bool IsRejected() const;
    const COnscreenGlyph& GlyphOrAsterisk(const COnscreenFont& font, uint8_t code) const;

    float m_FrontendScaleX = 1.0f;
    float m_FrontendScaleY = 1.0f;
    // Raster pixels added to every mapped position (the layout box's corner).
    float m_OffsetX = 0.0f;
    float m_OffsetY = 0.0f;
    bool m_CentredLayout = false;
    float m_ScreenWidth = 640.0f; // raster pixels
    float m_ScreenHeight = 448.0f;
    int32_t m_QuadCount = 0;
    int32_t m_VertexCount = 0;
    int32_t m_IndexCount = 0;
    RwIm2DVertex m_Vertices[kMaxVertices] = {};
    RwImVertexIndex m_Indices[kMaxIndices] = {};
    RwIm3DVertex m_Text3DVertices[kMaxText3DVertices] = {};
    int32_t m_Text3DVertexCount = 0;
    // Raster pixels.
    float m_ClipLeft = 0.0f;
    float m_ClipTop = 0.0f;
    float m_ClipRight = 640.0f;
    float m_ClipBottom = 448.0f;
    float m_TextureWidth = 255.0f; // texels of the current raster
    float m_TextureHeight = 255.0f;
    RwCamera* m_Camera = nullptr;
    COnscreenFont m_Fonts[kNumFonts] = {};
    COnscreenImage m_Images[kNumImages] = {};
    RwRaster* m_CurrentRaster = nullptr; // null: untextured
};

extern COnscreen gc_2DRender;

// The model registry's folder back to "MODELS" (the front end's models and
// the shared match assets load from there).
void SetDefaultModelPath();
