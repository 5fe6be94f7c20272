/*
 * Holds the child objects of a menu container together with its running local effects and an
 * optional block of script lines run on each update. While a script is read, ProcessCommand sends
 * each command to the child or block being defined, or makes a new child. After that, Update steps
 * the children, then the effects, then the block, and the remaining passes go to the children in
 * list order. The raw pointers to the current child and to the one being defined refer into the
 * child list and must be cleared with it.
 */
#include "frontend/menu_container.h"

#include <cstring>

#include "platform/rt/rt.h"

#include "frontend/menu_animated_flag.h"
#include "frontend/menu_custom.h"
#include "frontend/menu_effect.h"
#include "frontend/menu_keywords.h"
#include "frontend/menu_model.h"
#include "frontend/menu_player.h"
#include "frontend/menu_script_handler.h"
#include "frontend/menu_selector.h"
#include "frontend/menu_text.h"

namespace
{

// The object of an object-type number: the custom screens (3 to 999), the
// 3D models, selectors and player models have classes of their own; every
// other number gives a plain object.
std::unique_ptr<CMenuObject> MakeObjectOfKind(uint32_t kind)
{
    // This range is tested before the switch, so a MENU_KIND constant inside it would never reach
    // its case.
    if (kind >= 3 && kind <= 999)
    {
        return std::make_unique<CMenuCustom>(static_cast<int32_t>(kind));
    }
    switch (kind)
    {
    case MENU_KIND_IMAGE3D:
        return std::make_unique<CMenuModel>();
    case MENU_KIND_SELECTOR:
        return std::make_unique<CMenuSelector>();
    case MENU_KIND_ZULPLAYER:
        return std::make_unique<CMenuPlayer>(2);
    case MENU_KIND_ZULPLAYERLOW:
        return std::make_unique<CMenuPlayer>(0);
    case MENU_KIND_ANIMATEDFLAG:
        return std::make_unique<CMenuAnimatedFlag>();
    default:
        return std::make_unique<CMenuObject>(MenuNodeType::Object);
    }
}

} // namespace

CMenuContainer::CMenuContainer(MenuNodeType type) : CMenuObject(type) {}

CMenuContainer::~CMenuContainer()
{
    DropLocalEffects();
}

// The children go first, while the container's own data still exists.
void CMenuContainer::Free()
{
    FreeChildren();
    CMenuObject::Free();
}

void CMenuContainer::FreeChildren()
{
    // Local effects may name a child as the object recording into them.
    DropLocalEffects();
    // These three point at objects owned by the child list or the process block, so they are
    // cleared before their targets are destroyed.
    m_ChildBeingDefined = nullptr;
    m_CurrentObject = nullptr;
    m_BlockBeingRecorded = nullptr;
    m_Children.Clear();
    m_ProcessBlock.reset();
}

void CMenuContainer::AllocateResources()
{
    for (CMenuObject* child : m_Children)
    {
        child->AllocateResources();
    }
}

void CMenuContainer::FreeResources()
{
    for (CMenuObject* child : m_Children)
    {
        child->FreeResources();
    }
}

void CMenuContainer::StartEffectOn()
{
    for (CMenuObject* child : m_Children)
    {
        child->StartEffectOn();
    }
}

// The current child is told of its deactivation before the closing effects start. It stays the
// current child.
void CMenuContainer::StartEffectOff()
{
    if (m_CurrentObject)
    {
        m_CurrentObject->OnDeactivate();
    }
    for (CMenuObject* child : m_Children)
    {
        child->StartEffectOff();
    }
}

void CMenuContainer::StopEffectOff()
{
    for (CMenuObject* child : m_Children)
    {
        child->StopEffectOff();
    }
}

void CMenuContainer::Render()
{
    for (CMenuObject* child : m_Children)
    {
        child->Render();
    }
}

