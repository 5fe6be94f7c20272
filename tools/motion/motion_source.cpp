/*
 * Turns the text of a motion source into poses and sequences in a MotionLibrary. Reader::Read
 * splits the text into lines of words, takes out the macro definitions and expands the macro
 * calls; Handle then walks the expanded lines and passes each block to ReadPose or ReadSequence.
 * Both use PoseLine, one for a pose's lines, the other for a key's own settings. The macro table
 * and the library belong to the caller and carry over between sources, and macros and poses must
 * be defined before use. The first failure ends the reading with an error that gives file and
 * line.
 */
#include "tools/motion/motion_source.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

namespace motion
{
namespace
{

// One line of the source or of an expanded macro. Lines without words are dropped before they are
// stored, so m_Words[0] can be read without a check.
struct Line
{
    std::vector<std::string> m_Words;
    Origin m_Origin;
};

// Serves one source and owns nothing that it points to; the table and the library must outlive it.
class Reader
{
public:
    Reader(MacroTable* macros, MotionLibrary* library, std::string* error)
        : m_Macros(macros), m_Library(library), m_Error(error)
    {
    }

    bool Read(const std::string& text, const std::string& fileName);

private:
    // Returns false so that a caller can report and leave in one statement.
    bool Fail(const Origin& origin, const std::string& reason)
    {
        if (m_Error)
            *m_Error = origin.Describe() + ": " + reason;
        return false;
    }
    bool Expand(const Line& line, int depth, std::vector<Line>* out);
    bool Handle(const std::vector<Line>& lines);
    bool ReadPose(const std::vector<Line>& lines, size_t* at);
    bool ReadSequence(const std::vector<Line>& lines, size_t* at);
    bool PoseLine(const Line& line, size_t first, PoseSpec* pose);

