// Transition effects (an object sliding, fading, moving or vanishing as its
// page or dialog comes and goes, 60 frames each) and local effects (small
// scripts recorded at run time that play effects on named objects one after
// the other, with pauses, loops and ordinary statements).
#pragma once

#include <cstdint>
#include <memory>

#include "frontend/menu_object.h"

class CMenuContainer;

// Effect kinds.
inline constexpr uint32_t MENU_EFFECT_NONE = 0;
inline constexpr uint32_t MENU_EFFECT_SLIDE = 1;
inline constexpr uint32_t MENU_EFFECT_FADE = 3;
inline constexpr uint32_t MENU_EFFECT_MOVE = 5;
inline constexpr uint32_t MENU_EFFECT_REMOVE = 7;
// Frames every effect lasts.
inline constexpr int16_t MENU_EFFECT_DURATION = 60;
// Distances (virtual units) a slide covers, a little more than the screen.
inline constexpr float MENU_SLIDE_DISTANCE_X = 650.0f;
inline constexpr float MENU_SLIDE_DISTANCE_Y = 532.0f;

struct CMenuEffectType
{
    uint32_t m_Kind;
    int16_t m_DirectionX;
    int16_t m_DirectionY;
};

// The effect of that name (exact, case-sensitive: SLIDERIGHT, SLIDELEFT, ...,
// FADEIN, FADEOUT, REMOVE, MOVE); kind 0 and direction (0, 0) for another
// name or null.
CMenuEffectType FindEffectType(const char* name);

class CMenuEffect : public CMenuNode
{
public:
    explicit CMenuEffect(CMenuObject* target) : CMenuNode(MenuNodeType::Effect), m_Target(target) {}

    // dx, dy: the slide direction (-1, 0, 1), or the destination of a move.
    void Set(uint32_t kind, int32_t dx, int32_t dy, bool on);
    void SetDelay(uint16_t frames) { m_Delay = frames; }
    bool IsRunning() const { return m_Counter != 0; }
    // Resets the target's offsets (and alpha unless fading) and takes the
    // first step; true while the effect runs.
    bool Start();
    // The target keeps its present offsets and alpha.
    void Stop() { m_Counter = 0; }
    // One frame: true while the effect still runs.
    bool Step();

    uint32_t m_Kind = MENU_EFFECT_NONE;
    uint16_t m_Delay = 0;  // frames to hold the start state
    int16_t m_Counter = 0; // frames left, 0 when not running
    int16_t m_Duration = MENU_EFFECT_DURATION;
    int16_t m_Speed = 1;   // frames consumed per step
    CMenuObject* m_Target; // not owned
    int32_t m_DirectionX = 0;
    int32_t m_DirectionY = 0;
    bool m_On = false;
};

class CMenuLocalEffect : public CMenuObject
{
public:
    CMenuLocalEffect() : CMenuObject(MenuNodeType::LocalEffect) {}
    ~CMenuLocalEffect() override;

    void AddStatement(int32_t code, const char* text);
    // One container update: true when the local effect has finished.
    bool Step(float dt, CMenuContainer* container);
    // Drops the running effect where it is and runs the plain statements up
    // to the next play statement or pause; the container then deletes it.
    bool Abort(CMenuContainer* container);

    // The object recording into this local effect; its recording pointer is
    // cleared when the local effect goes.
    CMenuObject* m_Recorder = nullptr;

private:
    // The statement walk of one step; true when it ran past the last one.
    bool Walk(CMenuContainer* container);
    // A PLAYEFFECT, PLAYEFFECTON or PLAYEFFECTOFF statement: true when it
    // ends the step.
    bool Play(CMenuStatement* statement, CMenuContainer* container);

    CMenuList<CMenuStatement> m_Statements;
    CMenuStatement* m_Current = nullptr;
    CMenuObject* m_EffectTarget = nullptr;
    std::unique_ptr<CMenuEffect> m_Effect;
    bool m_Abort = false;
    int32_t m_Pause = 0;
};
