// motion: makes a character file and its animations from a description
// (tools/motion/character_description.h).
//   motion <description> <output folder>
// The character file goes to <output>/<its name>, the animations and paths
// to <output>/CHARS. Every file is written under a temporary name and put in
// place when whole.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/kit/kit.h"
#include "platform/rt/rt.h"

#include "assets/anim_stream.h"
#include "assets/char_file.h"
#include "assets/spline_stream.h"
#include "tools/chars/char_file_writer.h"
#include "tools/figure/output_file.h"
#include "tools/figure/tool_kit.h"
#include "tools/motion/character_description.h"
#include "tools/motion/sequence_builder.h"

namespace
{

namespace fs = std::filesystem;

std::string Upper(std::string text)
{
    for (char& c : text)
        c = rt::ToUpper(c);
    return text;
}

// Needs the kit running, since it writes and destroys kit objects. Its locals are gone by the time
// main stops the kit. The result is the exit code.
int Run(const fs::path& descriptionPath, const fs::path& output)
{
    std::string error;
    motion::Description d;
    if (!motion::ReadDescription(descriptionPath, &d, &error))
    {
        fprintf(stderr, "motion: %s\n", error.c_str());
        return 1;
    }
    motion::MotionLibrary library;
    if (!motion::LoadMotion(d, &library, &error))
    {
        fprintf(stderr, "motion: %s\n", error.c_str());
        return 1;
    }
    CCharFile file;
    if (!chars::ParseCharDescription(d.m_Records, &file, &error))
    {
        fprintf(stderr, "motion: %s: %s\n", descriptionPath.string().c_str(), error.c_str());
        return 1;
    }
    motion::SequenceBuilder builder(library, d.m_Scale);
    int index = 0;
    int failed = 0;
    for (const motion::SequenceSpec& spec : library.m_Sequences)
    {
        char stem[16];
        // The number counts all sequences, also those that name their own file or fail to build,
        // so it depends on the place in the library alone: with prefix AN the third sequence gets
        // AN002.ANM whatever the first two are.
        snprintf(stem, sizeof stem, "%s%03d", d.m_Prefix.c_str(), index++);
        const std::string name = spec.m_File.empty() ? std::string(stem) + ".ANM" : Upper(spec.m_File);
        motion::BuiltSequence built;
        if (!builder.Build(spec, name, &built, &error))
        {
            // Every sequence is tried, so one run reports every problem.
            fprintf(stderr, "motion: %s\n", error.c_str());
            ++failed;
            continue;
        }
        // Cuts the three-letter extension but keeps the dot: AN002.ANM leaves "AN002.", and the
        // path becomes AN002.SPL.
        const std::string base = name.substr(0, name.size() - 3);
        bool ok = figure::WriteFileSafely(
            output / "CHARS" / name,
            [&](const fs::path& temporary)
            { return RpHAnimAnimationWrite(built.m_Animation, temporary.string().c_str()) != 0; },
            &error);
        // The animation and the spline must be destroyed here, so both are released before ok is
        // looked at; returning earlier would leave them behind.
        RpHAnimAnimationDestroy(built.m_Animation);
        if (ok && built.m_Spline)
            ok = figure::WriteFileSafely(
                output / "CHARS" / (base + "SPL"),
                [&](const fs::path& temporary)
                { return RpSplineWrite(built.m_Spline, temporary.string().c_str()) != 0; },
                &error);
        if (built.m_Spline)
            RpSplineDestroy(built.m_Spline);
        // Unlike a failed build, a failed write ends the run at once.
        if (!ok)
        {
            fprintf(stderr, "motion: %s\n", error.c_str());
            return 1;
        }
        file.m_Sequences.push_back(std::move(built.m_Record));
    }
    // A single failed build keeps the character file from being written, since its records would
    // lack that sequence. The animations written so far stay in place.
    if (failed > 0)
        return 1;
    if (!figure::WriteFileSafely(
            output / d.m_Output,
            [&](const fs::path& temporary) { return file.Write(temporary.string().c_str()); }, &error))
    {
        fprintf(stderr, "motion: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        fprintf(stderr, "usage: motion <description> <output folder>\n");
        // Wrong usage gives 2, while a failure in the work gives 1.
        return 2;
    }
    std::string error;
    if (!figure::StartToolKit(&error))
    {
        fprintf(stderr, "motion: %s\n", error.c_str());
        return 1;
    }
    int result = Run(argv[1], argv[2]);
    figure::StopToolKit();
    return result;
}
