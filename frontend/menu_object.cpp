/*
 * Holds a menu object's state, draws it through its component and answers events by running the
 * script block recorded for them. Owner links form a chain up to a root: image and variable
 * look-ups climb it from the object, new images are registered at the root, and a root that is a
 * script handler also switches texture dictionaries and counts declared cells. Setting an image
 * name only stores it; AllocateResources must follow before GetImage returns anything. Update
 * advances the effects and works out the shown position, while Render leaves that position as it
 * is.
 */
#include "frontend/menu_object.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/rt/rt.h"

#include "core/trace.h"
#include "frontend/menu_component.h"
#include "frontend/menu_container.h"
#include "frontend/menu_effect.h"
#include "frontend/menu_image.h"
#include "frontend/menu_script_handler.h"
#include "frontend/menu_text.h"
#include "frontend/menu_trace.h"

namespace
{

// One type word and its number; a row with an empty name ends the table, so new rows go before it.
struct CObjectKindRow
{
    char m_Name[32];
    uint32_t m_Number;
};

constexpr CObjectKindRow kObjectKinds[] = {
    {"TEXT", MENU_KIND_TEXT},
    {"IMAGE3D", MENU_KIND_IMAGE3D},
    {"CUSTOM1", 3},
    {"CUSTOM2", 4},
    {"CUSTOM3", 5},
    {"CUSTOM4", 6},
    {"CUSTOM5", 7},
    {"CUSTOM6", 8},
    {"CUSTOM7", 9},
    {"CUSTOM8", 10},
    {"CUSTOM9", 11},
    {"CUSTOM10", 12},
    {"CUSTOM11", 13},
    {"CUSTOM12", 14},
    {"CUSTOM13", 15},
    {"CUSTOM14", 16},
    {"CUSTOM15", 17},
    {"CUSTOM16", 18},
    {"CUSTOMPAUSEINFO", 19},
    {"ZULPLAYER", MENU_KIND_ZULPLAYER},
    {"ZULPLAYERLOW", MENU_KIND_ZULPLAYERLOW},
    {"SELECTOR", MENU_KIND_SELECTOR},
    {"ANIMATEDFLAG", MENU_KIND_ANIMATEDFLAG},
    {"", 0},
};

} // namespace

uint32_t FindObjectKind(const char* typeName)
{
    for (const CObjectKindRow* row = kObjectKinds; row->m_Name[0] != '\0'; ++row)
    {
        // The match is exact, so a lower-case word falls through to the log line and gives 0,
        // which is MENU_KIND_NONE and is not drawn by Render.
        if (std::strcmp(row->m_Name, typeName) == 0)
        {
            return row->m_Number;
        }
    }
    Trace(0, TRACE_FRONTEND, "UNKNOWN OBJECT %s\n", typeName);
    return 0;
}

CMenuObject::CMenuObject(MenuNodeType type) : CMenuNode(type) {}

CMenuObject::~CMenuObject() = default;

// Looks in the object's own images first, then lets the owner search its own list and those above
// it. An object without an image name returns before the old result is touched.
void CMenuObject::AllocateResources()
{
    const char* name = m_ImageName.get();
    if (!name)
    {
        return;
    }
    m_Image = nullptr;
    for (CMenuImage* image : m_Images)
    {
        if (image->GetName() && rt::StrICmp(image->GetName(), name) == 0)
        {
            m_Image = image;
            return;
        }
    }
    // A root may be its own owner; its images have just been searched, so there is nowhere further
    // to go.
    if (m_Owner && m_Owner != this)
    {
        m_Image = m_Owner->FindImage(name);
    }
}

void CMenuObject::FreeResources()
{
    m_Image = nullptr;
}

void CMenuObject::StartEffectOn()
{
    if (m_EffectOn)
    {
        StopEffectOff();
        m_EffectOn->Start();
    }
}

void CMenuObject::StopEffectOn()
{
    if (m_EffectOn)
    {
        m_EffectOn->Stop();
    }
}

void CMenuObject::StartEffectOff()
{
    if (m_EffectOff)
    {
        m_EffectOff->Start();
    }
}

