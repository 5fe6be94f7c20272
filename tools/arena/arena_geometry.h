// The world and the models of a sample arena, as the arena writer's
// pre-lit quads: the arena's light is baked into the vertex colours (the
// court draws worlds and models without lights), the detail lies in the
// pictures (arena_paint.h names them).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/arena/arena_layout.h"
#include "tools/arena/arena_writer.h"

namespace arena
{

// The crowd's four groups: one picture each (and its frames), the stands'
// blocks take them in turn.
inline constexpr int32_t CROWD_GROUPS = 4;
std::string CrowdTexture(int32_t group);

// One model of the arena: its file name (without ".DFF") and its quads in
// the model's own space.
struct ArenaModel
{
    std::string m_Name;
    std::vector<Quad> m_Quads;
};

// Where the script places things (court space).
struct Placement
{
    RwV3d m_Position;
    RwV3d m_Facing; // display boards: the way the face looks
};

class ArenaGeometry
{
public:
    explicit ArenaGeometry(const ArenaLayout& layout);

    // The world's quads and the planes that split it into sectors.
    std::vector<Quad> World() const;
    std::vector<float> XSplits() const;
    std::vector<float> ZSplits() const;

    // The models, by the names the court script loads them by. Each
    // model's first quad is grey, so that the court's pre-lighting (which
    // takes a model's hue from its first vertex) keeps the pictures' own
    // colours.
    ArenaModel Lines() const;
    // The +x side's crowd (the script clones it for -x, turned round), and
    // the -z end's (cloned for +z). Empty without those stands or people.
    ArenaModel SideCrowd() const;
    ArenaModel EndCrowd() const;
    ArenaModel Scoreboard() const;
    ArenaModel SpeedBoard() const;
    ArenaModel Horizon() const;
    ArenaModel Clouds() const;
    ArenaModel WornFloor() const;
    ArenaModel Bunting() const;
    ArenaModel Cup() const;
    ArenaModel Gate() const;
    ArenaModel Vane() const;
    ArenaModel Turbine() const;
    ArenaModel TurbineRotor() const;
    ArenaModel Blimp() const;
    ArenaModel BlimpProp() const;
    ArenaModel Balloon() const;
    ArenaModel BoardPanels() const;

    // Where the script puts things.
    RwV3d SpeedBoardPosition() const;
    RwV3d GatePosition() const;
    RwV3d VanePosition() const;
    RwV3d TurbinePosition() const;
    RwV3d TurbineHub() const;
    RwV3d BlimpPosition() const;
    RwV3d BlimpPropPosition() const;
    RwV3d BalloonPosition() const;
    RwV3d FlagBase() const;
    float FlagPoleHeight() const;
    std::vector<Placement> DisplayBoards() const;
    static constexpr float DISPLAY_BOARD_SCALE = 1.6f;
    std::vector<RwV3d> LensFlares() const;
    std::vector<RwV3d> Glows() const;
    std::vector<RwV3d> CameraFlashes() const;

private:
    // The grey level 0..1 a face of the given normal gets from the arena's
    // light (up-facing ground is 1).
    float Light(const RwV3d& normal) const;
    RwRGBA Lit(const RwV3d& normal, Rgb colour) const;
    RwRGBA LitGrey(const RwV3d& normal) const;

    void Ground(std::vector<Quad>* quads) const;
    void Walls(std::vector<Quad>* quads) const;
    void Stands(std::vector<Quad>* quads) const;
    void Roof(std::vector<Quad>* quads) const;
    void Furniture(std::vector<Quad>* quads) const;
    void Masts(std::vector<Quad>* quads) const;
    void StandBank(std::vector<Quad>* quads, int32_t side) const;

    const ArenaLayout& m_Layout;
    const ArenaSource& m_Source;
    RwV3d m_Sun;           // toward the main light
    float m_Ambient;       // light from everywhere, 0..1
    float m_Diffuse;       // light from the main light, 0..1
    bool m_DarkenedBeyond; // the court halves the world's colours outside the court
};

} // namespace arena
