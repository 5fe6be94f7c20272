/*
 * Animates menu objects frame by frame and runs the small scripts that chain such animations. An
 * effect counts down from its duration and on each step writes an offset, alpha, position or
 * visibility into its target; kind, speed and delay have to be set before Start, which already
 * takes the first step. A local effect keeps its place in a statement list between container
 * updates: each step waits out a pause, advances the running effect, or walks on through the
 * statements until one of them starts an effect or a pause.
 */
#include "frontend/menu_effect.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/rt/rt.h"

#include "core/trace.h"
#include "frontend/menu_container.h"
#include "frontend/menu_keywords.h"
#include "frontend/menu_trace.h"

namespace
{

struct CEffectRow
{
    uint32_t m_Kind;
    int16_t m_DirectionX;
    int16_t m_DirectionY;
    char m_Name[36];
};

// The lookup stops at the MENU_EFFECT_NONE row, so that row has to stay last. For slides the pair
// is the direction of travel, with y growing downwards; fades ignore it, and MOVE gets its
// destination from the statement instead.
constexpr CEffectRow kEffects[] = {
    {MENU_EFFECT_SLIDE, 1, 0, "SLIDERIGHT"},
    {MENU_EFFECT_SLIDE, -1, 0, "SLIDELEFT"},
    {MENU_EFFECT_SLIDE, 0, -1, "SLIDEUP"},
    {MENU_EFFECT_SLIDE, 0, 1, "SLIDEDOWN"},
    {MENU_EFFECT_SLIDE, 1, -1, "SLIDERIGHTUP"},
    {MENU_EFFECT_SLIDE, -1, -1, "SLIDELEFTUP"},
    {MENU_EFFECT_SLIDE, 1, 1, "SLIDERIGHTDOWN"},
    {MENU_EFFECT_SLIDE, -1, 1, "SLIDELEFTDOWN"},
    {MENU_EFFECT_FADE, 1, 0, "FADEIN"},
    {MENU_EFFECT_FADE, -1, 0, "FADEOUT"},
    {MENU_EFFECT_REMOVE, 0, 0, "REMOVE"},
    {MENU_EFFECT_MOVE, 0, 0, "MOVE"},
    {MENU_EFFECT_NONE, 0, 0, ""},
};

// Statements one local-effect step walks at most: a loop without a play
// statement or a pause would otherwise never end the step.
constexpr int32_t kMaxStepStatements = 10000;
// Conditions a local effect nests inside one another at most; an IF deeper
// still replaces the innermost level's state.
constexpr int32_t kMaxConditionLevels = 64;

} // namespace

CMenuEffectType FindEffectType(const char* name)
{
    if (name)
    {
        for (const CEffectRow* row = kEffects; row->m_Kind != MENU_EFFECT_NONE; ++row)
        {
            if (std::strcmp(row->m_Name, name) == 0)
            {
                return {row->m_Kind, row->m_DirectionX, row->m_DirectionY};
            }
        }
    }
    return {MENU_EFFECT_NONE, 0, 0};
}

void CMenuEffect::Set(uint32_t kind, int32_t dx, int32_t dy, bool on)
{
    m_Kind = kind;
    m_DirectionX = dx;
    m_DirectionY = dy;
    m_On = on;
}

bool CMenuEffect::Start()
{
    // One more than the duration, because the Step call below uses up a count at once. At speed 1
    // the counter goes from 61 to 60 and the first pose is drawn with t = 60, the exact start.
    m_Counter = static_cast<int16_t>(m_Duration + 1);
    if (m_Target)
    {
        m_Target->m_EffectOffsetX = 0.0f;
        m_Target->m_EffectOffsetY = 0.0f;
        if (m_Kind != MENU_EFFECT_FADE)
        {
            m_Target->m_RenderAlpha = 1.0f;
        }
        if (m_Kind == MENU_EFFECT_REMOVE)
        {
            m_Target->m_EffectOffsetY = 600.0f;
        }
    }
    return Step();
}

