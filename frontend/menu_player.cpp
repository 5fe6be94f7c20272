/*
 * Shows a live character as a menu object and builds it lazily. Position, heading and roster entry
 * are stored in the object, so they can be set before a character exists; CreateCharacter applies
 * them when a visible Update or Render first needs one. m_Made marks a character that is fully set
 * up. FreeResources clears it, so the next visible Update or Render builds another, unless Call(1)
 * has disabled that.
 */
#include "frontend/menu_player.h"

#include <cstring>

#include "platform/rt/rt.h"

#include "core/trace.h"
#include "app/tennis_app.h"
#include "overlay/onscreen.h"
#include "frontend/menu_character.h"
#include "frontend/menu_container.h"
#include "frontend/menu_keywords.h"
#include "frontend/menu_model.h"
#include "frontend/menu_script_handler.h"
#include "frontend/menu_services.h"
#include "frontend/menu_trace.h"

namespace
{

// The sequence a figure starts on (the sway).
constexpr int32_t START_SEQUENCE = seqSWAY;
constexpr float STAND_SPEED = 0.01f;

// The trophy a figure holds while the trophy flag is set: the model of the
// page's object "CUP"; null when the page has none loaded.
RpClump* FindTrophy(CMenuContainer* page)
{
    CMenuObject* cup = page ? page->FindChild("CUP") : nullptr;
    // The type is checked before the cast, since a child named CUP may be another kind of object.
    return cup && cup->GetType() == MenuNodeType::Model ? static_cast<CMenuModel*>(cup)->GetClump() : nullptr;
}

} // namespace

CMenuPlayer* AsMenuPlayer(CMenuObject* object)
{
    // The kind stands in for a run-time type check: the cast is valid only as long as objects of
    // these two kinds are created as CMenuPlayer.
    const bool player =
        object && (object->GetKind() == MENU_KIND_ZULPLAYER || object->GetKind() == MENU_KIND_ZULPLAYERLOW);
    return player ? static_cast<CMenuPlayer*>(object) : nullptr;
}

CMenuPlayer::CMenuPlayer(int32_t detail) : CMenuObject(MenuNodeType::Object), m_Detail(detail)
{
    Trace(0, TRACE_FRONTEND, "New CMenuPlayer: lod=%d\n", detail);
}

CMenuPlayer::~CMenuPlayer()
{
    FreeResources();
}

void CMenuPlayer::AllocateResources()
{
    Trace(1, TRACE_FRONTEND, "Entered CMenuPlayer::AllocateResources( void ) VBLANKCOUNT = %d\n",
          static_cast<int32_t>(GetMenuServices().GetFrameCount()));
    FreeResources();
    // -1 means no entry given: CreateCharacter falls back to MENU_PLAYER_DEFAULT_ID unless IMAGE
    // or SetPlayerId comes first.
    m_PlayerId = -1;
}

void CMenuPlayer::FreeResources()
{
    if (m_Character)
    {
        m_Character->Destroy();
        m_Character.reset();
    }
    m_Made = false;
}

void CMenuPlayer::SetPosition(float x, float y, float z)
{
    // A home x of 0 doubles as the mark for not set. Positions (0, 5, 1) and then (3, 5, 1) leave
    // the home at (3, 5, 1), and later calls no longer change it.
    if (m_Home.x == 0.0f)
    {
        m_Home = {x, y, z};
    }
    m_Position = {x, y, z};
    if (m_Made)
    {
        m_Character->SetStartPosition(x, y, z);
    }
}

void CMenuPlayer::SetRotation3D(float x, float y, float z)
{
    m_Rotation = {x, y, z};
    if (m_Made)
    {
        m_Character->SetTargetRotation(y);
        m_Character->SetRotationOffset(y);
    }
}

void CMenuPlayer::Call(int32_t n)
{
    if (n == 0)
    {
        m_Enabled = true;
    }
    else if (n == 1)
    {
        FreeResources();
        // Without this the next visible Update or Render would build the character again.
        m_Enabled = false;
    }
}

int32_t CMenuPlayer::ProcessCommand(int32_t code, const char* text, int32_t* position)
{
    switch (code)
    {
    case CMD_IMAGE:
        m_PlayerId = rt::TruncateToInt(ReadNumber(text, position));
        return 1;
    default:
        return CMenuObject::ProcessCommand(code, text, position);
    }
}

