// Texture dictionaries of the sample data, made with the game's own chunk
// writers: each picture of a description becomes one texture in the stored
// format its line names:
//   argb  A8R8G8B8 with a full chain of mip levels (each level a 2 x 2
//         average of the one above)
//   dxt1  DXT1 blocks with mip levels (every side a multiple of 4 down to
//         4 texels; smaller levels are encoded from padded blocks)
//   pal8  8-bit indices into a 256-entry RGBA palette, one level (the
//         picture must hold at most 256 colours)
// Names are the picture names; textures filter linearly between mip levels.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/datamake/painters.h"

namespace datamake
{

// Starts the kit on its null device with the stream plug-ins the writers
// need; Stop ends it. Both false (with a reason) when the kit refuses.
bool StartKit(std::string* error);
void StopKit();

// Paints every picture and writes the dictionary file. The kit must be
// started. False with a reason when a picture cannot be painted or stored in
// its format, or the file cannot be written.
bool WriteTextureDictionary(const std::vector<PictureSpec>& specs, const std::string& fontDir,
                            const std::filesystem::path& output, std::string* error);

// DXT1 encoding of one 4 x 4 block of pixels (row by row): the two end
// colours are the block's darkest and brightest, every pixel takes the
// nearest of the four colours between them. 8 bytes.
void EncodeDxt1Block(const Rgba pixels[16], uint8_t out[8]);

} // namespace datamake