bool CMenuEffect::Step()
{
    if (m_Counter == 0 || !m_Target)
    {
        return false;
    }
    // A speed below 1 would never end the effect, and with it the page
    // change that waits for it.
    const int32_t speed = std::max<int32_t>(m_Speed, 1);
    const float d = static_cast<float>(m_Duration);
    // Frames left once this step is done. The clamp makes the last step land exactly on the end
    // pose when the speed does not divide evenly: at speed 7 the counter falls from 61 to 5, and
    // the next t is 0, not -2.
    const float t = static_cast<float>(std::max<int32_t>(m_Counter - speed, 0));
    CMenuObject& target = *m_Target;
    switch (m_Kind)
    {
    case MENU_EFFECT_SLIDE:
        if (m_On)
        {
            // Coming in, the offset shrinks to 0, the object's own place. SLIDERIGHT starts at
            // -650, is at -325 when t = 30 and ends at 0. Diagonal slides set both axes.
            if (m_DirectionX == -1)
                target.m_EffectOffsetX = t * (MENU_SLIDE_DISTANCE_X / d);
            else if (m_DirectionX == 1)
                target.m_EffectOffsetX = t * (-MENU_SLIDE_DISTANCE_X / d);
            if (m_DirectionY == -1)
                target.m_EffectOffsetY = t * (MENU_SLIDE_DISTANCE_Y / d);
            else if (m_DirectionY == 1)
                target.m_EffectOffsetY = t * (-MENU_SLIDE_DISTANCE_Y / d);
        }
        else
        {
            // Going out, the offset starts at 0 and grows in the direction of travel: SLIDERIGHT
            // is at 325 when t = 30 and ends at 650.
            if (m_DirectionX == -1)
                target.m_EffectOffsetX = t * (MENU_SLIDE_DISTANCE_X / d) - MENU_SLIDE_DISTANCE_X;
            else if (m_DirectionX == 1)
                target.m_EffectOffsetX = MENU_SLIDE_DISTANCE_X - t * (MENU_SLIDE_DISTANCE_X / d);
            if (m_DirectionY == -1)
                target.m_EffectOffsetY = t * (MENU_SLIDE_DISTANCE_Y / d) - MENU_SLIDE_DISTANCE_Y;
            else if (m_DirectionY == 1)
                target.m_EffectOffsetY = MENU_SLIDE_DISTANCE_Y - t * (MENU_SLIDE_DISTANCE_Y / d);
        }
        break;
    case MENU_EFFECT_FADE:
        // With 45 of 60 frames left, alpha is 0.25 when fading in and 0.75 when fading out.
        target.m_RenderAlpha = m_On ? (d - t) * (1.0f / d) : t * (1.0f / d);
        break;
    case MENU_EFFECT_MOVE:
    {
        target.m_EffectOffsetX = 0.0f;
        target.m_EffectOffsetY = 0.0f;
        const float toX = static_cast<float>(m_DirectionX);
        const float toY = static_cast<float>(m_DirectionY);
        // A move changes the object's real position, so it stays there afterwards. The last step
        // sets the destination outright, which also keeps the division by t below away from zero.
        if (t == 0.0f)
        {
            target.m_X = toX;
            target.m_Y = toY;
        }
        else if (m_On)
        {
            // Covers a fixed share of the distance still left, so the steps get smaller: at speed
            // 1 an x of 0 bound for 60 goes to 1, then to about 1.98. The t = 0 step closes the
            // rest.
            target.m_X += (toX - target.m_X) / d * static_cast<float>(speed);
            target.m_Y += (toY - target.m_Y) / d * static_cast<float>(speed);
        }
        else
        {
            // Dividing by the frames left gives even steps at speed 1: from 0 to 60 the object
            // moves 1 per frame.
            target.m_X += (toX - target.m_X) / t;
            target.m_Y += (toY - target.m_Y) / t;
        }
        break;
    }
    case MENU_EFFECT_REMOVE:
        if (m_On)
        {
            target.SetVisible(false);
        }
        break;
    default:
        break;
    }
    // Tested after the pose is written and before the counter drops, so a delayed slide or fade is
    // held in its start pose instead of showing at rest first.
    if (m_Delay != 0)
    {
        --m_Delay;
        return true;
    }
    m_Counter = static_cast<int16_t>(m_Counter - speed);
    if (m_Counter > 0)
    {
        return true;
    }
    m_Counter = 0;
    if (m_Kind == MENU_EFFECT_REMOVE)
    {
        // Has to follow the switch, whose SetVisible(false) has run in this same call.
        target.SetVisible(true);
    }
    return false;
}

