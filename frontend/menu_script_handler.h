// The front end's interpreter and top-level menu object (the one instance is
// gc_Frontend). It reads the menu script files from the main archive into
// pages, dialogs, objects, components, string defines and global variables,
// and it is the store of the named script variables through which the menus
// and the game share the match set-up and the options.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/kit/rw_math.h"

#include "frontend/menu_backdrop.h"
#include "frontend/menu_component.h"
#include "frontend/menu_dialog.h"
#include "frontend/menu_object.h"
#include "frontend/menu_page.h"
#include "frontend/menu_spline.h"

class CMenuModel;
struct RpLight;
struct RpWorld;
struct RwCamera;
struct RwTexDictionary;

inline constexpr size_t MENU_KEYWORD_SIZE = 32;          // a command word, terminator included
inline constexpr size_t MENU_DEFINE_VALUE_SIZE = 512;    // an SDEFINE value
inline constexpr size_t MENU_VARIABLE_STRING_SIZE = 512; // GetVariableString's result
inline constexpr int32_t MENU_TEX_SLOTS = 8;
// Script files loading script files nest at most this deep, and one load
// reads at most this many files in all.
inline constexpr int32_t MENU_MAX_SCRIPT_DEPTH = 16;
inline constexpr int32_t MENU_MAX_SCRIPT_LOADS = 256;
// Page changes a page's own events may start inside one another (a page
// whose entry opens itself again is stopped there).
inline constexpr int32_t MENU_MAX_PAGE_CHANGE_DEPTH = 16;
// Larger script files are refused.
inline constexpr uint32_t MENU_MAX_SCRIPT_SIZE = 16u << 20;

// Reads the next command word of a script: skips to the next ASCII letter
// (passing over "//" line comments and "/* */" block comments; an unclosed
// "/*" is read as text from after its "*"), then takes letters and digits,
// upper-cased and cut to size - 1. False at the end of the text.
bool ReadScriptWord(const char* text, int32_t* position, char* word, size_t size);

class CMenuScriptHandler : public CMenuObject
{
public:
    CMenuScriptHandler();
    ~CMenuScriptHandler() override;

    // Frees everything the scripts made: pages, dialogs, string defines,
    // components, the global variables and the handler's own blocks.
    void Free() override;
    // Frees the pages, dialogs, components and splines with the models and
    // figures they made (which go back to the model registry and the move
    // set) and keeps the dictionaries, variables and defines.
    void FreePages();
    // The section being defined gets the command first; then the handler's
    // own commands; then its object interpreter, which makes variables and
    // images declared outside every section global.
    int32_t ProcessCommand(int32_t code, const char* text, int32_t* position) override;

    // Read "<scripts folder>\<name>.scr" from the main archive and run it
    // (the application's scripts folder: "SCRIPTS" unless the command line
    // names another); false (logged) when it cannot be opened. The reading
    // state of a script that runs the command is kept, and its reading goes
    // on after the load. LoadScript also ends the section being defined.
    bool LoadScript(const char* name);
    bool LoadObjects(const char* name);
    bool LoadDefines(const char* name);
    // Runs script text as LoadScript runs a file's text.
    void RunScript(const char* text);
    // Reads one command from the text being read and runs it; false at the
    // end of the text or at STOP.
    bool TokenizeLine();
    // The index of the first occurrence of the pattern in the text being read
    // at or after the reading position, or -1.
    int32_t FindText(const char* pattern) const;

    // The page machine. GotoMenu (always true): with reset the current and
    // the leaving page are forgotten; the named page (full name, without
    // regard to case) is entered after the current one exits and starts
    // leaving; a name no page bears ends the front end with code -1 and no
    // page current. A page that is current already stays so (logged).
    bool GotoMenu(const char* name, int32_t parameter, bool reset);
    void GotoMenuByName(const char* name);
    // The current page's ONMENUEXIT.
    void ExitMenu();
    // Forgets the current and the leaving page (no exit, no transition).
    void ClearCurrentMenu();
    // Opens the named dialog over the current page; false when the name is
    // empty, no dialog bears it or no page is current.
    bool ShowDialog(const char* name, int32_t x, int32_t y);
    // Stores the code and closes the current page's open dialog; true.
    bool EndDialog(int32_t code);
    // Ends the front end: the next Update lets the current page leave
    // (unless the code is -1), after which IsMenuFinished(false) is true.
    void EndMenu(int32_t code);
    bool IsMenuActive() const { return m_CurrentPage || m_LeavingPage; }
    bool IsMenuFinished(bool raw) const;
    const char* GetCurrentMenuName() const;
    CMenuPage* GetCurrentPage() const { return m_CurrentPage; }
    CMenuPage* GetLeavingPage() const { return m_LeavingPage; }
    int32_t GetExitCode() const { return m_ExitCode; }
    int32_t GetDialogReturnCode() const { return m_DialogReturnCode; }
    // The pad of the event being dispatched and of the last one; pad input
    // sets both to 0 (every menu event comes from pad 0 on this platform).
    // Tests set the event pad to dispatch events as another pad would.
    int32_t GetEventPad() const { return m_EventPad; }
    void SetEventPad(int32_t pad) { m_EventPad = pad; }
    int32_t GetLastEventPad() const { return m_LastEventPad; }
    // One frame (dt is not used: pages step by 1/60 s); true when no page
    // is current or leaving.
    bool Update(float dt) override;
    // The current and the leaving page through the 2D overlay, then the
    // backdrop world.
    void Render() override;
    // The fresh front-end presses as events of the current object; false.
    bool ProcessPadInput(int32_t pad);
    // Pad bits (0x1 left, 0x2 right, 0x4 up, 0x8 down, 0x10 and 0x80 select,
    // 0x20 back, 0x100 help) as events of the current page's current object
    // (its open dialog's while one is open), in the order up or down, select
    // or back or help, left or right. Nothing while pads are disabled, a
    // page leaves, or the global GETKEY is a non-zero number.
    void ProcessPadBits(uint32_t bits);

