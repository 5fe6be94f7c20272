// The code of one hard-coded screen, run by its custom object (CMenuCustom),
// and what every screen shares: the look-up of the objects of its page, the
// texts of the string defines, the menu clicks and the ways to leave the
// page. A screen derives from CCustomScreen and replaces the events it
// handles; the others do nothing.
//
// Module-wide, for the whole program: the object found last and the text of
// the string define looked up last (held as a copy), which the text
// operations of every screen share. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class CMenuContainer;
class CMenuCustom;
class CMenuObject;
class CMenuScriptHandler;

// The menu samples of the screens' clicks.
inline constexpr int32_t CLICK_UP_LEFT = 0;
inline constexpr int32_t CLICK_DOWN_RIGHT = 1;
inline constexpr int32_t CLICK_SPIN = 2;
inline constexpr int32_t CLICK_CONFIRM = 8;
// The longest define text a screen keeps, terminator included.
inline constexpr size_t CUSTOM_DEFINE_TEXT_SIZE = 512;

class CCustomScreen
{
public:
    explicit CCustomScreen(CMenuCustom& owner) : m_Owner(owner) {}
    virtual ~CCustomScreen() = default;
    CCustomScreen(const CCustomScreen&) = delete;
    CCustomScreen& operator=(const CCustomScreen&) = delete;

    virtual void AllocateResources() {}
    virtual void FreeResources() {}
    // After the object's base drawing.
    virtual void Render() {}
    // Before the object's base update; one fixed menu frame.
    virtual void Update() {}
    virtual void OnSelect() {}
    // After the object's common part (the object is current, its ONACTIVATE
    // block ran, leaveCountdown is 35).
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    virtual void OnUp() {}
    virtual void OnDown() {}
    virtual void OnLeft() {}
    virtual void OnRight() {}
    virtual void OnCircle() {}
    virtual void OnSquare() {}
    virtual void OnSpareEvent() {}
    virtual void Call(int32_t /*n*/) {}

protected:
    // The object of that name in the page that holds the screen (case-blind),
    // looked up each time; null when the page lacks it. A found object
    // becomes the object found last.
    CMenuObject* Find(const char* name);
    // The name printed from a format ("CAPTION%dP").
    CMenuObject* FindF(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // The define's text, or the scripts' text for a missing define
    // ("MISSING"); it becomes the define looked up last.
    const char* DefineText(const char* name);
    // The object found last gets the text; nothing when there is none.
    void SetFoundText(const char* text);
    // The object's text becomes the mask's first specialty; returns the
    // mask without it (see the season displays' SetSpecialtyCaption).
    uint32_t SetSpecialtyCaption(CMenuObject* object, uint32_t mask);
    // Visibility; nothing for null.
    static void Show(CMenuObject* object, bool on);
    static void SetColour(CMenuObject* object, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    void Click(int32_t sample);
    // Changes page: to the named page, or to the page's SETMENUNEXT name.
    void LeaveTo(const char* page);
    void LeaveToNext();
    CMenuScriptHandler* Handler();
    // The page (or dialog) that holds the screen; null before it is placed.
    CMenuContainer* Page();
    // The pad that raised the event being handled.
    int32_t EventPad();
    // The pad of the last menu event.
    int32_t LastEventPad();

    CMenuCustom& m_Owner;
};

// The screen of a screen id; null for the ids that only run the common parts.
std::unique_ptr<CCustomScreen> MakeCustomScreen(int32_t id, CMenuCustom& owner);
// The text of the string define looked up last ("" before the first).
const char* GetLastDefineText();
// The object found last; null before the first or once its page went.
CMenuObject* GetLastFoundObject();
// Forgets the module-wide pointers into the page (its objects are going).
void ForgetCustomScreenPage(const CMenuContainer* page);