CMenuLocalEffect::~CMenuLocalEffect()
{
    // Otherwise the recorder would be left with a pointer to a deleted object.
    if (m_Recorder)
    {
        m_Recorder->StopRecordingLocalEffect(this);
    }
}

void CMenuLocalEffect::AddStatement(int32_t code, const char* text)
{
    auto statement = std::make_unique<CMenuStatement>();
    statement->SetCode(code);
    statement->SetText(text);
    m_Statements.Append(std::move(statement));
}

// Clearing the pause lets Step get past its wait at once. The abort flag then makes Step discard
// the running effect and makes Play end the walk without starting another.
bool CMenuLocalEffect::Abort(CMenuContainer* container)
{
    m_Abort = true;
    m_Pause = 0;
    return Step(0.0f, container);
}

bool CMenuLocalEffect::Step(float dt, CMenuContainer* container)
{
    // A pause of 3 uses up three steps; the walk resumes on the fourth.
    if (m_Pause > 0)
    {
        --m_Pause;
        return false;
    }
    if (m_Effect && m_EffectTarget)
    {
        if (!m_Abort && m_Effect->Step())
        {
            m_EffectTarget->Update(dt);
            return false;
        }
        // The walk continues in the same step that ends an effect, so the next effect can begin
        // without an idle frame between them.
        m_Effect.reset();
        m_EffectTarget = nullptr;
        // After an effect, a null m_Current means that its play statement was the last one. In the
        // branch below, with no effect, it means starting from the first statement.
        if (!m_Current)
        {
            return true;
        }
    }
    else if (!m_Current)
    {
        m_Current = m_Statements.First();
        if (!m_Current)
        {
            return true;
        }
    }
    return Walk(container);
}

bool CMenuLocalEffect::Walk(CMenuContainer* container)
{
    enum class Branch
    {
        None,        // statements run
        Held,        // a condition held: run up to ELSE, ELSEIF or ENDIF
        SkipToEnd,   // pass over everything up to ENDIF
        SkipToOther, // a condition failed: pass over up to ELSE, ELSEIF or ENDIF
    };
    // Conditions nest: an IF met where statements run is evaluated and opens
    // a level, whose ENDIF gives the enclosing level back (the enclosing
    // levels' states are kept as bits, 1 for Held, 0 for None); an IF met
    // where statements are passed over only counts its ENDIF.
    Branch branch = Branch::None;
    uint64_t enclosingHeld = 0;
    int32_t openLevels = 0;
    int32_t passedOverLevels = 0;
    for (int32_t walked = 0; m_Current; ++walked)
    {
        if (walked == kMaxStepStatements)
        {
            Trace(0, TRACE_FRONTEND, "Local effect stopped: %d statements in one frame\n",
                  kMaxStepStatements);
            m_Current = nullptr;
            return true;
        }
        CMenuStatement* statement = m_Current;
        // Moved on before the statement runs, so that a return for a pause or an effect resumes
        // behind it, and LOOPLOCALEFFECT can overwrite it.
        m_Current = CMenuList<CMenuStatement>::Next(statement);
        const int32_t code = statement->GetCode();
        const bool passingOver = branch == Branch::SkipToEnd || branch == Branch::SkipToOther;
        switch (code)
        {
        case CMD_IF:
            if (passingOver)
            {
                ++passedOverLevels;
            }
            else
            {
                // One more shift would push the outermost level out of the 64 bits.
                if (openLevels < kMaxConditionLevels)
                {
                    // One bit is enough, since an IF is evaluated only in state Held or None. A
                    // failing IF inside a held one pushes 1; its ENDIF reads that 1, returns to
                    // Held and shifts it out.
                    enclosingHeld = (enclosingHeld << 1) | (branch == Branch::Held ? 1u : 0u);
                    ++openLevels;
                }
                // An IF with an operator the reader does not know is an
                // ordinary statement (neither holds nor fails): its level runs.
                const int32_t result = RunStatement(statement, container);
                branch = result == MENU_RUN_TRUE    ? Branch::Held
                         : result == MENU_RUN_FALSE ? Branch::SkipToOther
                                                    : Branch::None;
            }
            continue;
        case CMD_ELSEIF: // reached after a condition that failed, it is not evaluated
        case CMD_ELSE:
            // This ELSE belongs to an IF that was itself passed over, so it must not switch the
            // enclosing level.
            if (passedOverLevels > 0)
                continue;
            if (branch == Branch::Held)
                branch = Branch::SkipToEnd;
            else if (branch == Branch::SkipToOther)
                branch = Branch::None;
            continue;
        case CMD_ENDIF:
            if (passedOverLevels > 0)
            {
                --passedOverLevels;
            }
            else if (openLevels > 0)
            {
                branch = (enclosingHeld & 1u) != 0 ? Branch::Held : Branch::None;
                enclosingHeld >>= 1;
                --openLevels;
            }
            else
            {
                // Levels start empty on each walk, so this ENDIF may close an IF met in an earlier
                // step.
                branch = Branch::None;
            }
            continue;
        default:
            break;
        }
        if (passingOver)
        {
            continue;
        }
        switch (code)
        {
        case CMD_LOOPLOCALEFFECT:
            m_Current = m_Statements.First();
            break;
        case CMD_PAUSELOCALEFFECT:
        {
            int32_t position = 0;
            m_Pause = rt::TruncateToInt(container->ReadNumber(statement->GetText(), &position));
            return false;
        }
        case CMD_PLAYEFFECT:
        case CMD_PLAYEFFECTON:
        case CMD_PLAYEFFECTOFF:
            // False only for an unknown effect name; the walk then goes on with the next
            // statement.
            if (Play(statement, container))
            {
                return false;
            }
            break;
        case CMD_BREAK:
            break;
        default:
            RunStatement(statement, container);
            break;
        }
    }
    return true;
}

