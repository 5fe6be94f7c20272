// A character file's description for the motion builder: what it is called,
// its clump and character records, its skeleton's size and the motion
// sources its sequences come from, with the names it must hold.
//
// The description's lines ("//" starts a comment):
//   output NAME           the character file's name
//   prefix P              animation files are CHARS\P<number>.ANM (and .SPL)
//   skeleton SCALE        the size of the figures' skeleton (default 1)
//   source PATH           a motion source, relative to the description;
//                         sources share poses and macros
//   require PATH          a list of names (every "quoted" word) that must
//                         each be a sequence of the file
//   CLUMP ... / CHARACTER ...   records as tools/chars/char_file_writer.h
//                         reads them
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/motion/motion_source.h"

namespace motion
{

struct Description
{
    std::string m_Output;
    std::string m_Prefix = "AN";
    double m_Scale = 1.0;
    std::vector<std::filesystem::path> m_Sources;
    std::vector<std::filesystem::path> m_Requires;
    std::string m_Records; // the CLUMP and CHARACTER lines, other lines blank
};

// False with "file:line: reason" for a malformed description.
bool ReadDescription(const std::filesystem::path& path, Description* description, std::string* error);

// Reads the description's sources into the library and checks that no two
// sequences share a name (whatever the case) and that every required name is
// a sequence's, exactly. False with a reason otherwise.
bool LoadMotion(const Description& description, MotionLibrary* library, std::string* error);

// Every quoted word of a names list.
bool ReadNames(const std::filesystem::path& path, std::vector<std::string>* names, std::string* error);

} // namespace motion
