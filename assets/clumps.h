// The registry of the game's named models: up to 256 slots of a name, a
// model, its first atomic and a copy flag, a model folder and up to 100
// loaded animations. The court, the ball, the application and the menus load,
// find, place and draw their models through the one instance, gc_Clumps.
#pragma once

#include <cstdint>
#include <memory>

struct RpAtomic;
struct RpClump;
struct RpHAnimAnimation;
struct RpWorld;

inline constexpr int32_t CLUMPS_MAX_CLUMPS = 256;
inline constexpr int32_t CLUMPS_MAX_ANIMATIONS = 100;
inline constexpr int32_t CLUMPS_FOLDER_SIZE = 128;

class CClumps
{
public:
    CClumps();
    ~CClumps();
    CClumps(const CClumps&) = delete;
    CClumps& operator=(const CClumps&) = delete;

    // The folder models and animations are read from (at most 127
    // characters); "MODELS" after construction.
    void SetPath(const char* folder);
    // The model `name` (its last three characters read as "DFF") from the
    // folder, registered under `name` in the lowest free slot. A name already
    // registered gives its model again, unless forceCopy or addToWorld ask
    // for a new copy, which gets a slot of its own. With addToWorld and a
    // world the model joins the world (null when there is no model). When
    // every slot is taken the model is returned unregistered. Null, with a
    // log line, when the file cannot be read. `animation` and `reg` are not
    // read.
    RpClump* LoadClump(const char* name, int32_t animation, bool addToWorld, int32_t reg, bool forceCopy);
    // The model of the lowest slot named exactly `name` (case counts).
    RpClump* FindClump(const char* name) const;
    // True when a slot holds the model.
    bool IsRegistered(const RpClump* clump) const;
    // The first atomic of any clump; null for none.
    static RpAtomic* GetFirstAtomic(RpClump* clump);
    // Every slot holding the model takes the new name.
    void RenameClump(RpClump* clump, const char* name);
    // The highest slot holding the model is freed and the model destroyed;
    // a model in no slot is left alone.
    void DestroyClump(RpClump* clump);
    // Draws a registered model, without culling, when its first atomic's
    // bounding sphere is not outside the current camera's frustum.
    void RenderClumpIfVisible(RpClump* clump);
    // Reads "<folder>\<name>" (the name with its extension) into the next
    // animation slot. False when all 100 are taken or the file cannot be
    // read. Animations stay for the whole run.
    bool LoadAnimation(const char* name);
    // Removes every model of the world from it and destroys it, then frees
    // every slot.
    void Clear();

    RpWorld* m_World = nullptr;                         // the arena, set by the court; null otherwise
    std::unique_ptr<char[]> m_Names[CLUMPS_MAX_CLUMPS]; // null for a free slot
    RpClump* m_Clumps[CLUMPS_MAX_CLUMPS] = {};
    RpAtomic* m_FirstAtomics[CLUMPS_MAX_CLUMPS] = {};
    uint8_t m_CloneFlags[CLUMPS_MAX_CLUMPS] = {}; // 1: a copy of a model already registered
    char m_Folder[CLUMPS_FOLDER_SIZE] = {};
    int32_t m_AnimationCount = 0;
    RpHAnimAnimation* m_Animations[CLUMPS_MAX_ANIMATIONS] = {};
};

extern CClumps gc_Clumps;