// A negative dt means the page is being left: its size is still the time step, but custom children
// are not stepped. So -0.02 steps the others by 0.02 s. The result tells whether a child is still
// moving; local effects do not count.
bool CMenuContainer::Update(float dt)
{
    const bool leaving = dt < 0.0f;
    if (leaving)
    {
        dt = -dt;
    }
    bool moving = false;
    for (CMenuObject* child : m_Children)
    {
        if (leaving && child->GetType() == MenuNodeType::Custom)
        {
            continue;
        }
        if (child->Update(dt))
        {
            moving = true;
        }
    }
    for (int32_t slot = 0; slot < MENU_LOCAL_EFFECT_SLOTS; ++slot)
    {
        // The local effect is out of its slot while it steps: its statements
        // may begin or drop local effects of this container.
        std::unique_ptr<CMenuLocalEffect> effect = std::move(m_LocalEffects[slot]);
        if (!effect)
        {
            continue;
        }
        // A changed count after the step means the effect's own statements dropped all local
        // effects. The one being stepped was out of its slot and missed that, so it is destroyed
        // here, just like a finished one.
        const uint32_t drops = m_LocalEffectDrops;
        if (effect->Step(dt, this) || drops != m_LocalEffectDrops)
        {
            continue;
        }
        if (!m_LocalEffects[slot])
        {
            m_LocalEffects[slot] = std::move(effect);
            continue;
        }
        // The slot was refilled during the step, so the effect moves to another free one. If none
        // is left, it ends here.
        for (std::unique_ptr<CMenuLocalEffect>& free : m_LocalEffects)
        {
            if (!free)
            {
                free = std::move(effect);
                break;
            }
        }
    }
    RunProcessBlock();
    return moving;
}

// Without keep, the running effects are aborted first. Returns the new effect, still owned by its
// slot, or null when all slots are taken.
CMenuLocalEffect* CMenuContainer::BeginLocalEffect(bool keep)
{
    if (!keep)
    {
        // Counted before the slots are emptied, so that Update also drops an effect that is being
        // stepped at this moment.
        ++m_LocalEffectDrops;
        for (std::unique_ptr<CMenuLocalEffect>& slot : m_LocalEffects)
        {
            // The effect leaves its slot before it is aborted, so the slot is already empty while
            // Abort runs.
            if (std::unique_ptr<CMenuLocalEffect> effect = std::move(slot))
            {
                effect->Abort(this);
            }
        }
    }
    for (std::unique_ptr<CMenuLocalEffect>& slot : m_LocalEffects)
    {
        if (!slot)
        {
            slot = std::make_unique<CMenuLocalEffect>();
            slot->SetParent(this);
            slot->SetOwner(this);
            return slot.get();
        }
    }
    return nullptr;
}

// Destroys the effects without calling Abort, unlike BeginLocalEffect.
void CMenuContainer::DropLocalEffects()
{
    ++m_LocalEffectDrops;
    for (std::unique_ptr<CMenuLocalEffect>& slot : m_LocalEffects)
    {
        slot.reset();
    }
}

int32_t CMenuContainer::CountLocalEffects() const
{
    int32_t count = 0;
    for (const std::unique_ptr<CMenuLocalEffect>& slot : m_LocalEffects)
    {
        count += slot ? 1 : 0;
    }
    return count;
}

void CMenuContainer::RunProcessBlock()
{
    if (m_ProcessEnabled && m_ProcessBlock)
    {
        m_ProcessBlock->RunBlock();
    }
}

// The block is made on first request, so a container without ONPROCESS has none to run.
CMenuScriptBlock* CMenuContainer::GetProcessBlock()
{
    if (!m_ProcessBlock)
    {
        m_ProcessBlock = std::make_unique<CMenuScriptBlock>(this);
    }
    return m_ProcessBlock.get();
}