bool CMenuLocalEffect::Play(CMenuStatement* statement, CMenuContainer* container)
{
    if (m_Abort)
    {
        return true;
    }
    const char* text = statement->GetText();
    int32_t position = 0;
    char objectName[MENU_WORD_SIZE];
    char effectName[MENU_WORD_SIZE];
    // The reads share one position and must keep the order of the text: object, effect, delay,
    // speed, then x and y for MOVE.
    ReadWord(text, &position, objectName, sizeof(objectName));
    ReadWord(text, &position, effectName, sizeof(effectName));
    const float delay = container->ReadNumber(text, &position);
    const float speed = container->ReadNumber(text, &position);
    CMenuObject* target = container->FindChild(objectName);
    if (!target)
    {
        return true;
    }
    CMenuEffectType type = FindEffectType(effectName);
    if (type.m_Kind == MENU_EFFECT_NONE)
    {
        return false;
    }
    int32_t dx = type.m_DirectionX;
    int32_t dy = type.m_DirectionY;
    if (type.m_Kind == MENU_EFFECT_MOVE)
    {
        dx = rt::TruncateToInt(container->ReadNumber(text, &position));
        dy = rt::TruncateToInt(container->ReadNumber(text, &position));
    }
    // FADEOUT counts as off whichever play statement names it, while FADEIN under PLAYEFFECTOFF
    // fades the object out.
    const bool on = statement->GetCode() != CMD_PLAYEFFECTOFF && std::strcmp(effectName, "FADEOUT") != 0;
    m_Effect = std::make_unique<CMenuEffect>(target);
    m_EffectTarget = target;
    m_Effect->Set(type.m_Kind, dx, dy, on);
    // A speed of 0.5 becomes 0 here, which the effect's Step raises to 1.
    m_Effect->m_Speed = static_cast<int16_t>(rt::TruncateToInt(speed));
    m_Effect->SetDelay(static_cast<uint16_t>(rt::TruncateToInt(delay)));
    // The result can be ignored: if the effect is already over, its next Step returns false and
    // the local effect moves on.
    m_Effect->Start();
    return true;
}