void CMenuObject::StopEffectOff()
{
    if (m_EffectOff)
    {
        m_EffectOff->Stop();
    }
}

CMenuEffect* CMenuObject::MakeEffectOn()
{
    if (!m_EffectOn)
    {
        m_EffectOn = std::make_unique<CMenuEffect>(this);
    }
    return m_EffectOn.get();
}

CMenuEffect* CMenuObject::MakeEffectOff()
{
    if (!m_EffectOff)
    {
        m_EffectOff = std::make_unique<CMenuEffect>(this);
    }
    return m_EffectOff.get();
}

// Compares first, so that ending one effect does not cut off a recording that goes into another.
void CMenuObject::StopRecordingLocalEffect(const CMenuLocalEffect* effect)
{
    if (m_RecordingLocalEffect == effect)
    {
        m_RecordingLocalEffect = nullptr;
    }
}

CMenuImage* CMenuObject::FindImage(const char* name)
{
    if (!name)
    {
        return nullptr;
    }
    // The step ends the loop at a null owner and also at an object that owns itself, which would
    // otherwise be searched forever.
    for (CMenuObject* scope = this; scope; scope = (scope->m_Owner == scope) ? nullptr : scope->m_Owner)
    {
        for (CMenuImage* image : scope->m_Images)
        {
            if (image->GetName() && rt::StrICmp(image->GetName(), name) == 0)
            {
                return image;
            }
        }
    }
    return nullptr;
}

void CMenuObject::FreeImages()
{
    // Cleared before the list because the resolved image may be one of those about to be deleted.
    m_Image = nullptr;
    m_Images.Clear();
}

CMenuImage* CMenuObject::RegisterImage(std::unique_ptr<CMenuImage> image)
{
    // Registering at the root lets every object whose owner chain ends there find the image by
    // name.
    return GetRoot()->m_Images.Register(std::move(image));
}

// The slot is made current before either image is loaded. Both passes use the same name and slot
// and differ only in kind, and the variable is overwritten each time, so the caller gets the image
// of the second kind.
CMenuImage* CMenuObject::LoadCompressedImage(int32_t slot, const char* name)
{
    if (CMenuScriptHandler* handler = GetHandler())
    {
        handler->UseTexDictionary(slot, false);
    }
    CMenuImage* second = nullptr;
    for (uint16_t kind : {MENU_IMAGE_COMPRESSED, MENU_IMAGE_COMPRESSED_SECOND})
    {
        auto image = std::make_unique<CMenuImage>();
        image->SetKind(kind);
        image->Load(name);
        image->SetSlot(static_cast<int16_t>(slot));
        second = RegisterImage(std::move(image));
    }
    return second;
}

void CMenuObject::Render()
{
    // A hidden object or one of kind 0 also skips its RENDERBEGIN and RENDEREND blocks, not just
    // the drawing.
    if (m_Kind == MENU_KIND_NONE || !(m_Flags & MENU_FLAG_VISIBLE))
    {
        return;
    }
    if (CMenuScriptHandler* handler = GetHandler())
    {
        handler->UseTexDictionary(m_TexSlot, false);
    }
    OnRenderBegin();
    if (m_Component)
    {
        m_Component->Render(this);
    }
    OnRenderEnd();
}

bool CMenuObject::Update(float /*dt*/)
{
    bool moving = false;
    if (m_EffectOn && m_EffectOn->Step())
    {
        moving = true;
    }
    // Stepped even when the effect-on is still running, so both can be active in one frame.
    if (m_EffectOff && m_EffectOff->Step())
    {
        moving = true;
    }
    // Computed after both steps, from the base position, so offsets do not add up from frame to
    // frame.
    m_ShownX = m_X + m_EffectOffsetX;
    m_ShownY = m_Y + m_EffectOffsetY;
    return moving;
}

void CMenuObject::SetImage(const char* name)
{
    m_ImageName = CopyMenuText(name);
    // The old image belongs to the old name, so it is dropped until AllocateResources looks up the
    // new one.
    m_Image = nullptr;
}

