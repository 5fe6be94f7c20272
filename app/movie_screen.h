// The picture of a playing movie: a texture raster of the movie's picture
// size in the A8R8G8B8 layout and its texture, drawn stretched over the whole
// picture of camera 1 (which the window shows over its client area).
#pragma once

#include <cstdint>

namespace movie
{
class Decoder;
}
struct RwRaster;
struct RwTexture;

class CMovieScreen
{
public:
    CMovieScreen() = default;
    // Destroys the texture and its raster.
    ~CMovieScreen();
    CMovieScreen(const CMovieScreen&) = delete;
    CMovieScreen& operator=(const CMovieScreen&) = delete;

    // Makes the raster and texture for pictures of width x height pixels.
    // False (logged) when the kit cannot make them.
    bool Create(int32_t width, int32_t height);
    // Converts the decoder's next picture into the raster and uploads it.
    // False (logged) when the raster cannot be locked or the picture
    // converted; the picture is used up either way.
    bool Upload(movie::Decoder& decoder);
    // On camera 1: clears colour and depth, draws the picture over the whole
    // camera picture with linear filtering, puts back every render state it
    // changed, ends the update and presents. The camera current before is
    // current again afterwards. Draws nothing without a camera 1.
    void Draw();

    RwRaster* GetRaster() const { return m_Raster; }

private:
    RwRaster* m_Raster = nullptr;
    RwTexture* m_Texture = nullptr; // holds the raster's reference once made
};
