// Builds a character file from a text description, for the sample data:
//
//   // comments run to the end of the line
//   CLUMP <name> <model file> [<source path>]
//   CHARACTER <name> <clump name>...
//   SEQUENCE <name> <animation file> <duration> [<field>=<value>...]
//
// Sequence fields (seconds, metres; lists separated by commas): start, end
// (default: the duration), kind, moving, loops, facial, rootspline, stride,
// spare, height, source, motion=x,y,z, contact=time,x,y,z,
// values=c4,c8,c12,c16,c20,c24,c28,c32, events=e0,e1,e2,e3 and
// window0..window2=start,end,vx,vy,vz (which also sets the ball-window
// flag). Words are separated by blanks; names hold no blank.
#pragma once

#include <string>

class CCharFile;

namespace chars
{

// Adds the described records to `file`. False with a reason (and its line
// number) in *error for an unknown word, a missing or bad value.
bool ParseCharDescription(const std::string& text, CCharFile* file, std::string* error);

} // namespace chars
