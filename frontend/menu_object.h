// The base of every menu object, container, page, dialog and of the script
// handler: position and size on the 640 x 448 virtual screen, corner colours,
// text, image name, state flags, eleven event blocks, its own variables and
// the command interpreter through which the scripts set it up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "frontend/menu_node.h"
#include "frontend/menu_script_block.h"
#include "frontend/menu_variable.h"

class CMenuContainer;
class CMenuComponent;
class CMenuEffect;
class CMenuImage;
class CMenuLocalEffect;
class CMenuScriptHandler;

// Object state flags.
inline constexpr uint16_t MENU_FLAG_SELECTED = 1;
inline constexpr uint16_t MENU_FLAG_HILIGHTED = 2;
inline constexpr uint16_t MENU_FLAG_ENABLED = 4;
inline constexpr uint16_t MENU_FLAG_VISIBLE = 8;
inline constexpr uint16_t MENU_FLAG_RESIDENT = 16;

// Sizes of the reader buffers, terminator included. Longer input is cut at
// the limit while the rest of the token is still consumed.
inline constexpr size_t MENU_WORD_SIZE = 64;        // argument words
inline constexpr size_t MENU_NUMBER_LINE_SIZE = 64; // a line read as a number
inline constexpr size_t MENU_LINE_SIZE = 512;       // a recorded line
inline constexpr size_t MENU_REFERENCE_SIZE = 128;  // a variable or child name, an index
// The cells all variables of a handler's scripts may hold together.
inline constexpr int32_t MENU_MAX_DECLARED_CELLS = 1 << 20;

// The event blocks of an object, in their order.
enum class MenuEvent : int32_t
{
    Select,
    Circle,
    Square,
    Activate,
    Deactivate,
    Up,
    Down,
    Left,
    Right,
    RenderBegin,
    RenderEnd,
    Count,
};

// The object-type numbers of OBJECT lines.
inline constexpr uint32_t MENU_KIND_NONE = 0;
inline constexpr uint32_t MENU_KIND_COMPONENT = 1;
inline constexpr uint32_t MENU_KIND_TEXT = 1003;
inline constexpr uint32_t MENU_KIND_IMAGE3D = 1004;
inline constexpr uint32_t MENU_KIND_SELECTOR = 1005;
inline constexpr uint32_t MENU_KIND_ZULPLAYER = 1006;
inline constexpr uint32_t MENU_KIND_ZULPLAYERLOW = 1007;
inline constexpr uint32_t MENU_KIND_ANIMATEDFLAG = 1008;

// The number of an upper-case object type word (exact comparison), or 0 with
// "UNKNOWN OBJECT %s\n" logged.
uint32_t FindObjectKind(const char* typeName);

class CMenuObject : public CMenuNode
{
public:
    explicit CMenuObject(MenuNodeType type);
    ~CMenuObject() override;

    // Resolves the image name to a menu image (null when none is found).
    void AllocateResources() override;
    void FreeResources() override;
    // StartEffectOn stops a running effect-off first; StartEffectOff leaves
    // the effect-on alone. Each does nothing without that effect.
    virtual void StartEffectOn();
    virtual void StopEffectOn();
    virtual void StartEffectOff();
    virtual void StopEffectOff();
    // Through the component, between the RENDERBEGIN and RENDEREND blocks,
    // with the object's texture dictionary slot made current.
    virtual void Render();
    // Steps the effect-on, then the effect-off, and applies the effect
    // offset to the shown position; true while an effect still runs. dt is
    // not used: effects count frames.
    virtual bool Update(float dt);
    // Stores a copy of the name; the image is found again by AllocateResources.
    virtual void SetImage(const char* name);
    virtual void SetColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    // z is not used by the base.
    virtual void SetPosition(float x, float y, float z);
    virtual void SetRotation3D(float x, float y, float z);
    // The shown position follows at the next Update.
    virtual void MoveBy(float dx, float dy, float dz);
    // Runs the SELECT block when the object is enabled.
    virtual void OnSelect();
    // Becomes its container's current object, then runs the ACTIVATE block.
    virtual void OnActivate();
    virtual void OnDeactivate();
    virtual void OnUp();
    virtual void OnDown();
    virtual void OnLeft();
    virtual void OnRight();
    virtual void OnCircle(); // "back"
    virtual void OnSquare(); // the f1 key
    virtual void OnSpareEvent() {}
    virtual void OnRenderBegin();
    virtual void OnRenderEnd();
    virtual void Call(int32_t /*n*/) {}
    // The command interpreter: 1 handled (also after a logged failure), 0 not
    // handled here (the caller tries the next interpreter), -1 the END of an
    // OBJECT definition. Reads its arguments from text at *position and
    // leaves *position behind the last thing read; text ends at its NUL.
    virtual int32_t ProcessCommand(int32_t code, const char* text, int32_t* position);