// Returns 1 for a command taken, 0 for one not known and -1 when END closes this container. An
// open child or block gets the command first, so the first END closes that and only the next one
// reaches the container. The -1 of a child is not passed up, or the parent would close as well.
int32_t CMenuContainer::ProcessCommand(int32_t code, const char* text, int32_t* position)
{
    if (m_ChildBeingDefined)
    {
        if (m_ChildBeingDefined->ProcessCommand(code, text, position) == -1)
        {
            m_ChildBeingDefined = nullptr;
        }
        return 1;
    }
    if (m_BlockBeingRecorded)
    {
        if (code == CMD_END)
        {
            m_BlockBeingRecorded = nullptr;
            return 1;
        }
        RecordLine(m_BlockBeingRecorded, code, text, position);
        return 1;
    }
    switch (code)
    {
    case CMD_OBJECT:
        MakeObject(text, position);
        return 1;
    case CMD_END:
        return -1;
    case CMD_ONPROCESS:
        RecordInto(GetProcessBlock());
        return 1;
    default:
        return CMenuObject::ProcessCommand(code, text, position) == 1 ? 1 : 0;
    }
}

void CMenuContainer::MakeObject(const char* text, int32_t* position)
{
    char typeName[MENU_WORD_SIZE];
    char name[MENU_WORD_SIZE];
    char rest[MENU_LINE_SIZE];
    ReadWord(text, position, typeName, sizeof(typeName));
    ReadWord(text, position, name, sizeof(name));
    // The rest of the line is read only to move the position past it.
    ReadLine(text, position, rest, sizeof(rest));

    std::unique_ptr<CMenuObject> object;
    CMenuScriptHandler* handler = GetHandler();
    // Components are searched first, so a script component with the name of a built-in type takes
    // its place.
    if (CMenuComponent* component = handler ? handler->FindComponent(typeName) : nullptr)
    {
        object = std::make_unique<CMenuObject>(MenuNodeType::Component);
        object->SetKind(MENU_KIND_COMPONENT);
        object->SetComponent(component);
    }
    else
    {
        const uint32_t kind = FindObjectKind(typeName);
        object = MakeObjectOfKind(kind);
        object->SetKind(kind);
    }
    object->SetName(name);
    object->SetParent(this);
    object->SetOwner(this);
    // From here on, commands go to the new child until its END.
    m_ChildBeingDefined = m_Children.Append(std::move(object));
}

// Finds a child by name, with an optional index in brackets that counts onward from the first
// match. BUTTON[2] gives the second object after BUTTON, whatever its name. Null is returned when
// the name is missing or the steps run past the end of the list.
CMenuObject* CMenuContainer::FindChild(const char* reference)
{
    if (!reference)
    {
        return nullptr;
    }
    char name[MENU_REFERENCE_SIZE];
    char indexText[MENU_REFERENCE_SIZE];
    const char* rest = CopyUntil(reference, '[', name, sizeof(name));
    rt::StrUpr(name);
    int32_t steps = 0;
    if (*rest == '[')
    {
        CopyUntil(rest + 1, ']', indexText, sizeof(indexText));
        // A variable of that name goes before a plain number, so the index can change while the
        // menu runs.
        if (CMenuVariable* variable = FindVariable(indexText))
        {
            variable->GetInt(&steps);
        }
        else
        {
            steps = LeadingInt(indexText);
        }
    }
    CMenuObject* child = m_Children.First();
    // The reference was upper-cased but the comparison is exact, so only children whose stored
    // names are in capitals can match.
    while (child && !(child->GetName() && std::strcmp(child->GetName(), name) == 0))
    {
        child = CMenuList<CMenuObject>::Next(child);
    }
    for (int32_t step = 0; child && step < steps; ++step)
    {
        child = CMenuList<CMenuObject>::Next(child);
    }
    return child;
}

void CMenuContainer::SetCurrentObject(CMenuObject* object)
{
    // Choosing the same child again does not deactivate it. Null is allowed and leaves no child
    // current.
    if (m_CurrentObject && m_CurrentObject != object)
    {
        m_CurrentObject->OnDeactivate();
    }
    m_CurrentObject = object;
}

void CMenuContainer::SetPreviousName(const char* text)
{
    // Null clears the name, and a name that is too long is cut to fit.
    rt::CopyBounded(m_PreviousName, sizeof(m_PreviousName), text ? text : "");
}

void CMenuContainer::SetNextName(const char* text)
{
    rt::CopyBounded(m_NextName, sizeof(m_NextName), text ? text : "");
}
