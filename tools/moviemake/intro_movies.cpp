#include "tools/moviemake/intro_movies.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "tools/datamake/canvas.h"
#include "tools/moviemake/movie_writer.h"

namespace moviemake
{
namespace
{
using datamake::Canvas;
using datamake::Rgba;

static_assert(sizeof(Rgba) == 4, "canvas pixels are RGBA bytes");

constexpr int32_t kWidth = 352;
constexpr int32_t kHeight = 240;
constexpr int32_t kFramesPerSecond = 30;
constexpr int32_t kSoundRate = 44100;

// ---- Pictures -----------------------------------------------------------

// Metres: x across the court, y up, z along it from the near baseline's
// side to the far one's; the net stands at z = 0.
struct Point3
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// A point on the picture and the pixels a metre spans at its distance.
struct Point2
{
    double x = 0.0;
    double y = 0.0;
    double scale = 0.0;
};

constexpr double kHalfDoubles = 5.485;
constexpr double kHalfSingles = 4.115;
constexpr double kHalfLength = 11.885;
constexpr double kServiceLine = 6.40;
constexpr double kNetHeightCentre = 0.914;
constexpr double kNetHeightPost = 1.07;
constexpr double kPostX = 6.40;
constexpr double kBallRadius = 0.033;

// The broadcast camera: high behind the near baseline, looking down the
// court.
class CourtView
{
public:
    CourtView()
    {
        const Point3 eye = {0.0, 9.0, -24.0};
        const Point3 target = {0.0, 0.0, 1.0};
        m_Eye = eye;
        m_Forward = Normalised({target.x - eye.x, target.y - eye.y, target.z - eye.z});
        m_Right = Normalised(Cross({0.0, 1.0, 0.0}, m_Forward));
        m_Up = Cross(m_Forward, m_Right);
    }

    Point2 Project(const Point3& p) const
    {
        const Point3 d = {p.x - m_Eye.x, p.y - m_Eye.y, p.z - m_Eye.z};
        const double depth = std::max(0.1, Dot(d, m_Forward));
        const double scale = kFocal / depth;
        return {kWidth / 2.0 + Dot(d, m_Right) * scale, kHeight / 2.0 - Dot(d, m_Up) * scale, scale};
    }

    // The picture outline of a flat rectangle on the ground.
    std::vector<double> Ground(double x0, double z0, double x1, double z1) const
    {
        std::vector<double> xy;
        for (const Point3& corner :
             {Point3{x0, 0.0, z0}, Point3{x1, 0.0, z0}, Point3{x1, 0.0, z1}, Point3{x0, 0.0, z1}})
        {
            const Point2 p = Project(corner);
            xy.push_back(p.x);
            xy.push_back(p.y);
        }
        return xy;
    }

private:
    static constexpr double kFocal = 300.0; // pixels