void CMenuPlayer::SetPlayerId(int32_t id)
{
    if (id == m_PlayerId)
    {
        return;
    }
    m_PlayerId = id;
    const CTennisApp* app = GetTennisApp();
    if ((GetFlags() & MENU_FLAG_VISIBLE) && m_Made && app)
    {
        m_Character->SetRosterRecord(&app->GetPlayerRecord(id), false);
        m_Character->SelectRosterCharacter(m_Detail);
        m_Character->UpdatePosition();
    }
}

void CMenuPlayer::SetIdleVariety(bool on)
{
    // Kept here too, because a character made later takes the flag from this field.
    m_IdleVariety = on;
    if (m_Character)
    {
        m_Character->m_IdleVariety = on;
    }
}

bool CMenuPlayer::HasModel() const
{
    return m_Character && m_Character->HasModel();
}

void CMenuPlayer::CreateCharacter()
{
    if (m_Made || !m_Enabled)
    {
        return;
    }
    CTennisApp* app = GetTennisApp();
    if (!app)
    {
        return;
    }
    if (!m_Character)
    {
        m_Character = std::make_unique<CMenuCharacter>(app->m_MoveSetFile);
    }
    CMenuCharacter& character = *m_Character;
    character.SetComputerControlled(true);
    character.SetController(-1);
    CMenuScriptHandler* handler = GetHandler();
    RpClump* trophy = handler && handler->m_TrophyFlag ? FindTrophy(GetParent()) : nullptr;
    if (trophy)
    {
        character.SetHeldClump(trophy, EHeldProp::TwoHands);
    }
    else
    {
        character.SetHeldClump(app->GetRacketModel(), EHeldProp::Racket);
    }
    if (m_PlayerId == -1)
    {
        m_PlayerId = MENU_PLAYER_DEFAULT_ID;
    }
    character.SetRosterRecord(&app->GetPlayerRecord(m_PlayerId), false);
    character.Init(m_Detail, START_SEQUENCE);
    const char* name = GetName() ? GetName() : "";
    // An object named 1P to 4P gives its character that player number: "3P" matches on the third
    // pass. Other names leave the number alone.
    for (int16_t number = 1; number <= 4; ++number)
    {
        char label[4];
        rt::FormatBounded(label, sizeof label, "%dP", number);
        if (std::strcmp(name, label) == 0)
        {
            character.SetPlayerNumber(number);
        }
    }
    character.SetStartPosition(m_Position.x, m_Position.y, m_Position.z);
    character.SetTargetRotation(m_Rotation.y);
    character.SetRotationOffset(m_Rotation.y);
    character.SetTargetSpeed(STAND_SPEED);
    character.OnEndOfSequence(-1);
    character.Play(EAnimPlayMode::Forward);
    character.Process(0.0f);
    character.m_IdleVariety = m_IdleVariety;
    character.OnEndOfSequence(-1);
    // Set last, so the setters that test it reach only a character that is fully set up.
    m_Made = true;
}

bool CMenuPlayer::Update(float dt)
{
    if (!(GetFlags() & MENU_FLAG_VISIBLE))
    {
        return false;
    }
    CreateCharacter();
    if (!m_Character)
    {
        return false;
    }
    m_Character->SetTargetRotation(m_Rotation.y);
    m_Character->Process(dt);
    m_Character->SetStartPosition(m_Position.x, m_Position.y, m_Position.z);
    if (m_ScaleSpeed != 0.0f)
    {
        // A step that would leave the range between 0 and 1 turns the speed round and is taken
        // back: height 0.95 with speed 1 and dt 0.1 reaches 1.05, the speed becomes -1, and 0.95
        // is stored. The next step goes to 0.85.
        const float height = m_Character->m_Scale.y + m_ScaleSpeed * dt;
        if (height > 0.0f && height < 1.0f)
        {
            m_Character->m_Scale.y = height;
        }
        else
        {
            m_ScaleSpeed = -m_ScaleSpeed;
            m_Character->m_Scale.y = height + m_ScaleSpeed * dt;
        }
    }
    return false;
}

void CMenuPlayer::Render()
{
    if (!(GetFlags() & MENU_FLAG_VISIBLE))
    {
        return;
    }
    CreateCharacter();
    if (!m_Character)
    {
        return;
    }
    // The early returns come before this, so each End2D is matched by the Begin2D below and
    // whatever is drawn next finds the 2D pass open.
    gc_2DRender.End2D();
    m_Character->RenderShotTargets();
    if (m_DebugPass)
    {
        m_Character->RenderDebugInfo();
    }
    gc_2DRender.Begin2D();
}