    // Argument readers. ReadWord: a word of letters, digits and "-_.[]"
    // upper-cased, or text in double quotes as written ("\n" gives a line
    // feed in both); true when quoted. The buffer is always terminated.
    static bool ReadWord(const char* text, int32_t* position, char* buffer, size_t size);
    // A number, the "rand N" form, a variable (this object's scope) or
    // GETSTARTPARAMETER.
    float ReadNumber(const char* text, int32_t* position);
    // The rest of the line as an integer: a leading integer or a variable.
    int32_t ReadLineInt(const char* text, int32_t* position);
    // The rest of the line up to a line feed, a carriage return or the end;
    // the position moves past that character.
    static void ReadLine(const char* text, int32_t* position, char* buffer, size_t size);
    // Reads the rest of the line as ReadLine does and appends it to `recorder`
    // (a script block or a local effect) as a statement of `code`.
    template <typename Recorder>
    static void RecordLine(Recorder* recorder, int32_t code, const char* text, int32_t* position)
    {
        char line[MENU_LINE_SIZE];
        ReadLine(text, position, line, sizeof(line));
        recorder->AddStatement(code, line);
    }

    // Variables: NAME or NAME[INDEX], looked up here, then up the owner chain
    // (exact, case-sensitive); selects the cell that later reads address.
    CMenuVariable* FindVariable(const char* reference);
    // The selected cell's text of a STRING variable, else null.
    const char* FindVariableText(const char* reference);
    // A new variable registered in this object's list (INT, REAL, STRING);
    // null (logged) once the scripts have declared MENU_MAX_DECLARED_CELLS.
    CMenuVariable* DeclareVariable(const char* name, MenuValueType type, int32_t cellCount);
    // Deletes this object's variables.
    void FreeVariables()
    {
        m_VariableIndex.clear();
        m_Variables.Clear();
    }
    // Deletes this object's images.
    void FreeImages();
    // Deletes this object's event blocks and ends any recording.
    void FreeBlocks();

    void SetKind(uint32_t kind) { m_Kind = kind; }
    uint32_t GetKind() const { return m_Kind; }
    // Copies the text (null empties it); the text variable is not touched.
    void SetText(const char* text);
    // The text variable's current cell text when one is bound, else the own text.
    const char* GetText() const;
    const char* GetImageName() const { return m_ImageName.get(); }
    void SetClipRect(float x, float y, float w, float h);
    void SetWidth(float w) { m_Width = w < 0.0f ? 0.0f : w; }
    void SetHeight(float h) { m_Height = h < 0.0f ? 0.0f : h; }
    void SetEnabled(bool on) { SetFlag(MENU_FLAG_ENABLED, on); }
    void SetVisible(bool on) { SetFlag(MENU_FLAG_VISIBLE, on); }
    void SetFlag(uint16_t flag, bool on) { m_Flags = on ? (m_Flags | flag) : (m_Flags & ~flag); }
    uint16_t GetFlags() const { return m_Flags; }
    void SetAlpha(uint8_t a);
    int32_t GetParentX() const;
    int32_t GetParentY() const;
    // The last object of the owner chain (gc_Frontend for a loaded script).
    CMenuObject* GetRoot();
    // The root when it is a script handler, else null.
    CMenuScriptHandler* GetHandler();

    void SetParent(CMenuContainer* parent) { m_Parent = parent; }
    CMenuContainer* GetParent() const { return m_Parent; }
    void SetOwner(CMenuObject* owner) { m_Owner = owner; }
    CMenuObject* GetOwner() const { return m_Owner; }
    void SetComponent(CMenuComponent* component) { m_Component = component; }
    CMenuComponent* GetComponent() const { return m_Component; }

    // The event's block, or null when the script gave none.
    CMenuScriptBlock* GetBlock(MenuEvent event) const { return m_Blocks[static_cast<int>(event)].get(); }
    // The event's block, made on first use; lines recorded into it run with
    // this object as their owner.
    CMenuScriptBlock* GetOrMakeBlock(MenuEvent event);
    bool IsRecording() const { return m_RecordingBlock != nullptr; }
    bool IsRecordingLocalEffect() const { return m_RecordingLocalEffect != nullptr; }
    // Ends the recording when it goes into that local effect.
    void StopRecordingLocalEffect(const CMenuLocalEffect* effect);

