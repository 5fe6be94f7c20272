// A tennis player shown live in a menu (object kinds ZULPLAYER and
// ZULPLAYERLOW): the object owns a menu character (a full match player on
// the shared move set) that it makes on first use, places, turns, runs and
// draws between the 2D passes. The custom screens choose its roster entry
// and idle variety. Positions are menu scene units, headings degrees.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/kit/rw_math.h"

#include "frontend/menu_object.h"

class CMenuCharacter;

// The roster entry a figure shows when none was given.
inline constexpr int32_t MENU_PLAYER_DEFAULT_ID = 2;

class CMenuPlayer : public CMenuObject
{
public:
    // detail: 2 for ZULPLAYER, 0 for ZULPLAYERLOW.
    explicit CMenuPlayer(int32_t detail);
    ~CMenuPlayer() override;

    // Drops the character (it is made again on first use) and forgets the
    // roster entry.
    void AllocateResources() override;
    // Destroys the character.
    void FreeResources() override;
    // Makes the character when needed and draws it outside the 2D pass;
    // nothing while not visible.
    void Render() override;
    // Makes the character when needed and runs it; never holds the menu's
    // effects (always false).
    bool Update(float dt) override;
    // The first position given while the home x is 0 becomes the home.
    void SetPosition(float x, float y, float z) override;
    // Only y, the heading, is used.
    void SetRotation3D(float x, float y, float z) override;
    // 0 allows the character to be made; 1 destroys it and forbids it.
    void Call(int32_t n) override;
    // IMAGE n (the roster entry); the rest goes to the base, whose
    // POSITION3D and ROTATION3D reach the overrides above.
    int32_t ProcessCommand(int32_t code, const char* text, int32_t* position) override;

    // A new entry goes to a made character at once while the object is
    // visible; otherwise it is only stored.
    void SetPlayerId(int32_t id);
    int32_t GetPlayerId() const { return m_PlayerId; }
    void SetIdleVariety(bool on);
    bool GetIdleVariety() const { return m_IdleVariety; }
    // Draw the player's debug overlay after it.
    void SetDebugPass(bool on) { m_DebugPass = on; }
    bool GetDebugPass() const { return m_DebugPass; }
    // False without a character, else whether its model is built.
    bool HasModel() const;
    // Change of the height scale per second while not 0; the scale bounces
    // between 0 and 1.
    void SetScaleSpeed(float speed) { m_ScaleSpeed = speed; }
    float GetScaleSpeed() const { return m_ScaleSpeed; }
    CMenuCharacter* GetCharacter() const { return m_Character.get(); }
    int32_t GetDetail() const { return m_Detail; }
    const RwV3d& GetHomePosition() const { return m_Home; }
    bool IsMade() const { return m_Made; }
    bool IsEnabled() const { return m_Enabled; }

private:
    // Makes and sets up the character once (while enabled).
    void CreateCharacter();

    float m_ScaleSpeed = 0.0f;
    std::unique_ptr<CMenuCharacter> m_Character;
    RwV3d m_Position = {};
    RwV3d m_Rotation = {};
    RwV3d m_Home = {};
    int32_t m_PlayerId = -1;
    bool m_DebugPass = true;
    bool m_IdleVariety = false;
    bool m_Made = false;
    bool m_Enabled = true;
    int32_t m_Detail = 2;
};

// The object as a menu player model, or null for any other object.
CMenuPlayer* AsMenuPlayer(CMenuObject* object);