void CMenuObject::SetColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    for (int corner = 0; corner < 4; ++corner)
    {
        m_Red[corner] = r;
        m_Green[corner] = g;
        m_Blue[corner] = b;
        m_Alpha[corner] = a;
    }
}

void CMenuObject::SetPosition(float x, float y, float /*z*/)
{
    m_X = x;
    m_Y = y;
    // Updated here as well, so the object shows at its new place without waiting for the next
    // Update.
    m_ShownX = x + m_EffectOffsetX;
    m_ShownY = y + m_EffectOffsetY;
}

// The base has no orientation; CMenuModel overrides this to turn its model.
void CMenuObject::SetRotation3D(float /*x*/, float /*y*/, float /*z*/) {}

void CMenuObject::MoveBy(float dx, float dy, float /*dz*/)
{
    m_X += dx;
    m_Y += dy;
}

void CMenuObject::RunEvent(MenuEvent event)
{
    if (CMenuScriptBlock* block = GetBlock(event))
    {
        block->RunBlock();
    }
}

void CMenuObject::OnSelect()
{
    if (m_Flags & MENU_FLAG_ENABLED)
    {
        RunEvent(MenuEvent::Select);
    }
}

void CMenuObject::OnActivate()
{
    if (m_Parent)
    {
        // Done before the block runs, so its commands already find this object as the container's
        // current one.
        m_Parent->SetCurrentObject(this);
    }
    RunEvent(MenuEvent::Activate);
}

void CMenuObject::OnDeactivate()
{
    RunEvent(MenuEvent::Deactivate);
}
void CMenuObject::OnUp()
{
    RunEvent(MenuEvent::Up);
}
void CMenuObject::OnDown()
{
    RunEvent(MenuEvent::Down);
}
void CMenuObject::OnLeft()
{
    RunEvent(MenuEvent::Left);
}
void CMenuObject::OnRight()
{
    RunEvent(MenuEvent::Right);
}
void CMenuObject::OnCircle()
{
    RunEvent(MenuEvent::Circle);
}
void CMenuObject::OnSquare()
{
    RunEvent(MenuEvent::Square);
}
void CMenuObject::OnRenderBegin()
{
    RunEvent(MenuEvent::RenderBegin);
}
void CMenuObject::OnRenderEnd()
{
    RunEvent(MenuEvent::RenderEnd);
}

CMenuScriptBlock* CMenuObject::GetOrMakeBlock(MenuEvent event)
{
    std::unique_ptr<CMenuScriptBlock>& block = m_Blocks[static_cast<int>(event)];
    if (!block)
    {
        block = std::make_unique<CMenuScriptBlock>(this);
    }
    return block.get();
}

void CMenuObject::FreeBlocks()
{
    // The recording pointer refers to one of the blocks deleted below, so it is cleared first.
    m_RecordingBlock = nullptr;
    for (std::unique_ptr<CMenuScriptBlock>& block : m_Blocks)
    {
        block.reset();
    }
}

void CMenuObject::SetText(const char* text)
{
    m_Text = CopyMenuText(text);
}

const char* CMenuObject::GetText() const
{
    // A bound variable wins even over a text set later, and its selected cell is read at each
    // call. Without one the result is null when no text was set.
    return m_TextVariable ? m_TextVariable->GetString() : m_Text.get();
}

// Turns a position and size into inclusive texel edges: x 10 and w 32 give left 10 and right 41.
// The sum is made in double and cut to an integer only at the end, so x 0.5 and w 10 give 0 and 9.
void CMenuObject::SetClipRect(float x, float y, float w, float h)
{
    m_TexLeft = rt::TruncateToInt(x);
    m_TexTop = rt::TruncateToInt(y);
    m_TexRight = rt::TruncateToInt(static_cast<double>(x) + w - 1.0);
    m_TexBottom = rt::TruncateToInt(static_cast<double>(y) + h - 1.0);
}

void CMenuObject::SetAlpha(uint8_t a)
{
    for (uint8_t& alpha : m_Alpha)
    {
        alpha = a;
    }
}