    // Keeps the camera (null keeps the one before); the first call builds the
    // backdrop world with an ambient and a directional light. Always true.
    bool Initialize(RwCamera* camera);
    // Replaces the backdrop world by the world read from the file (the lights
    // and the camera move over to it). When the file holds no readable world
    // the front end has no backdrop world.
    void LoadWorld(const char* fileName);

    // Texture dictionary slots 0..7; other numbers do nothing and read null.
    // Slot 0 is "frontend/frontend.txd", slot 2 "frontend/title.txd".
    // Every slot owns its dictionary: replacing, destroying the slot and
    // `Free` destroy it. Stores a dictionary made elsewhere (the slot takes it).
    void SetTexDictionary(int32_t slot, RwTexDictionary* dictionary);
    // From the slot's file (made current when read), or a new empty one
    // (made current).
    void LoadTexDictionary(int32_t slot, bool fromFile);
    // The slot becomes current, and its dictionary the engine's current one;
    // with list its textures are listed to the log.
    void UseTexDictionary(int32_t slot, bool list);
    void DestroyTexDictionary(int32_t slot);
    // Empties the slot without destroying its dictionary, which goes back to
    // whoever made it.
    void ReleaseTexDictionary(int32_t slot);
    RwTexDictionary* GetTexDictionary(int32_t slot) const;
    // The current slot's dictionary, else the engine's current one.
    RwTexDictionary* GetCurrentTexDictionary() const;
    int32_t GetCurrentTexSlot() const { return m_CurrentTexSlot; }

    // The backdrop lights (colours 0..1, angles in degrees); each does
    // nothing for a light or world that does not exist.
    void SetAmbientColor(float r, float g, float b, float a);
    void SetDirectionalColor(float r, float g, float b, float a);
    // Turns the directional light about x, then about y; the third is unused.
    void SetLightAngles(float xAngle, float yAngle, float unused);
    void AddLights();
    void RemoveLights();
    // Takes the directional light (when there is one) out of the world and
    // puts the given light in (a 3D model lit by its own light).
    void ReplaceDirectionalLight(RpLight* light);
    // Takes the given light (when given) out of the world and puts the
    // directional light back.
    void RestoreDirectionalLight(RpLight* light);
    // The front end's camera (slot 1) at the world origin + (0, 0, 10)
    // looking at the origin, field of view 0.8, clip planes 0.25 and 200.
    void ResetWorldCamera();
    RpWorld* GetWorld() const { return m_World; }
    RpLight* GetAmbientLight() const { return m_AmbientLight; }
    RpLight* GetDirectionalLight() const { return m_DirectionalLight; }

    // Acquire and release the resources of every page and dialog.
    void ReloadResources(bool skipObjects);
    void TrashResources(bool clearPage);
    void OnGameStart() {}
    // Only logs: dictionaries are never written.
    void WriteTexDictionary(int32_t slot);

    CMenuComponent* FindComponent(const char* name) const;
    // The menu splines by name (full length, case-blind); null when none.
    CMenuSpline* FindSpline(const char* name) const;
    // Unlinks and deletes the named spline; the models that follow it let
    // it go first. Nothing for a name no spline bears.
    void DeleteSpline(const char* name);
    // Full-length, case-blind; an empty name matches nothing.
    CMenuPage* FindPage(const char* name) const;
    CMenuDialog* FindDialog(const char* name) const;
    CMenuContainer* GetSection() const { return m_Section; }

    int32_t GetStartParameter() const { return m_StartParameter; }
    bool ArePadsEnabled() const { return m_PadsEnabled; }
    bool IsBackdropEnabled() const { return m_BackdropEnabled; }
    // What ENABLEBACKDROP and DISABLEBACKDROP switch.
    void SetBackdropEnabled(bool on) { m_BackdropEnabled = on; }
    bool IsBackdropAnimated() const { return m_Backdrop->IsAnimated(); }
    // Drawn behind every page while the backdrop is enabled.
    CMenuBackdrop& GetBackdrop() { return *m_Backdrop; }

