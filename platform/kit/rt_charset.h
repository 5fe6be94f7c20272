// Bitmap character sets: a built-in 8 x 8 debug font (ASCII 32..127) in two
// colours, printed into the camera in update.
#pragma once

#include "platform/kit/rw_raster.h"
#include "platform/kit/rw_types.h"

// A character set is the raster that holds its glyphs.
typedef RwRaster RtCharset;

struct RtCharsetDesc
{
    RwInt32 width;           // glyph cell width in pixels
    RwInt32 height;          // glyph cell height in pixels
    RwInt32 width_internal;  // glyphs per row of the raster
    RwInt32 height_internal; // rows of glyphs in the raster
    RwInt32 count;           // glyphs (codes 32..127)
    RwInt32 tileWidth;       // raster width in pixels
    RwInt32 tileHeight;      // raster height in pixels
};

// No set-up is needed; both return true.
RwBool RtCharsetOpen();
void RtCharsetClose();
// A set drawn in the foreground colour on the background colour (either may
// be null: white, transparent black). Null when the raster cannot be made.
RtCharset* RtCharsetCreate(const RwRGBA* foreGround, const RwRGBA* backGround);
RtCharset* RtCharsetSetColors(RtCharset* charSet, const RwRGBA* foreGround, const RwRGBA* backGround);
RwBool RtCharsetDestroy(RtCharset* charSet);
RtCharset* RtCharsetGetDesc(RtCharset* charSet, RtCharsetDesc* desc);
// Prints the text with its top-left corner at (x, y) pixels of the camera's
// raster; codes outside 32..127 print as '?'; "\n" starts a new line. The
// render states the print changes are restored afterwards. Null when no
// camera is in update.
RtCharset* RtCharsetPrint(RtCharset* charSet, const RwChar* string, RwInt32 x, RwInt32 y);
// Prints at once (this kit does not buffer); flushing has nothing to do.
RtCharset* RtCharsetPrintBuffered(RtCharset* charSet, const RwChar* string, RwInt32 x, RwInt32 y,
                                  RwBool hideSpaces);
RwBool RtCharsetBufferFlush();