    static double Dot(const Point3& a, const Point3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Point3 Cross(const Point3& a, const Point3& b)
    {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static Point3 Normalised(const Point3& v)
    {
        const double length = std::sqrt(Dot(v, v));
        return {v.x / length, v.y / length, v.z / length};
    }

    Point3 m_Eye;
    Point3 m_Forward;
    Point3 m_Right;
    Point3 m_Up;
};

struct CourtLine
{
    Point3 from;
    Point3 to;
};

// In the order the opening draws them.
const std::vector<CourtLine>& CourtLines()
{
    static const std::vector<CourtLine> lines = {
        {{-kHalfDoubles, 0, -kHalfLength}, {kHalfDoubles, 0, -kHalfLength}},
        {{-kHalfDoubles, 0, -kHalfLength}, {-kHalfDoubles, 0, kHalfLength}},
        {{kHalfDoubles, 0, -kHalfLength}, {kHalfDoubles, 0, kHalfLength}},
        {{-kHalfDoubles, 0, kHalfLength}, {kHalfDoubles, 0, kHalfLength}},
        {{-kHalfSingles, 0, -kHalfLength}, {-kHalfSingles, 0, kHalfLength}},
        {{kHalfSingles, 0, -kHalfLength}, {kHalfSingles, 0, kHalfLength}},
        {{-kHalfSingles, 0, -kServiceLine}, {kHalfSingles, 0, -kServiceLine}},
        {{-kHalfSingles, 0, kServiceLine}, {kHalfSingles, 0, kServiceLine}},
        {{0, 0, -kServiceLine}, {0, 0, kServiceLine}},
        {{0, 0, -kHalfLength}, {0, 0, -kHalfLength + 0.15}},
        {{0, 0, kHalfLength}, {0, 0, kHalfLength - 0.15}},
    };
    return lines;
}

// A fixed-seed generator: the crowd and the noise are the same every run.
class Noise
{
public:
    explicit Noise(uint32_t seed) : m_State(seed) {}
    uint32_t Next()
    {
        m_State = m_State * 1664525u + 1013904223u;
        return m_State >> 8;
    }
    // -1 .. 1
    double Signed() { return static_cast<double>(Next() % 65536) / 32768.0 - 1.0; }

private:
    uint32_t m_State;
};

double Smooth(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// The arena at night and the empty court: sky, stands with their crowd,
// the back wall, the green surround and the blue court, lit from the middle.
Canvas DrawArena(const CourtView& view)
{
    Canvas canvas(kWidth, kHeight);
    canvas.VerticalGradient({8, 12, 30, 255}, {24, 30, 52, 255});
    // Stands: a dark slope from the top down to the back wall.
    const double wallTop = view.Project({0.0, 1.2, 17.0}).y;
    const double wallFoot = view.Project({0.0, 0.0, 17.0}).y;
    canvas.Polygon({0, 18, kWidth, 18, kWidth, wallTop, 0, wallTop}, {26, 28, 40, 255});
    Noise crowd(2718);
    const Rgba shirts[] = {{170, 50, 50, 255},   {60, 90, 170, 255}, {210, 210, 200, 255},
                           {200, 160, 120, 255}, {60, 130, 80, 255}, {220, 190, 70, 255}};
    for (int row = 0; 20 + row * 4 < wallTop - 3; ++row)
    {
        const int y = static_cast<int>(wallTop) - 6 - row * 4;
        for (int x = static_cast<int>(crowd.Next() % 3); x < kWidth;
             x += 3 + static_cast<int>(crowd.Next() % 2))
        {
            Rgba shirt = shirts[crowd.Next() % 6];
            // Farther rows sit in the dark.
            const double light = 0.75 - 0.025 * row;
            shirt = {static_cast<uint8_t>(shirt.r * light), static_cast<uint8_t>(shirt.g * light),
                     static_cast<uint8_t>(shirt.b * light), 255};
            canvas.Blend(x, y, shirt, 0.9);
            canvas.Blend(x, y + 1, shirt, 0.7);
            canvas.Blend(x + 1, y, shirt, 0.5);
        }
    }
    // Back wall with boards, then the ground.
    canvas.Polygon({0, wallTop, kWidth, wallTop, kWidth, wallFoot, 0, wallFoot}, {22, 62, 52, 255});
    for (int board = 0; board < 6; ++board)
    {
        const double left = board * kWidth / 6.0 + 6.0;
        canvas.RoundedRect(left, wallTop + 1.0, kWidth / 6.0 - 12.0, wallFoot - wallTop - 2.0, 1.0,
                           {34, 92, 74, 255});
    }
    canvas.Polygon(view.Ground(-40.0, -17.0, 40.0, 17.0), {44, 108, 74, 255});
    canvas.Polygon(view.Ground(-kHalfDoubles, -kHalfLength, kHalfDoubles, kHalfLength), {40, 86, 158, 255});
    // Floodlight falling off from the middle of the court.
    const Point2 centre = view.Project({0.0, 0.0, 0.0});
    for (int y = 0; y < kHeight; ++y)
    {
        for (int x = 0; x < kWidth; ++x)
        {
            const double dx = (x - centre.x) / kWidth;
            const double dy = (y - centre.y) / kHeight;
            const double light = std::clamp(1.12 - 0.9 * (dx * dx + dy * dy), 0.55, 1.12);
            Rgba p = canvas.Get(x, y);
            p.r = static_cast<uint8_t>(std::min(255.0, p.r * light));
            p.g = static_cast<uint8_t>(std::min(255.0, p.g * light));
            p.b = static_cast<uint8_t>(std::min(255.0, p.b * light));
            canvas.Set(x, y, p);
        }
    }
    return canvas;
}

// A court line drawn from its start for `fraction` (0..1) of its length,
// with a bright head while it grows.
void DrawCourtLine(Canvas& canvas, const CourtView& view, const CourtLine& line, double fraction)
{
    if (fraction <= 0.0)
        return;
    fraction = std::min(fraction, 1.0);
    const Point3 end = {line.from.x + (line.to.x - line.from.x) * fraction, 0.0,
                        line.from.z + (line.to.z - line.from.z) * fraction};
    // Long lines are drawn in pieces so each keeps its width for its depth.
    constexpr int kPieces = 8;
    Point3 a = line.from;
    for (int i = 1; i <= kPieces; ++i)
    {
        const double t = static_cast<double>(i) / kPieces;
        const Point3 b = {line.from.x + (end.x - line.from.x) * t, 0.0,
                          line.from.z + (end.z - line.from.z) * t};
        const Point2 pa = view.Project(a);
        const Point2 pb = view.Project(b);
        const double width = std::max(0.9, 0.08 * (pa.scale + pb.scale) / 2.0);
        canvas.Line(pa.x, pa.y, pb.x, pb.y, width, {238, 240, 236, 255});
        a = b;
    }
    if (fraction < 1.0)
    {
        const Point2 head = view.Project(end);
        canvas.Disc(head.x, head.y, 2.2, {255, 255, 220, 150});
    }
}

// The net raised to `height` (0..1) of its full height: posts, mesh, tape.
void DrawNet(Canvas& canvas, const CourtView& view, double height)
{
    if (height <= 0.0)
        return;
    const auto top = [height](double x)
    {
        const double sag =
            kNetHeightCentre + (kNetHeightPost - kNetHeightCentre) * (x / kPostX) * (x / kPostX);
        return sag * height;
    };
    std::vector<double> mesh;
    constexpr int kSteps = 12;
    for (int i = 0; i <= kSteps; ++i)
    {
        const double x = -kPostX + 2.0 * kPostX * i / kSteps;
        const Point2 p = view.Project({x, top(x), 0.0});
        mesh.push_back(p.x);
        mesh.push_back(p.y);
    }
    for (int i = kSteps; i >= 0; --i)
    {
        const Point2 p = view.Project({-kPostX + 2.0 * kPostX * i / kSteps, 0.0, 0.0});
        mesh.push_back(p.x);
        mesh.push_back(p.y);
    }
    canvas.Polygon(mesh, {12, 14, 18, 150});
    for (int i = 0; i < kSteps; ++i)
    {
        const double x0 = -kPostX + 2.0 * kPostX * i / kSteps;
        const double x1 = -kPostX + 2.0 * kPostX * (i + 1) / kSteps;
        const Point2 a = view.Project({x0, top(x0), 0.0});
        const Point2 b = view.Project({x1, top(x1), 0.0});
        canvas.Line(a.x, a.y, b.x, b.y, 1.6, {245, 245, 240, 255});
    }
    for (const double x : {-kPostX, kPostX})
    {
        const Point2 foot = view.Project({x, 0.0, 0.0});
        const Point2 head = view.Project({x, top(x) + 0.05, 0.0});
        canvas.Line(foot.x, foot.y, head.x, head.y, 2.0, {70, 74, 80, 255});
    }
}

void DrawBall(Canvas& canvas, const CourtView& view, const Point3& ball)
{
    const Point2 shadow = view.Project({ball.x, 0.0, ball.z});
    const double shadowRadius = std::max(1.8, 3.0 * kBallRadius * shadow.scale) * (1.0 + 0.15 * ball.y);
    std::vector<double> ellipse;
    for (int i = 0; i < 16; ++i)
    {
        const double a = 2.0 * M_PI * i / 16.0;
        ellipse.push_back(shadow.x + shadowRadius * 1.6 * std::cos(a));
        ellipse.push_back(shadow.y + shadowRadius * 0.6 * std::sin(a));
    }
    canvas.Polygon(ellipse, {0, 0, 0, static_cast<uint8_t>(std::clamp(110.0 - 30.0 * ball.y, 30.0, 110.0))});
    const Point2 p = view.Project(ball);
    const double radius = std::max(2.4, 3.5 * kBallRadius * p.scale);
    canvas.Disc(p.x, p.y, radius, {200, 226, 52, 255});
    canvas.Disc(p.x - radius * 0.3, p.y - radius * 0.3, radius * 0.45, {250, 255, 190, 160});
}

// Darkens everything toward black: 1 leaves the picture, 0 is black.
void Fade(Canvas& canvas, double light)
{
    if (light >= 1.0)
        return;
    light = std::max(0.0, light);
    for (int y = 0; y < canvas.Height(); ++y)
    {
        for (int x = 0; x < canvas.Width(); ++x)
        {
            Rgba p = canvas.Get(x, y);
            p.r = static_cast<uint8_t>(std::lround(p.r * light));
            p.g = static_cast<uint8_t>(std::lround(p.g * light));
            p.b = static_cast<uint8_t>(std::lround(p.b * light));
            canvas.Set(x, y, p);
        }
    }
}

void CopyOut(const Canvas& canvas, uint8_t* rgba)
{
    memcpy(rgba, canvas.Pixels().data(), canvas.Pixels().size() * sizeof(Rgba));
}

// The ball's flight in the first movie: keyed points it passes at their
// times, gravity between them; it bounces at the middle two.
struct BallKey
{
    double seconds;
    Point3 at;
};
constexpr BallKey kBallFlight[] = {
    {1.55, {-9.0, 2.4, 9.5}},
    {1.95, {-2.6, kBallRadius, 3.4}},
    {2.40, {2.2, kBallRadius, -4.6}},
    {2.85, {8.5, 1.5, -11.0}},
};

bool BallAt(double seconds, Point3* ball)
{
    for (size_t i = 0; i + 1 < std::size(kBallFlight); ++i)
    {
        const BallKey& a = kBallFlight[i];
        const BallKey& b = kBallFlight[i + 1];
        if (seconds < a.seconds || seconds > b.seconds)
            continue;
        const double span = b.seconds - a.seconds;
        const double t = seconds - a.seconds;
        const double u = t / span;
        constexpr double kGravity = 9.8;
        const double rise = (b.at.y - a.at.y + 0.5 * kGravity * span * span) / span;
        *ball = {a.at.x + (b.at.x - a.at.x) * u, a.at.y + rise * t - 0.5 * kGravity * t * t,
                 a.at.z + (b.at.z - a.at.z) * u};
        return true;
    }
    return false;
}

// ---- Sound ------------------------------------------------------------------

// A stereo mix in floating point, turned into 16-bit samples at the end.
class Mix
{
public:
    explicit Mix(double seconds)
        : m_Left(static_cast<size_t>(seconds * kSoundRate)),
          m_Right(static_cast<size_t>(seconds * kSoundRate))
    {
    }

    // A note of partials (frequency ratio, level) with an attack and an
    // exponential decay (seconds to fall to a third), faded out over its
    // last 20 ms. Pan -1 left .. 1 right.
    void Note(double start, double length, double frequency, double level, double pan, double attack,
              double decay, std::initializer_list<std::pair<double, double>> partials)
    {
        const double left = level * std::sqrt((1.0 - pan) / 2.0);
        const double right = level * std::sqrt((1.0 + pan) / 2.0);
        const size_t first = static_cast<size_t>(start * kSoundRate);
        const size_t count = static_cast<size_t>(length * kSoundRate);
        for (size_t i = 0; i < count && first + i < m_Left.size(); ++i)
        {
            const double t = static_cast<double>(i) / kSoundRate;
            double envelope = std::min(1.0, t / attack) * std::exp(-t / decay);
            envelope *= std::min(1.0, (length - t) / 0.02);
            double v = 0.0;
            for (const auto& [ratio, partialLevel] : partials)
                v += partialLevel * std::sin(2.0 * M_PI * frequency * ratio * t);
            m_Left[first + i] += v * envelope * left;
            m_Right[first + i] += v * envelope * right;
        }
    }

    void Pluck(double start, double frequency, double level, double pan)
    {
        Note(start, 0.9, frequency, level, pan, 0.004, 0.28, {{1.0, 1.0}, {2.0, 0.35}, {3.0, 0.12}});
    }
    void Bell(double start, double frequency, double level, double pan)
    {
        Note(start, 1.6, frequency, level, pan, 0.002, 0.55,
             {{1.0, 1.0}, {2.76, 0.45}, {5.4, 0.2}, {8.93, 0.08}});
    }
    // A held chord tone: slow attack, long release toward its end.
    void Pad(double start, double length, double frequency, double level, double pan)
    {
        Note(start, length, frequency, level, pan, 0.6, length * 1.6,
             {{1.0, 1.0}, {1.003, 0.6}, {2.0, 0.25}, {0.997, 0.5}});
    }
    void Brass(double start, double length, double frequency, double level, double pan)
    {
        Note(start, length, frequency, level, pan, 0.03, length * 1.2,
             {{1.0, 1.0}, {2.0, 0.55}, {3.0, 0.35}, {4.0, 0.2}, {5.0, 0.12}, {6.0, 0.06}});
    }
    // A low drum hit.
    void Boom(double start, double level)
    {
        Note(start, 0.8, 62.0, level, 0.0, 0.003, 0.18, {{1.0, 1.0}, {1.5, 0.3}});
    }
    // A ball on a hard court: a knock of filtered noise and a short tone.
    void Pock(double start, double level, double pan)
    {
        Note(start, 0.12, 940.0, level, pan, 0.001, 0.025, {{1.0, 1.0}, {1.63, 0.4}});
        Noise noise(static_cast<uint32_t>(start * 1000.0) + 7u);
        const size_t first = static_cast<size_t>(start * kSoundRate);
        double low = 0.0;
        for (size_t i = 0; i < 900 && first + i < m_Left.size(); ++i)
        {
            low += 0.35 * (noise.Signed() - low);
            const double v = low * level * 1.2 * std::exp(-static_cast<double>(i) / 140.0);
            m_Left[first + i] += v * (1.0 - pan) / 2.0;
            m_Right[first + i] += v * (1.0 + pan) / 2.0;
        }
    }

    // Scaled so the loudest sample reaches 80 % of full level, the last
    // `fade` seconds faded out.
    std::vector<int16_t> ToPcm(double fade) const
    {
        double peak = 1e-9;
        for (size_t i = 0; i < m_Left.size(); ++i)
            peak = std::max({peak, std::abs(m_Left[i]), std::abs(m_Right[i])});
        const double gain = 0.8 * 32767.0 / peak;
        const size_t fadeFrames = static_cast<size_t>(fade * kSoundRate);
        std::vector<int16_t> pcm(m_Left.size() * 2);
        for (size_t i = 0; i < m_Left.size(); ++i)
        {
            const size_t left = m_Left.size() - i;
            const double out = left < fadeFrames ? static_cast<double>(left) / fadeFrames : 1.0;
            pcm[2 * i] = static_cast<int16_t>(std::lround(m_Left[i] * gain * out));
            pcm[2 * i + 1] = static_cast<int16_t>(std::lround(m_Right[i] * gain * out));
        }
        return pcm;
    }

private:
    std::vector<double> m_Left;
    std::vector<double> m_Right;
};

MovieSettings IntroSettings()
{
    MovieSettings settings;
    settings.width = kWidth;
    settings.height = kHeight;
    settings.framesPerSecond = kFramesPerSecond;
    settings.gopSize = 15;
    settings.quality = 3;
    settings.soundRate = kSoundRate;
    settings.soundChannels = 2;
    settings.soundBitRate = 192000;
    return settings;
}

constexpr double kLineStart = 0.25;  // seconds: the first line starts
constexpr double kLineStep = 0.11;   // between line starts
constexpr double kLineLength = 0.45; // seconds a line takes to draw

// The first movie's jingle: a chord swelling under a rising pluck for each
// line, the ball's bounces, and a closing bell.
std::vector<int16_t> ZorbSound(double seconds)
{
    Mix mix(seconds);
    for (const double f : {130.81, 196.00, 329.63, 493.88})
        mix.Pad(0.0, seconds, f, 0.16, f < 300.0 ? -0.3 : 0.3);
    const double notes[] = {523.25,  587.33,  659.25,  783.99,  880.00, 1046.50,
                            1174.66, 1318.51, 1567.98, 1760.00, 2093.00};
    for (size_t i = 0; i < CourtLines().size() && i < std::size(notes); ++i)
        mix.Pluck(kLineStart + kLineStep * static_cast<double>(i), notes[i], 0.22, i % 2 ? 0.4 : -0.4);
    mix.Boom(1.35, 0.5);
    mix.Pock(kBallFlight[1].seconds, 0.7, -0.3);
    mix.Pock(kBallFlight[2].seconds, 0.7, 0.2);
    mix.Bell(2.45, 1046.50, 0.25, 0.0);
    mix.Bell(2.45, 1567.98, 0.15, 0.2);
    return mix.ToPcm(0.35);
}

// The second movie's fanfare: two brass stabs, a held chord with a drum
// under the title, a bell for the glint.
std::vector<int16_t> VantorSound(double seconds)
{
    Mix mix(seconds);
    mix.Boom(0.5, 0.6);
    for (const double f : {261.63, 329.63, 392.00})
        mix.Brass(0.5, 0.32, f, 0.14, -0.2);
    for (const double f : {293.66, 349.23, 440.00})
        mix.Brass(0.85, 0.32, f, 0.14, 0.2);
    mix.Boom(1.2, 0.8);
    for (const double f : {130.81, 261.63, 392.00, 523.25, 659.25})
        mix.Brass(1.2, seconds - 1.2, f, 0.12, f < 400.0 ? -0.25 : 0.25);
    mix.Bell(1.85, 1318.51, 0.22, 0.3);
    mix.Bell(2.0, 1975.53, 0.14, -0.3);
    return mix.ToPcm(0.4);
}

// ---- The title -----------------------------------------------------------------

// The title's two lines as coverage (the canvas's alpha), centred.
struct Title
{
    Canvas ink{kWidth, kHeight};
    double top = 0.0;    // first row with ink
    double bottom = 0.0; // below the last row with ink
    double left = 0.0;
    double right = 0.0;
};

bool LetterTitle(const std::string& fontFolder, Title* title)
{
    const std::string face = fontFolder + "/DejaVuSans-Bold.ttf";
    if (!title->ink.Text(face, 44, kWidth / 2.0, 62.0, "VANTOR", {255, 255, 255, 255}, true) ||
        !title->ink.Text(face, 44, kWidth / 2.0, 116.0, "VELLORIA", {255, 255, 255, 255}, true))
        return false;
    title->top = kHeight;
    title->left = kWidth;
    for (int y = 0; y < kHeight; ++y)
    {
        for (int x = 0; x < kWidth; ++x)
        {
            if (title->ink.Get(x, y).a == 0)
                continue;
            title->top = std::min(title->top, static_cast<double>(y));
            title->bottom = std::max(title->bottom, y + 1.0);
            title->left = std::min(title->left, static_cast<double>(x));
            title->right = std::max(title->right, x + 1.0);
        }
    }
    return title->bottom > title->top;
}

// The title on the picture at `seconds`: each line wiped in from the left
// with a soft edge, white going to pale gold downwards, a shadow, and a
// glint passing across.
void DrawTitle(Canvas& canvas, const Title& title, double seconds)
{
    const double middle = (title.top + title.bottom) / 2.0;
    const double width = title.right - title.left;
    const double glint = title.left - 40.0 + (width + 120.0) * Smooth((seconds - 1.8) / 0.8);
    for (int y = static_cast<int>(title.top) - 4; y < static_cast<int>(title.bottom) + 4; ++y)
    {
        const bool firstLine = y < middle;
        const double wipeStart = firstLine ? 0.5 : 0.75;
        const double edge = title.left - 12.0 + (width + 24.0) * Smooth((seconds - wipeStart) / 0.6);
        const double down = std::clamp((y - title.top) / (title.bottom - title.top), 0.0, 1.0);
        for (int x = static_cast<int>(title.left) - 4; x < static_cast<int>(title.right) + 4; ++x)
        {
            const double reveal = std::clamp((edge - x) / 12.0, 0.0, 1.0);
            if (reveal <= 0.0)
                continue;
            const double shadow = title.ink.Get(x - 2, y - 2).a / 255.0;
            canvas.Blend(x, y, {0, 0, 0, 255}, 0.6 * shadow * reveal);
            const double ink = title.ink.Get(x, y).a / 255.0;
            if (ink <= 0.0)
                continue;
            const double shine = std::max(0.0, 1.0 - std::abs(x + 0.6 * (y - middle) - glint) / 10.0);
            const Rgba colour = {static_cast<uint8_t>(255),
                                 static_cast<uint8_t>(std::lround(250 - 38 * down + 5 * shine * down)),
                                 static_cast<uint8_t>(std::lround(240 - 128 * down + 120 * shine)), 255};
            canvas.Blend(x, y, colour, ink * reveal);
        }
    }
    // The gold rule under the title grows from the middle out.
    const double half = (width / 2.0 + 10.0) * Smooth((seconds - 1.2) / 0.5);
    if (half > 0.5)
        canvas.Line(kWidth / 2.0 - half, title.bottom + 9.0, kWidth / 2.0 + half, title.bottom + 9.0, 2.0,
                    {232, 188, 84, 255});
}

} // namespace

bool MakeZorbMovie(const std::string& path, std::string* error)
{
    constexpr double kSeconds = 3.0;
    const CourtView view;
    const Canvas arena = DrawArena(view);
    const std::vector<CourtLine>& lines = CourtLines();
    const auto draw = [&](int32_t index, uint8_t* rgba)
    {
        const double t = static_cast<double>(index) / kFramesPerSecond;
        Canvas frame = arena;
        for (size_t i = 0; i < lines.size(); ++i)
            DrawCourtLine(frame, view, lines[i], (t - kLineStart - kLineStep * i) / kLineLength);
        DrawNet(frame, view, Smooth((t - 1.35) / 0.4));
        Point3 ball;
        if (BallAt(t, &ball))
            DrawBall(frame, view, ball);
        Fade(frame, std::min(Smooth(t / 0.3), 1.0 - Smooth((t - 2.7) / 0.3)));
        CopyOut(frame, rgba);
    };
    return WriteMovie(path, IntroSettings(), static_cast<int32_t>(kSeconds * kFramesPerSecond), draw,
                      ZorbSound(kSeconds), error);
}

bool MakeVantorMovie(const std::string& path, const std::string& fontFolder, std::string* error)
{
    constexpr double kSeconds = 4.0;
    Title title;
    if (!LetterTitle(fontFolder, &title))
    {
        if (error)
            *error = "cannot letter the title with " + fontFolder + "/DejaVuSans-Bold.ttf";
        return false;
    }
    const CourtView view;
    Canvas court = DrawArena(view);
    for (const CourtLine& line : CourtLines())
        DrawCourtLine(court, view, line, 1.0);
    DrawNet(court, view, 1.0);
    // The court stays in the dark under the title.
    Fade(court, 0.5);
    const auto draw = [&](int32_t index, uint8_t* rgba)
    {
        const double t = static_cast<double>(index) / kFramesPerSecond;
        Canvas frame = court;
        DrawTitle(frame, title, t);
        Fade(frame, std::min(Smooth(t / 0.4), 1.0 - Smooth((t - 3.6) / 0.4)));
        CopyOut(frame, rgba);
    };
    return WriteMovie(path, IntroSettings(), static_cast<int32_t>(kSeconds * kFramesPerSecond), draw,
                      VantorSound(kSeconds), error);
}

} // namespace moviemake
