// A menu object that owns child objects (made by OBJECT lines), an ONPROCESS
// block run every update, and the current object that takes pad events. The
// base of pages and dialogs; its command interpreter is the section grammar.
#pragma once

#include <cstdint>
#include <memory>

#include "frontend/menu_object.h"

inline constexpr size_t MENU_PAGE_NAME_SIZE = 128;
inline constexpr int32_t MENU_LOCAL_EFFECT_SLOTS = 8;

class CMenuLocalEffect;

class CMenuContainer : public CMenuObject
{
public:
    explicit CMenuContainer(MenuNodeType type);
    ~CMenuContainer() override;

    void Free() override;
    void AllocateResources() override;
    void FreeResources() override;
    // Each child's; the container's own effects are not started.
    void StartEffectOn() override;
    // The current object's OnDeactivate, then each child's.
    void StartEffectOff() override;
    // Each child's.
    void StopEffectOff() override;
    void Render() override;
    // Updates every child (a negative dt is a leaving update, which skips the
    // custom screens), steps the local effects, then runs ONPROCESS; true
    // while a child still moves (local effects do not count).
    bool Update(float dt) override;
    // Inside a section: the child being defined first, then the block being
    // recorded, then OBJECT, END (-1, the section's end), ONPROCESS, and the
    // object commands of the container itself.
    int32_t ProcessCommand(int32_t code, const char* text, int32_t* position) override;
    // Deletes the children and the ONPROCESS block.
    virtual void FreeChildren();
    // Runs ONPROCESS while process is enabled.
    virtual void RunProcessBlock();

    // NAME or NAME[N]: the child named NAME (upper-cased, exact), or the one N
    // places after it in the chain; null when the chain ends first. N is an
    // integer variable's value or a numeral.
    CMenuObject* FindChild(const char* reference);
    CMenuObject* GetFirstChild() const { return m_Children.First(); }
    CMenuObject* GetChildBeingDefined() const { return m_ChildBeingDefined; }
    // The previous current object, when another, gets OnDeactivate.
    void SetCurrentObject(CMenuObject* object);
    CMenuObject* GetCurrentObject() const { return m_CurrentObject; }
    CMenuScriptBlock* GetProcessBlock();
    // A new local effect in the first free slot; without keep every running
    // one is aborted and deleted first. Null when all slots are in use.
    CMenuLocalEffect* BeginLocalEffect(bool keep);
    // Deletes every local effect without running anything more.
    void DropLocalEffects();
    int32_t CountLocalEffects() const;
    void SetPreviousName(const char* text);
    void SetNextName(const char* text);
    const char* GetPreviousName() const { return m_PreviousName; }
    const char* GetNextName() const { return m_NextName; }

    bool m_ProcessEnabled = true;

protected:
    // Starts recording lines into the block, up to its END.
    void RecordInto(CMenuScriptBlock* block) { m_BlockBeingRecorded = block; }

private:
    // OBJECT type, name: makes the child and starts its definition.
    void MakeObject(const char* text, int32_t* position);

    CMenuObject* m_ChildBeingDefined = nullptr;
    CMenuList<CMenuObject> m_Children;
    CMenuObject* m_CurrentObject = nullptr;
    CMenuScriptBlock* m_BlockBeingRecorded = nullptr;
    std::unique_ptr<CMenuLocalEffect> m_LocalEffects[MENU_LOCAL_EFFECT_SLOTS];
    // Counts the drops of all local effects, so that a local effect whose
    // statements dropped them is not put back after its step.
    uint32_t m_LocalEffectDrops = 0;
    std::unique_ptr<CMenuScriptBlock> m_ProcessBlock;
    char m_PreviousName[MENU_PAGE_NAME_SIZE] = {};
    char m_NextName[MENU_PAGE_NAME_SIZE] = {};
};