    // The variable store, over the global variables (NAME or NAME[INDEX]).
    // Writes to an undeclared name are dropped with "VARIABLE %s NOT FOUND\n"
    // on the debugger output, and writes to a variable of another type change
    // nothing. A missing integer or real reads as 0.
    void SetVariableInt(const char* name, int32_t value);
    void SetVariable(const char* name, int32_t value) { SetVariableInt(name, value); }
    void SetVariableString(const char* name, const char* text);
    int32_t GetVariableInt(const char* name);
    float GetVariableReal(const char* name);
    // A STRING variable's text in one buffer that the next call overwrites
    // (cut to 511 characters); "" when the variable is missing, not a STRING
    // or without text.
    const char* GetVariableString(const char* name);
    void ReadVariableInt(const char* name, int32_t* out);
    void ReadVariableReal(const char* name, float* out);
    // Copies a STRING variable's text into the buffer (cut to size - 1);
    // otherwise the buffer is left as it was.
    void ReadVariableString(const char* name, char* buffer, size_t size);

    // The string defines (SDEFINE); see FindStringDefine and its siblings.
    // FindStringDefine gives null for a null name.
    CMenuStringDefine* FindStringDefineNode(const char* name) const;
    CMenuStringDefine* FindStringDefine(const char* name);
    const char* GetStringDefine(const char* name) const;
    CMenuStringDefine* AddStringDefine(const char* name);

    float m_SwitchValue = 0.0f;  // set by every SWITCH that runs, compared by CASE
    CMenuRunBudget m_RunBudget;  // of the event block running now
    int32_t m_DeclaredCells = 0; // cells of every variable declared so far
    // Set while a player holds the trophy (a cut-scene handed it over, or the
    // tour's winner display shows): menu player models made while it is set
    // hold the trophy instead of a racket.
    bool m_TrophyFlag = false;

private:
    enum class ScriptKind
    {
        Script,
        Objects,
        Defines,
    };
    bool LoadFile(const char* name, ScriptKind kind);
    // Runs a text (terminated at `length`), keeping the reading state of the
    // text being read.
    void RunText(MenuText text, int32_t length, bool endsSection);
    int32_t ProcessOwnCommand(int32_t code, const char* text, int32_t* position);
    void DestroyBackdropWorld();
    // Takes the lights and the camera out of the backdrop world and destroys
    // it (the lights and the camera stay); no world does nothing.
    void DestroyWorld();
    // The current page's 3D model of that name, else null.
    CMenuModel* FindPageModel(const char* name) const;
    // Menu images are looked up in the archive's "FRONTEND" folder.
    static void SetFrontendImagePath();

    // Runs one pad event on the object and logs it.
    void PadEvent(CMenuObject* object, void (CMenuObject::*event)(), const char* what);

    int32_t m_StartParameter = 0;
    int32_t m_PageChangeDepth = 0;      // GotoMenu calls running inside one another
    CMenuPage* m_CurrentPage = nullptr; // not owned
    CMenuPage* m_LeavingPage = nullptr; // not owned
    bool m_Ended = false;
    int32_t m_ExitCode = 0;
    bool m_VisibleDone = false;
    int32_t m_DialogReturnCode = 0;
    int32_t m_EventPad = 0;
    int32_t m_LastEventPad = 0;
    MenuText m_Text;
    int32_t m_TextLength = 0;
    int32_t m_Position = 0;
    int32_t m_ScriptDepth = 0;
    int32_t m_ScriptLoads = 0; // files read since the outermost load began
    CMenuContainer* m_Section = nullptr;
    CMenuList<CMenuComponent> m_Components;
    CMenuList<CMenuSpline> m_Splines;
    bool m_PadsEnabled = true;
    CMenuList<CMenuPage> m_Pages;
    CMenuList<CMenuDialog> m_Dialogs;
    bool m_BackdropEnabled = true;
    std::unique_ptr<CMenuBackdrop> m_Backdrop;
    int32_t m_CurrentTexSlot = 0;
    RwTexDictionary* m_TexDictionaries[MENU_TEX_SLOTS] = {};
    bool m_BackdropWorldMade = false;
    RwBBox m_WorldBox = {};
    RwCamera* m_Camera = nullptr;
    RpWorld* m_World = nullptr;
    RpLight* m_AmbientLight = nullptr;
    RpLight* m_DirectionalLight = nullptr;
    RwV3d m_WorldOrigin = {};
    float m_LightAngleX = 150.0f; // degrees
    float m_LightAngleY = 30.0f;
    CMenuList<CMenuStringDefine> m_StringDefines;
    std::unique_ptr<CMenuStringDefine> m_MissingDefine;
    char m_VariableString[MENU_VARIABLE_STRING_SIZE] = {};
};

extern CMenuScriptHandler gc_Frontend;