    MacroTable* m_Macros;
    MotionLibrary* m_Library;
    std::string* m_Error;
};

// The empty word needs its own test, since strtod would leave end at the closing null and it would
// pass as 0. Otherwise the whole word must be used up, so 0.5s fails.
bool Number(const std::string& word, double* out)
{
    if (word.empty())
        return false;
    char* end = nullptr;
    *out = std::strtod(word.c_str(), &end);
    return *end == '\0';
}

// Reads n numbers from words[at...]; advances at.
bool Numbers(const std::vector<std::string>& words, size_t* at, int n, double* out)
{
    // On failure at is not moved, though out may already hold some of the numbers.
    if (*at + static_cast<size_t>(n) > words.size())
        return false;
    for (int i = 0; i < n; ++i)
        if (!Number(words[*at + static_cast<size_t>(i)], &out[i]))
            return false;
    *at += static_cast<size_t>(n);
    return true;
}

bool Vector(const std::vector<std::string>& words, size_t* at, rig::Vec3* out)
{
    double v[3];
    if (!Numbers(words, at, 3, v))
        return false;
    *out = {v[0], v[1], v[2]};
    return true;
}

bool Reader::Read(const std::string& text, const std::string& fileName)
{
    std::vector<Line> raw;
    std::stringstream in(text);
    std::string textLine;
    int number = 0;
    while (std::getline(in, textLine))
    {
        ++number;
        Line line;
        // Blank and comment lines are counted too, so a message names the line as an editor shows
        // it.
        line.m_Origin = {fileName, number};
        if (!SplitWords(textLine, &line.m_Words))
            return Fail(line.m_Origin, "a quote is not closed");
        if (!line.m_Words.empty())
            raw.push_back(line);
    }
    // Macro definitions first pass: collected as they come, so a macro must
    // be defined before it is used.
    std::vector<Line> expanded;
    for (size_t i = 0; i < raw.size(); ++i)
    {
        const Line& line = raw[i];
        if (line.m_Words[0] == "macro")
        {
            if (line.m_Words.size() != 2)
                return Fail(line.m_Origin, "macro takes a name");
            MacroTable::Macro macro;
            macro.m_Origin = line.m_Origin;
            // The body runs to the first endmacro, so definitions cannot nest. Its lines are
            // stored unexpanded, and calls inside them are looked up when the macro is used.
            size_t j = i + 1;
            for (; j < raw.size() && raw[j].m_Words[0] != "endmacro"; ++j)
            {
                // Kept as words joined back, quotes restored where needed.
                std::string joined;
                for (const std::string& w : raw[j].m_Words)
                {
                    // Splitting removed the quotes. Without them a word with blanks would fall
                    // apart, and an empty one vanish, when the body is split again.
                    const bool quote = w.find(' ') != std::string::npos || w.empty();
                    joined += (joined.empty() ? "" : " ") + (quote ? "\"" + w + "\"" : w);
                }
                macro.m_Lines.push_back(joined);
            }
            if (j == raw.size())
                return Fail(line.m_Origin, "macro " + line.m_Words[1] + " has no endmacro");
            // The table is shared by the sources of a description, so a name taken in an earlier
            // source counts as well.
            if (m_Macros->m_Macros.count(line.m_Words[1]))
                return Fail(line.m_Origin, "a second macro " + line.m_Words[1]);
            m_Macros->m_Macros[line.m_Words[1]] = macro;
            // Stands on the endmacro line; the loop's own increment then passes it.
            i = j;
            continue;
        }
        if (!Expand(line, 0, &expanded))
            return false;
    }
    return Handle(expanded);
}

// Appends the line itself when its first word is no macro, otherwise the lines of the macro's
// body, each expanded in turn so that macros can call others. Only the first word is looked up, so
// a macro cannot be called after a ';'. The lookup comes before Handle sees the line, so a macro
// named key would replace the key lines.
bool Reader::Expand(const Line& line, int depth, std::vector<Line>* out)
{
    const auto found = m_Macros->m_Macros.find(line.m_Words[0]);
    if (found == m_Macros->m_Macros.end())
    {
        out->push_back(line);
        return true;
    }
    // Stops a macro that calls itself, directly or through others. The line in the source has
    // depth 0.
    if (depth > 16)
        return Fail(line.m_Origin, "macros nest too deep");
    // The arguments go into the body's text: $N as one word (quoted again
    // when it holds blanks), @N as the words it holds.
    for (const std::string& body : found->second.m_Lines)
    {
        // With the body line key $1 @2, the call step 0.5 "a + b" gives key 0.5 a + b, a key with
        // pose a and layer b. With $2 instead, "a + b" would stay one word.
        std::string text;
        for (size_t at = 0; at < body.size();)
        {
            const char c = body[at];
            size_t digits = at + 1;
            while (digits < body.size() && std::isdigit(static_cast<unsigned char>(body[digits])))
                ++digits;
            // A sign without digits after it is plain text. All digits that follow belong to the
            // number, so $12 is argument 12.
            if ((c != '$' && c != '@') || digits == at + 1)
            {
                text += c;
                ++at;
                continue;
            }
            const size_t k = std::strtoul(body.substr(at + 1, digits - at - 1).c_str(), nullptr, 10);
            // Word 0 is the macro's own name, so arguments count from 1. One that the body asks
            // for must be there, while surplus ones are ignored.
            if (k == 0 || k >= line.m_Words.size())
                return Fail(line.m_Origin,
                            "macro " + line.m_Words[0] + " wants argument " + std::to_string(k));
            const std::string& arg = line.m_Words[k];
            // An empty argument stays a word as $N, written as a pair of quotes, and disappears as
            // @N.
            const bool blanks = arg.find(' ') != std::string::npos || arg.empty();
            text += (c == '$' && blanks) ? "\"" + arg + "\"" : arg;
            at = digits;
        }
        Line expanded;
        // Nested calls pass this on, so errors name the source line that made the outermost call,
        // not a line of the macro's body.
        expanded.m_Origin = line.m_Origin;
        if (!SplitWords(text, &expanded.m_Words))
            return Fail(line.m_Origin, "a quote is not closed in macro " + line.m_Words[0]);
        if (!expanded.m_Words.empty() && !Expand(expanded, depth + 1, out))
            return false;
    }
    return true;
}

bool Reader::Handle(const std::vector<Line>& lines)
{
    // The loop has no step of its own: ReadPose and ReadSequence move i past the end line of their
    // block.
    for (size_t i = 0; i < lines.size();)
    {
        const Line& line = lines[i];
        const std::string& word = line.m_Words[0];
        if (word == "pose")
        {
            if (!ReadPose(lines, &i))
                return false;
        }
        else if (word == "sequence")
        {
            if (!ReadSequence(lines, &i))
                return false;
        }
        else
            return Fail(line.m_Origin, "unknown word " + word);
    }
    return true;
}

// Applies one setting, which starts at word first, to the pose. Root, bone and limb settings
// replace an earlier value, also one copied from a base pose, while add lines accumulate.
bool Reader::PoseLine(const Line& line, size_t first, PoseSpec* pose)
{
    const std::vector<std::string>& w = line.m_Words;
    size_t at = first;
    const std::string& word = w[at++];
    if (word == "root")
    {
        rig::Vec3 v;
        if (!Vector(w, &at, &v) || at != w.size())
            return Fail(line.m_Origin, "root takes x y z");
        pose->m_Root = v;
        return true;
    }
    if (word == "add")
    {
        if (at + 1 != w.size())
            return Fail(line.m_Origin, "add takes a pose");
        // ReadPose stores a pose only after its end line, so a pose cannot add itself.
        if (!m_Library->m_Poses.count(w[at]))
            return Fail(line.m_Origin, "no pose " + w[at]);
        pose->m_Adds.push_back(w[at]);
        return true;
    }
    if (word == "racket" || word == "hand" || word == "foot")
    {
        TargetSpec target;
        // A racket stays with the right arm; hand and foot choose their limb below.
        int limb = kArmR;
        if (word == "racket")
            target.m_Kind = TargetSpec::Kind::kRacket;
        else
        {
            if (at >= w.size() || (w[at] != "L" && w[at] != "R"))
                return Fail(line.m_Origin, word + " takes L or R first");
            const bool left = w[at++] == "L";
            target.m_Kind = word == "hand" ? TargetSpec::Kind::kHand : TargetSpec::Kind::kFoot;
            limb = word == "hand" ? (left ? kArmL : kArmR) : (left ? kLegL : kLegR);
        }
        if (!Vector(w, &at, &target.m_Position))
            return Fail(line.m_Origin, word + " takes a place x y z");
        while (at < w.size())
        {
            // Settings may come in any order, and a repeated one keeps its last value. A setting
            // that does not suit the target's kind, or lacks its numbers, falls through to the
            // error at the end.
            const std::string& key = w[at++];
            rig::Vec3 v;
            double a = 0.0;
            if (key == "dir" && target.m_Kind != TargetSpec::Kind::kFoot && Vector(w, &at, &v))
                target.m_Direction = v;
            else if ((key == "face" && target.m_Kind == TargetSpec::Kind::kRacket && Vector(w, &at, &v)) ||
                     (key == "palm" && target.m_Kind == TargetSpec::Kind::kHand && Vector(w, &at, &v)))
                target.m_Face = v;
            else if (key == "pole" && Vector(w, &at, &v))
                target.m_Pole = v;
            else if (key == "yaw" && target.m_Kind == TargetSpec::Kind::kFoot && Numbers(w, &at, 1, &a))
                target.m_Yaw = a;
            else if (key == "pitch" && target.m_Kind == TargetSpec::Kind::kFoot && Numbers(w, &at, 1, &a))
                target.m_Pitch = a;
            else if (key == "twohand" && target.m_Kind == TargetSpec::Kind::kRacket)
                target.m_TwoHand = true;
            else
                return Fail(line.m_Origin, "bad " + word + " setting " + key);
        }
        // EffectorOf normalizes these directions, which takes a length above 0.
        if (rig::Length(target.m_Direction) < 1e-9 || rig::Length(target.m_Face) < 1e-9)
            return Fail(line.m_Origin, word + " needs directions that are not zero");
        pose->m_Targets[limb] = target;
        // With two hands on the racket the left arm's effector comes from TwoHandEffector, so a
        // target it had from a base pose or an earlier line is dropped. A hand L line after this
        // one sets a target again.
        if (target.m_TwoHand)
            pose->m_Targets[kArmL].reset();
        return true;
    }
    // Anything else must be a bone's name. With t the numbers go to the bone's offset, without it
    // to its angles; the two are stored apart, so a bone can have both.
    const int bone = rig::FindBone(word.c_str());
    if (bone < 0)
        return Fail(line.m_Origin, "unknown bone or word " + word);
    if (at < w.size() && w[at] == "t")
    {
        ++at;
        rig::Vec3 v;
        if (!Vector(w, &at, &v) || at != w.size())
            return Fail(line.m_Origin, word + " t takes dx dy dz");
        pose->m_Offset[bone] = v;
        return true;
    }
    rig::Vec3 e;
    if (!Vector(w, &at, &e) || at != w.size())
        return Fail(line.m_Origin, word + " takes rx ry rz");
    pose->m_Euler[bone] = e;
    return true;
}

// On entry at is the index of the pose line, on success that of the line after its end. On failure
// nothing of this pose is stored.
bool Reader::ReadPose(const std::vector<Line>& lines, size_t* at)
{
    const Line& head = lines[*at];
    const std::vector<std::string>& w = head.m_Words;
    // The colon must be a word of its own: pose run : idle has four words, but pose run: idle has
    // three and is refused.
    if (!(w.size() == 2 || (w.size() == 4 && w[2] == ":")))
        return Fail(head.m_Origin, "pose takes a name and maybe \": base\"");
    const std::string name = w[1];
    if (m_Library->m_Poses.count(name))
        return Fail(head.m_Origin, "a second pose " + name + " (the first at " +
                                       m_Library->m_PoseOrigins[name].Describe() + ")");
    PoseSpec pose;
    if (w.size() == 4)
    {
        const auto base = m_Library->m_Poses.find(w[3]);
        if (base == m_Library->m_Poses.end())
            return Fail(head.m_Origin, "no pose " + w[3]);
        // A copy, so the lines that follow change the new pose and leave the base as it was.
        pose = base->second;
    }
    size_t i = *at + 1;
    for (; i < lines.size() && lines[i].m_Words[0] != "end"; ++i)
        if (!PoseLine(lines[i], 0, &pose))
            return false;
    if (i == lines.size())
        return Fail(head.m_Origin, "pose " + name + " has no end");
    m_Library->m_Poses[name] = pose;
    m_Library->m_PoseOrigins[name] = head.m_Origin;
    *at = i + 1;
    return true;
}

// Collects the block in a local SequenceSpec and adds it to the library once the closing checks
// pass. Only key lines need an order among themselves. A line such as loop with a surplus word
// fails its branch's condition and ends at the last else as a bad line.
bool Reader::ReadSequence(const std::vector<Line>& lines, size_t* at)
{
    const Line& head = lines[*at];
    if (head.m_Words.size() != 2)
        return Fail(head.m_Origin, "sequence takes a name");
    SequenceSpec s;
    s.m_Name = head.m_Words[1];
    s.m_Origin = head.m_Origin;
    size_t i = *at + 1;
    for (; i < lines.size() && lines[i].m_Words[0] != "end"; ++i)
    {
        const Line& line = lines[i];
        const std::vector<std::string>& w = line.m_Words;
        const std::string& word = w[0];
        size_t p = 1;
        // Four is the largest count read into it, by events and bounce.
        double v[4];
        if (word == "key")
        {
            KeySpec key;
            key.m_Origin = line.m_Origin;
            if (w.size() < 3 || !Number(w[1], &key.m_Time) || key.m_Time < 0.0)
                return Fail(line.m_Origin, "key takes a time and a pose");
            key.m_Pose = w[2];
            if (!m_Library->m_Poses.count(key.m_Pose))
                return Fail(line.m_Origin, "no pose " + key.m_Pose);
            // For example, key 0.4 ready + lean ; root 0 0.9 0 gives pose ready, layer lean and,
            // from words 6 to 9, the key's own root. Each + and ; must be a word of its own.
            size_t k = 3;
            while (k < w.size() && w[k] == "+")
            {
                if (k + 1 >= w.size() || !m_Library->m_Poses.count(w[k + 1]))
                    return Fail(line.m_Origin, "+ takes a pose");
                key.m_Layers.push_back(w[k + 1]);
                k += 2;
            }
            // The key's own lines, separated by ';'.
            while (k < w.size())
            {
                if (w[k] != ";")
                    return Fail(line.m_Origin, "expected ; before " + w[k]);
                size_t end = k + 1;
                while (end < w.size() && w[end] != ";")
                    ++end;
                if (end == k + 1)
                    return Fail(line.m_Origin, "an empty setting after ;");
                // The words up to the next semicolon form a line of their own, so PoseLine accepts
                // here what it accepts inside a pose.
                Line part;
                part.m_Origin = line.m_Origin;
                part.m_Words.assign(w.begin() + static_cast<long>(k) + 1, w.begin() + static_cast<long>(end));
                if (!PoseLine(part, 0, &key.m_Own))
                    return false;
                k = end;
            }
            // Equal times are refused too, so the time between neighbouring keys is above 0.
            if (!s.m_Keys.empty() && key.m_Time <= s.m_Keys.back().m_Time)
                return Fail(line.m_Origin, "keys must come in time order");
            s.m_Keys.push_back(key);
        }
        else if (word == "kind" && w.size() == 2 && Number(w[1], v))
            s.m_Kind = static_cast<int32_t>(v[0]);
        else if (word == "loop" && w.size() == 1)
            s.m_Loop = true;
        else if (word == "moving" && w.size() == 1)
            s.m_Moving = true;
        else if (word == "facial" && w.size() == 1)
            s.m_Facial = true;
        else if (word == "duration" && w.size() == 2 && Number(w[1], v) && v[0] > 0.0)
            s.m_Duration = v[0];
        else if (word == "height" && w.size() == 2 && Number(w[1], v))
            s.m_Height = v[0];
        else if (word == "stride" && (w.size() == 2 || w.size() == 5) && Number(w[1], v) && v[0] > 0.0)
        {
            s.m_Stride = v[0];
            if (w.size() == 5)
            {
                if (w[2] != "travel" || !Number(w[3], &v[1]) || !Number(w[4], &v[2]))
                    return Fail(line.m_Origin, "stride takes S [travel dx dz]");
                // Stored as a unit direction with y at 0: travel 3 4 becomes 0.6, 0, 0.8.
                s.m_Travel = rig::Normalize({v[1], 0.0, v[2]}, {0, 0, 1});
            }
        }
        else if (word == "motion" && w.size() == 4)
        {
            rig::Vec3 m;
            if (!Vector(w, &p, &m))
                return Fail(line.m_Origin, "motion takes x y z");
            s.m_Motion = m;
        }
        else if (word == "spline")
        {
            // The word itself and the x z pairs make an odd count: 9 words are four points, 11 are
            // five.
            if (w.size() < 9 || w.size() % 2 == 0)
                return Fail(line.m_Origin, "spline takes at least four points x z");
            for (size_t k = 1; k + 1 < w.size(); k += 2)
            {
                double x, z;
                if (!Number(w[k], &x) || !Number(w[k + 1], &z))
                    return Fail(line.m_Origin, "spline takes numbers");
                // Points are appended, so a second spline line continues the first.
                s.m_Spline.push_back({x, 0.0, z});
            }
        }
        else if (word == "contact" && w.size() == 2 && Number(w[1], v))
            s.m_Contact = v[0];
        else if (word == "events" && w.size() == 5 && Numbers(w, &p, 4, v))
            for (int k = 0; k < 4; ++k)
                s.m_Events[k] = v[k];
        else if (word == "tilt" && w.size() == 4 && Numbers(w, &p, 3, v))
            for (int k = 0; k < 3; ++k)
                s.m_Tilt[k] = v[k];
        else if ((word == "hold" && w.size() == 4) || (word == "toss" && w.size() == 4) ||
                 (word == "bounce" && w.size() == 5))
        {
            // The numbers are the window's index, its start and its end, with a speed after them
            // for bounce. So hold 1 0.2 0.6 fills window 1 from 0.2 to 0.6, and a later line for
            // the same window replaces it.
            if (!Numbers(w, &p, static_cast<int>(w.size()) - 1, v) || v[0] < 0 || v[0] > 2 || v[2] <= v[1])
                return Fail(line.m_Origin, word + " takes a window 0..2 and a start before an end");
            WindowSpec& window = s.m_Windows[static_cast<int>(v[0])];
            window.m_Kind = word == "hold"
                                ? WindowSpec::Kind::kHold
                                : (word == "toss" ? WindowSpec::Kind::kToss : WindowSpec::Kind::kBounce);
            window.m_Start = v[1];
            window.m_End = v[2];
            window.m_Speed = word == "bounce" ? v[3] : 0.0;
        }
        else if (word == "file" && w.size() == 2)
            s.m_File = w[1];
        else
            return Fail(line.m_Origin, "bad sequence line " + word);
    }
    if (i == lines.size())
        return Fail(head.m_Origin, "sequence " + s.m_Name + " has no end");
    if (s.m_Keys.size() < 2)
        return Fail(head.m_Origin, "sequence " + s.m_Name + " needs two keys at least");
    // Times rise from key to key, so the first key is the earliest and no part of the sequence
    // lies before it.
    if (s.m_Keys.front().m_Time != 0.0)
        return Fail(head.m_Origin, "sequence " + s.m_Name + " must start with a key at 0");
    // Names are not compared here; LoadMotion does that after the last source, over all sequences
    // together.
    m_Library->m_Sequences.push_back(s);
    *at = i + 1;
    return true;
}

} // namespace

// A quoted stretch is one word, even when empty, and cannot itself hold a quote. A quote also ends
// the word before it: ab"c d" gives ab and c d. When the result is false, words holds what came
// before the open quote.
bool SplitWords(const std::string& line, std::vector<std::string>* words)
{
    words->clear();
    size_t i = 0;
    while (i < line.size())
    {
        const char c = line[i];
        // The carriage return counts as a blank, so files with CR LF line ends read the same.
        if (c == ' ' || c == '\t' || c == '\r')
        {
            ++i;
            continue;
        }
        // Tested only where a word would start: a//b stays one word, and // inside quotes is text.
        if (c == '/' && i + 1 < line.size() && line[i + 1] == '/')
            break;
        if (c == '"')
        {
            const size_t close = line.find('"', i + 1);
            if (close == std::string::npos)
                return false;
            words->push_back(line.substr(i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        // The character at i is neither blank nor quote here, so the word is never empty and the
        // loop moves on.
        size_t end = i;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r' &&
               line[end] != '"')
            ++end;
        words->push_back(line.substr(i, end - i));
        i = end;
    }
    return true;
}

// A failure leaves in the table and the library whatever was read before it.
bool ReadMotionSource(const std::string& text, const std::string& fileName, MacroTable* macros,
                      MotionLibrary* library, std::string* error)
{
    return Reader(macros, library, error).Read(text, fileName);
}

} // namespace motion