int32_t CMenuObject::GetParentX() const
{
    // Uses the container's base position, without its effect offset; an object without a container
    // gets 0.
    return m_Parent ? rt::TruncateToInt(m_Parent->m_X) : 0;
}

int32_t CMenuObject::GetParentY() const
{
    return m_Parent ? rt::TruncateToInt(m_Parent->m_Y) : 0;
}

CMenuObject* CMenuObject::GetRoot()
{
    CMenuObject* root = this;
    while (root->m_Owner && root->m_Owner != root)
    {
        root = root->m_Owner;
    }
    return root;
}

CMenuScriptHandler* CMenuObject::GetHandler()
{
    CMenuObject* root = GetRoot();
    // The type code is what makes the cast valid, so only a CMenuScriptHandler may carry the
    // Handler type.
    return root->GetType() == MenuNodeType::Handler ? static_cast<CMenuScriptHandler*>(root) : nullptr;
}

CMenuVariable* CMenuObject::DeclareVariable(const char* name, MenuValueType type, int32_t cellCount)
{
    const int32_t cells = std::clamp(cellCount, 1, CMenuVariable::kMaxCells);
    if (CMenuScriptHandler* handler = GetHandler())
    {
        // Subtracting from the limit keeps the test from overflowing. A request for 10 cells is
        // refused once more than 1048566 are declared. Without a handler as root nothing is
        // counted or refused.
        if (handler->m_DeclaredCells > MENU_MAX_DECLARED_CELLS - cells)
        {
            Trace(0, TRACE_FRONTEND, "ERROR: Variable %s not declared: scripts declare more than %d cells\n",
                  name ? name : "", MENU_MAX_DECLARED_CELLS);
            return nullptr;
        }
        handler->m_DeclaredCells += cells;
    }
    // The list keeps its first variable first and puts each later one
    // straight after it: a name is found as the first variable when that
    // has it, else as its newest.
    const CMenuVariable* first = m_Variables.First();
    // Must be read before the new variable is registered, since in an empty list that variable
    // becomes the first itself.
    const bool firstHasName = first && first->GetName() && name && std::strcmp(first->GetName(), name) == 0;
    CMenuVariable* added = m_Variables.Register(std::make_unique<CMenuVariable>(name, type, cells));
    // Keeps the index equal to a walk of the list. Declaring A, B, A leaves A on the first
    // variable, while a second B replaces the older B in the index.
    if (added->GetName() && !firstHasName)
    {
        m_VariableIndex[added->GetName()] = added;
    }
    return added;
}

CMenuVariable* CMenuObject::FindOwnVariable(const char* name)
{
    // The view lets the map be searched without building a string; the name must not be null.
    const auto found = m_VariableIndex.find(std::string_view(name));
    return found == m_VariableIndex.end() ? nullptr : found->second;
}

CMenuVariable* CMenuObject::FindVariable(const char* reference)
{
    if (!reference)
    {
        return nullptr;
    }
    char name[MENU_REFERENCE_SIZE];
    char indexText[MENU_REFERENCE_SIZE];
    const char* rest = CopyUntil(reference, '[', name, sizeof(name));
    int32_t index = 0;
    if (*rest == '[')
    {
        CopyUntil(rest + 1, ']', indexText, sizeof(indexText));
        if (CMenuVariable* indexVariable = FindVariable(indexText))
        {
            indexVariable->GetInt(&index);
        }
        else
        {
            index = LeadingInt(indexText);
        }
    }
    for (CMenuObject* scope = this; scope; scope = (scope->m_Owner == scope) ? nullptr : scope->m_Owner)
    {
        if (CMenuVariable* variable = scope->FindOwnVariable(name))
        {
            // Set last, because the index may come from the same variable: in A[A[1]] the inner
            // look-up selects cell 1 and the outer one then selects the cell it named. The
            // selection stays in the variable, so a value must be read before the next look-up of
            // it.
            variable->SetIndex(index);
            return variable;
        }
    }
    return nullptr;
}

const char* CMenuObject::FindVariableText(const char* reference)
{
    CMenuVariable* variable = FindVariable(reference);
    return variable ? variable->GetString() : nullptr;
}