    CMenuEffect* GetEffectOn() const { return m_EffectOn.get(); }
    CMenuEffect* GetEffectOff() const { return m_EffectOff.get(); }
    // The effect, made (kind 0, owned by this object) when missing.
    CMenuEffect* MakeEffectOn();
    CMenuEffect* MakeEffectOff();

    // The resolved image (AllocateResources), or null.
    CMenuImage* GetImage() const { return m_Image; }
    // By whole name without regard to case, in this object's images, then up
    // the owner chain; null when none matches or the name is null.
    CMenuImage* FindImage(const char* name);
    // Registers the image in the image list of the root of the owner chain:
    // of two images of one name the newer is found, unless the older is the
    // first image of the list.
    CMenuImage* RegisterImage(std::unique_ptr<CMenuImage> image);
    // Selects the texture dictionary slot and makes the two images of a
    // compressed image (kinds 1 and 2) in the root's list; the second.
    CMenuImage* LoadCompressedImage(int32_t slot, const char* name);

    float m_X = 0.0f;
    float m_Y = 0.0f;
    bool m_Centered = false;
    int32_t m_TempValue = 0;
    uint8_t m_Red[4] = {255, 255, 255, 255};
    uint8_t m_Green[4] = {255, 255, 255, 255};
    uint8_t m_Blue[4] = {255, 255, 255, 255};
    uint8_t m_Alpha[4] = {255, 255, 255, 255};
    float m_RenderAlpha = 1.0f;
    float m_EffectOffsetX = 0.0f;
    float m_EffectOffsetY = 0.0f;
    float m_ShownX = 0.0f;
    float m_ShownY = 0.0f;
    float m_Width = 0.0f;
    float m_Height = 0.0f;
    int32_t m_TexLeft = 0;
    int32_t m_TexTop = 0;
    int32_t m_TexRight = 0;
    int32_t m_TexBottom = 0;
    uint8_t m_Font = 0;
    uint8_t m_FontStyle = 0;
    int16_t m_TexSlot = 0; // texture dictionary slot 0..7
    CMenuVariable* m_TextVariable = nullptr;

protected:
    // Runs the event's block, when there is one, with this object as owner.
    void RunEvent(MenuEvent event);
    // Parts of the interpreter; each returns 0 for a code that is not its own.
    int32_t ProcessVariableCommand(int32_t code, const char* text, int32_t* position);
    int32_t ProcessDefinitionCommand(int32_t code, const char* text, int32_t* position);
    int32_t ProcessNamedObjectCommand(int32_t code, const char* text, int32_t* position);
    // Navigation, image and local-effect commands.
    int32_t ProcessNavigationCommand(int32_t code, const char* text, int32_t* position);
    // Game, display, sound, pad, memory-card and save commands.
    int32_t ProcessGameCommand(int32_t code, const char* text, int32_t* position);

    // What a command on a named object logs when it fails.
    struct CTargetMessages
    {
        const char* m_Keyword;   // null: the command's own keyword
        const char* m_Where;     // "page" or "container"; null logs nothing without a parent
        bool m_NotFound;         // log a missing target
        int32_t m_NotFoundLevel; // trace level of that line
    };
    // The child NAME or NAME[N] of this object's parent container, or null
    // with the failure logged as the messages say.
    CMenuObject* FindNamedTarget(int32_t code, const char* name, CTargetMessages messages);

private:
    CMenuVariable* FindOwnVariable(const char* name);

    CMenuContainer* m_Parent = nullptr;
    uint32_t m_Kind = MENU_KIND_NONE;
    CMenuObject* m_Owner = nullptr;
    CMenuList<CMenuVariable> m_Variables;
    // For each name in m_Variables, the variable a walk of the list finds
    // first: a block that declares a variable each time it runs makes the
    // list long, and look-ups must not walk it.
    struct CNameHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    std::unordered_map<std::string, CMenuVariable*, CNameHash, std::equal_to<>> m_VariableIndex;
    CMenuComponent* m_Component = nullptr;
    MenuText m_Text;
    MenuText m_ImageName;
    uint16_t m_Flags = MENU_FLAG_ENABLED | MENU_FLAG_VISIBLE;
    std::unique_ptr<CMenuScriptBlock> m_Blocks[static_cast<int>(MenuEvent::Count)];
    CMenuScriptBlock* m_RecordingBlock = nullptr;
    CMenuLocalEffect* m_RecordingLocalEffect = nullptr;
    std::unique_ptr<CMenuEffect> m_EffectOn;
    std::unique_ptr<CMenuEffect> m_EffectOff;
    CMenuList<CMenuImage> m_Images;
    CMenuImage* m_Image = nullptr;
};
