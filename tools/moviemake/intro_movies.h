// The sample data's two intro movies, drawn and scored from numbers:
// 352 x 240 pictures at 30 a second (a key picture every 15) with a jingle at
// 44,100 Hz stereo, as MPEG-1 system streams. The same build always makes the
// same bytes.
#pragma once

#include <string>

namespace moviemake
{

// "zorb-352.mpg", about 3 s: a hard court seen from behind a baseline whose
// lines draw themselves one after another, the net rising, then a ball
// bouncing through; no text.
bool MakeZorbMovie(const std::string& path, std::string* error);

// "vantor-352.mpg", about 4 s: the game's title lettered over the court in
// DejaVu Sans Bold (from `fontFolder`), wiped in, underlined and caught by a
// passing glint.
bool MakeVantorMovie(const std::string& path, const std::string& fontFolder, std::string* error);

} // namespace moviemake
