// make_roster <output>: writes the sample roster script (PLAYERS.INF) of the
// sample data: 32 players.
#include <cstdio>

#include "tools/chars/roster_writer.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: make_roster <output>\n");
        return 2;
    }
    chars::RosterScript script;
    script.m_WalkingSpeed = 1.5f;
    script.m_RunningSpeed = 4.5f;
    script.m_MaximumSpeed = 6.0f;
    // Indices 0 to 31 become ranks 1 to 32.
    for (int32_t i = 0; i < 32; ++i)
        script.m_Players.push_back(chars::SampleRosterEntry(i));
    const std::string text = chars::WriteRosterScript(script);
    FILE* file = fopen(argv[1], "wb");
    // Binary mode keeps the line ends as built. A failed open skips fwrite, hence the null test
    // before fclose below.
    if (!file || fwrite(text.data(), 1, text.size(), file) != text.size())
    {
        fprintf(stderr, "make_roster: cannot write %s\n", argv[1]);
        if (file)
            fclose(file);
        return 1;
    }
    // Buffered bytes may reach the disk only here, so a failed close counts as a failed write.
    return fclose(file) == 0 ? 0 : 1;
}
