/*
 * Turns the text description of scoreboard animations into the bytes of the binary file and back.
 * ParseDescription feeds the text line by line to a CParser, whose commands act on the last
 * animation and its last frame, so their order in the text matters. Encode lays the finished list
 * out as a header with one length per animation, followed by the frames' dots back to back, and
 * WriteFile saves those bytes. Decode walks the same layout by the header's lengths. A failure
 * returns false and puts its reason in the caller's string, which must not be null.
 */
#include "tools/scoreani/score_ani_writer.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/rt/rt.h"
#include "tools/datamake/canvas.h"

namespace scoreani
{
namespace
{

constexpr int32_t MOST_HOLD = 1000;
// A picture's pixel is a lit dot when its grey is above this.
constexpr int MID_GREY = 127;

// Eight dots share a byte, the leftmost in the top bit: x = 10 sets 0x20 in byte 1 of its row.
// Nothing is range-checked here, so callers keep x and y within the board.
void SetDot(CScoreFrame* frame, int32_t x, int32_t y)
{
    frame->m_Dots[y][x >> 3] = static_cast<uint8_t>(frame->m_Dots[y][x >> 3] | (0x80 >> (x & 7)));
}

// Stores the low byte first whatever the host's byte order: 258 becomes 02 01 00 00. The vector
// must already hold the four bytes from at.
void PutInt32(std::vector<uint8_t>* bytes, size_t at, int32_t value)
{
    const auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        (*bytes)[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The state of a description being read.
class CParser
{
public:
    CParser(const std::filesystem::path& folder, std::vector<CScoreAnimation>* animations)
        : m_Folder(folder), m_Animations(animations)
    {
    }

    // One line; false with the reason.
    bool Line(const std::string& raw, std::string* reason)
    {
        std::string line = raw;
        // getline splits at '\n' only, so a file with CRLF line ends leaves a '\r' that Row would
        // refuse as a dot.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Rows are told by their first character before any trimming, because every column counts.
        // An indented row is therefore taken for a command and refused.
        if (!line.empty() && (line[0] == '#' || line[0] == '.'))
            return Row(line, reason);
        const std::string text = Trim(line);
        if (text.empty() || text.rfind("//", 0) == 0)
            return true;
        std::istringstream words(text);
        std::string command;
        words >> command;
        if (command == "ANIM")
        {
            std::string name;
            words >> name;
            if (name.empty())
                return Fail("ANIM needs a name", reason);
            if (m_Animations->size() >= static_cast<size_t>(SCORE_ANI_MAX_ANIMATIONS))
                return Fail("more than 128 animations", reason);
            m_Animations->push_back({name, {}});
            m_Row = SCOREBOARD_ROWS;
            return true;
        }
        if (m_Animations->empty())
            return Fail(command + " before the first ANIM", reason);
        std::vector<CScoreFrame>& frames = m_Animations->back().m_Frames;
        if (command == "FRAME")
        {
            frames.emplace_back();
            m_Row = 0;
            return true;
        }
        if (command == "PNG")
            return Picture(Trim(text.substr(3)), reason);
        if (command != "TEXT" && command != "HOLD")
            return Fail("unknown command " + command, reason);
        if (frames.empty())
            return Fail(command + " before the first FRAME or PNG", reason);
        if (command == "TEXT")
            return Text(text, reason);
        std::string count;
        words >> count;
        int32_t n = 0;
        if (!rt::ParseInt(count.c_str(), &n) || n < 1 || n > MOST_HOLD)
            return Fail("HOLD needs a count of 1..1000", reason);
        // HOLD 2 after one frame leaves three alike. m_Row stays as it was, so rows or TEXT that
        // follow change only the last copy.
        const CScoreFrame held = frames.back();
        frames.insert(frames.end(), static_cast<size_t>(n), held);
        return true;
    }

private:
    static bool Fail(const std::string& what, std::string* reason)
    {
        *reason = what;
        return false;
    }

    // Fills one row of the last frame from the left. Line skips blank lines before they get here,
    // so a dark row needs at least one '.' to take up its place.
    bool Row(const std::string& line, std::string* reason)
    {
        if (m_Animations->empty() || m_Animations->back().m_Frames.empty())
            return Fail("a row before any FRAME", reason);
        // m_Row is 42 after a frame's last row and after a PNG, so this also refuses rows that
        // would draw over a picture.
        if (m_Row >= SCOREBOARD_ROWS)
            return Fail("a row outside a FRAME's 42 rows", reason);
        if (line.size() > static_cast<size_t>(SCOREBOARD_COLUMNS))
            return Fail("a row of more than 96 dots", reason);
        CScoreFrame* frame = &m_Animations->back().m_Frames.back();
        for (size_t x = 0; x < line.size(); ++x)
        {
            if (line[x] == '#')
                SetDot(frame, static_cast<int32_t>(x), m_Row);
            else if (line[x] != '.' && line[x] != ' ')
                return Fail(std::string("a row holds '") + line[x] + "'", reason);
        }
        ++m_Row;
        return true;
    }

    bool Text(const std::string& text, std::string* reason)
    {
        // The first and the last quote mark bound the text, so it may hold quotes itself: TEXT
        // small 4 10 "A "B"" draws A "B".
        const size_t open = text.find('"');
        const size_t close = text.rfind('"');
        if (open == std::string::npos || close == open)
            return Fail("TEXT needs its text in double quotes", reason);
        std::istringstream words(text.substr(0, open));
        std::string command, font, xText, yText, extra;
        words >> command >> font >> xText >> yText >> extra;
        int32_t x = 0;
        int32_t y = 0;
        if ((font != "large" && font != "small") || !rt::ParseInt(xText.c_str(), &x) ||
            !rt::ParseInt(yText.c_str(), &y) || !extra.empty() || !Trim(text.substr(close + 1)).empty())
            return Fail("TEXT needs large or small, x, y and a quoted text", reason);
        const std::string quoted = text.substr(open + 1, close - open - 1);
        DrawScoreboardText(m_Animations->back().m_Frames.back().m_Dots,
                           font == "large" ? EScoreboardFont::Large : EScoreboardFont::Small, x, y,
                           quoted.c_str());
        return true;
    }

    bool Picture(const std::string& name, std::string* reason)
    {
        if (name.empty())
            return Fail("PNG needs a file", reason);
        datamake::Canvas picture(1, 1);
        if (!datamake::Canvas::ReadPng(m_Folder / name, &picture))
            return Fail("cannot read " + name, reason);
        if (picture.Width() > SCOREBOARD_COLUMNS || picture.Height() > SCOREBOARD_ROWS)
            return Fail(name + " is larger than 96 x 42", reason);
        CScoreFrame frame;
        for (int y = 0; y < picture.Height(); ++y)
        {
            for (int x = 0; x < picture.Width(); ++x)
            {
                const datamake::Rgba p = picture.Get(x, y);
                // The average is a whole number: channels adding up to 383 give 127 and stay dark,
                // while 384 gives 128 and lights the dot.
                if ((p.r + p.g + p.b) / 3 > MID_GREY)
                    SetDot(&frame, x, y);
            }
        }
        m_Animations->back().m_Frames.push_back(frame);
        m_Row = SCOREBOARD_ROWS;
        return true;
    }

    std::filesystem::path m_Folder;
    std::vector<CScoreAnimation>* m_Animations;
    // The next row a row line fills; 42 when no FRAME takes rows.
    int32_t m_Row = SCOREBOARD_ROWS;
};

} // namespace

// Empties the list first. When a line fails, the animations read up to then stay in it, so check
// the result before using the list. Blank and comment lines count in the line number too.
bool ParseDescription(const std::string& text, const std::filesystem::path& folder,
                      std::vector<CScoreAnimation>* animations, std::string* error)
{
    animations->clear();
    CParser parser(folder, animations);
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number)
    {
        std::string reason;
        if (!parser.Line(line, &reason))
        {
            *error = "line " + std::to_string(number) + ": " + reason;
            return false;
        }
    }
    return true;
}

bool Encode(const std::vector<CScoreAnimation>& animations, std::vector<uint8_t>* bytes, std::string* error)
{
    if (animations.size() > static_cast<size_t>(SCORE_ANI_MAX_ANIMATIONS))
    {
        *error = "more than 128 animations";
        return false;
    }
    size_t frames = 0;
    for (const CScoreAnimation& animation : animations)
        frames += animation.m_Frames.size();
    // Filling the whole image with zeros first leaves every header byte that is not written below
    // at 0, including the lengths of unused animations.
    bytes->assign(SCORE_ANI_HEADER_SIZE + frames * SCORE_ANI_FRAME_SIZE, 0);
    PutInt32(bytes, 0, static_cast<int32_t>(animations.size()));
    size_t at = SCORE_ANI_HEADER_SIZE;
    for (size_t i = 0; i < animations.size(); ++i)
    {
        PutInt32(bytes, SCORE_ANI_LENGTHS_OFFSET + 4 * i,
                 static_cast<int32_t>(animations[i].m_Frames.size()));
        // Frames carry no index; a reader finds them by adding up the lengths. With lengths 2 and
        // 3, the second animation starts two frames after the header.
        for (const CScoreFrame& frame : animations[i].m_Frames)
        {
            memcpy(bytes->data() + at, frame.m_Dots, SCORE_ANI_FRAME_SIZE);
            at += SCORE_ANI_FRAME_SIZE;
        }
    }
    return true;
}

bool WriteFile(const std::filesystem::path& path, const std::vector<CScoreAnimation>& animations,
               std::string* error)
{
    std::vector<uint8_t> bytes;
    // Encoding comes before the file is opened, since opening truncates it: a list that is too
    // long leaves an existing file as it was.
    if (!Encode(animations, &bytes, error))
        return false;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open makes the write do nothing and leaves the stream failed, so this one test
    // covers opening, writing and flushing.
    if (!out.flush())
    {
        *error = "cannot write " + path.string();
        return false;
    }
    return true;
}

bool Decode(const std::vector<uint8_t>& bytes, std::vector<CScoreAnimation>* animations, std::string* error)
{
    animations->clear();
    CScoreAniHeader header;
    const char* reason = "";
    if (!DecodeScoreAniHeader(bytes.data(), bytes.size(), &header, &reason))
    {
        *error = reason;
        return false;
    }
    size_t at = SCORE_ANI_HEADER_SIZE;
    for (int32_t i = 0; i < header.m_Count; ++i)
    {
        CScoreAnimation animation;
        animation.m_Frames.resize(static_cast<size_t>(header.m_Lengths[i]));
        for (CScoreFrame& frame : animation.m_Frames)
        {
            // No bounds are checked here: the copy relies on DecodeScoreAniHeader to have matched
            // the count and lengths against the file's size.
            memcpy(frame.m_Dots, bytes.data() + at, SCORE_ANI_FRAME_SIZE);
            at += SCORE_ANI_FRAME_SIZE;
        }
        animations->push_back(std::move(animation));
    }
    return true;
}

} // namespace scoreani
