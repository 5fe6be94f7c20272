/*
 * Runs menu scripts: text from a pak file or a string is read word by word, and each command word
 * is offered to the open section, then to the handler's own commands, then to the base class. The
 * loaders meet in LoadFile, which hands the text to RunText; that loops over TokenizeLine, which
 * calls ProcessCommand. Text, length, position, depth and open section are shared state, so a
 * command that loads another file depends on RunText saving and restoring the reading state around
 * it. Pages, dialogs, components, splines and string defines are kept in lists and found by name
 * without regard to case.
 */
#include "frontend/menu_script_handler.h"

#include <cstring>
#include <new>

#include "platform/rt/rt.h"

#include "core/pak_file.h"
#include "app/tennis_app.h"
#include "core/trace.h"
#include "frontend/menu_backdrop.h"
#include "frontend/menu_keywords.h"
#include "frontend/menu_model.h"
#include "frontend/menu_services.h"
#include "frontend/menu_spline.h"
#include "frontend/menu_trace.h"

namespace
{

// Plain ASCII ranges, so an underscore is not a letter and splits a word: A_B is read as A and
// then B.
bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Full-length, case-blind name match; an empty or missing name matches nothing.
bool SameName(const char* a, const char* b)
{
    return a && b && a[0] != '\0' && rt::StrICmp(a, b) == 0;
}

// Returns the first match in list order, so a later node with the same name stays hidden behind
// it.
template <typename T> T* FindNamed(const CMenuList<T>& list, const char* name)
{
    for (T* node : list)
    {
        if (SameName(node->GetName(), name))
        {
            return node;
        }
    }
    return nullptr;
}

} // namespace

// Skips everything up to the next letter, digits and punctuation included, then takes letters and
// digits in upper case. From "12 // x", a line end and "Menu3=5" it gives MENU3 and leaves the
// position on the "=". At the end of the text it returns false with the position on the
// terminator. The text must be null-terminated, because no length is passed.
bool ReadScriptWord(const char* text, int32_t* position, char* word, size_t size)
{
    int32_t p = *position;
    while (text[p] != '\0' && !IsLetter(text[p]))
    {
        // Looking one character ahead stays inside the text: the current character is not the
        // terminator, so the next one is at worst the terminator itself.
        if (text[p] == '/' && text[p + 1] == '/')
        {
            const char* lineEnd = std::strchr(text + p, '\n');
            p = lineEnd ? static_cast<int32_t>(lineEnd - text)
                        : p + static_cast<int32_t>(std::strlen(text + p));
            continue;
        }
        if (text[p] == '/' && text[p + 1] == '*')
        {
            const char* close = std::strstr(text + p + 2, "*/");
            // Unclosed: the reading goes on after the "*", through the comment.
            p = close ? static_cast<int32_t>(close - text) + 2 : p + 2;
            continue;
        }
        ++p;
    }
    size_t length = 0;
    while (IsLetter(text[p]) || IsDigit(text[p]))
    {
        // A word too long for the buffer is cut to size - 1 characters but still passed over
        // whole; otherwise its tail would be read as the next command.
        if (length + 1 < size)
        {
            word[length++] = rt::ToUpper(text[p]);
        }
        ++p;
    }
    // With a size of 0 nothing may be written, not even the terminator; the length is then 0 and
    // the call returns false although a word was passed.
    if (size > 0)
    {
        word[length] = '\0';
    }
    *position = p;
    return length > 0;
}

// The backdrop is created here because the backdrop commands call it without testing for null.
CMenuScriptHandler::CMenuScriptHandler()
    : CMenuObject(MenuNodeType::Handler), m_Backdrop(std::make_unique<CMenuBackdrop>())
{
}

CMenuScriptHandler::~CMenuScriptHandler()
{
    Trace(0, TRACE_FRONTEND, "CMenuScriptHandler destructor!\n");
}

// The order matters: resources are released while the pages and dialogs still exist, the plain
// pointers into the lists are dropped before the nodes go, and the splines go last because models
// on the pages point at them.
void CMenuScriptHandler::FreePages()
{
    TrashResources(true);
    m_Section = nullptr;
    m_CurrentPage = nullptr;
    m_LeavingPage = nullptr;
    m_Pages.Clear();
    m_Dialogs.Clear();
    m_Components.Clear();
    m_Splines.Clear();
}

void CMenuScriptHandler::Free()
{
    FreePages();
    m_Text.reset();
    m_TextLength = 0;
    m_Position = 0;
    m_Ended = false;
    m_ExitCode = 0;
    m_VisibleDone = false;
    m_DialogReturnCode = 0;
    m_StringDefines.Clear();
    // A TEXT read at the top level may name one of the variables going now.
    m_TextVariable = nullptr;
    FreeVariables();
    FreeBlocks();
    FreeImages();
    m_DeclaredCells = 0;
    // The slots own their dictionaries: all of them go, not only slot 0.
    for (int32_t slot = 0; slot < MENU_TEX_SLOTS; ++slot)
    {
        DestroyTexDictionary(slot);
    }
    DestroyBackdropWorld();
}

// Script files differ from the other two kinds in two ways: they set the image path first, and
// they start and finish with no section open.
bool CMenuScriptHandler::LoadScript(const char* name)
{
    return LoadFile(name, ScriptKind::Script);
}

// The section open at the time stays open, so words in the loaded file are offered to it first,
// and a section opened in that file is still open afterwards.
bool CMenuScriptHandler::LoadObjects(const char* name)
{
    return LoadFile(name, ScriptKind::Objects);
}

bool CMenuScriptHandler::LoadDefines(const char* name)
{
    return LoadFile(name, ScriptKind::Defines);
}

// Returns true once the text has been run, even if it held unknown commands or was read short.
// False means that a limit was hit, the file could not be opened or was too large, or memory ran
// out.
bool CMenuScriptHandler::LoadFile(const char* name, ScriptKind kind)
{
    if (!name)
    {
        name = "";
    }
    if (kind == ScriptKind::Script)
    {
        SetFrontendImagePath();
    }
    // Depth 0 means no text is being run, so this is an outermost load and the count starts again;
    // loads nested in it share that count.
    if (m_ScriptDepth == 0)
    {
        m_ScriptLoads = 0;
    }
    // Both limits are needed. Depth stops a file that loads itself, but a file that loads itself
    // twice would double the work at each level, which only the total count bounds.
    if (m_ScriptDepth >= MENU_MAX_SCRIPT_DEPTH || m_ScriptLoads >= MENU_MAX_SCRIPT_LOADS)
    {
        Trace(0, TRACE_FRONTEND,
              "Script %s not loaded: script files nest deeper than %d or number more than %d\n", name,
              MENU_MAX_SCRIPT_DEPTH, MENU_MAX_SCRIPT_LOADS);
        return false;
    }
    // Counted before the file is opened, so failed opens use up the allowance too.
    ++m_ScriptLoads;
    char path[260];
    const CTennisApp* app = GetTennisApp();
    // A name of MAIN with the fallback folder gives SCRIPTS\MAIN.scr.
    rt::FormatBounded(path, sizeof(path), "%s%s%s.scr", app ? app->m_ScriptsFolder : "SCRIPTS", "\\", name);
    const int32_t handle = gc_PakFile.OpenFile(path, "rb");
    if (handle == 0)
    {
        switch (kind)
        {
        case ScriptKind::Script:
            Trace(0, TRACE_FRONTEND, "Failed to open text script %s. Error = %d\n", name, handle);
            break;
        case ScriptKind::Objects:
            Trace(0, TRACE_FRONTEND, "Failed to open component file %s. Error = %d\n", name, handle);
            break;
        case ScriptKind::Defines:
            Trace(0, TRACE_FRONTEND, "Failed to open string define file %s. Error = %d\n", name, handle);
            break;
        }
        return false;
    }
    // The size is checked before memory is taken for it, and each early return from here on has to
    // close the handle first.
    const uint32_t size = gc_PakFile.GetSize(handle);
    if (size > MENU_MAX_SCRIPT_SIZE)
    {
        gc_PakFile.CloseFile(handle);
        Trace(0, TRACE_FRONTEND, "Script %s of %u bytes is too large\n", name, size);
        return false;
    }
    // One byte more than the file, for the terminator that the string searches rely on. The
    // nothrow form reports failure as null, so the handle can be closed before returning.
    MenuText buffer(new (std::nothrow) char[size + 1]());
    if (!buffer)
    {
        gc_PakFile.CloseFile(handle);
        Trace(0, TRACE_FRONTEND, "Out of memory reading script %s\n", name);
        return false;
    }
    // An empty file skips the read and runs as an empty text, which counts as a successful load.
    const uint32_t read = size > 0 ? gc_PakFile.Read(buffer.get(), size, handle) : 0;
    gc_PakFile.CloseFile(handle);
    // A short read is logged but not fatal: the terminator goes after the bytes that arrived and
    // those are run.
    if (read != size)
    {
        Trace(0, TRACE_FRONTEND, "Script %s: read %u of %u bytes\n", name, read, size);
    }
    buffer[read] = '\0';
    const int32_t used = static_cast<int32_t>(read);
    try
    {
        RunText(std::move(buffer), used, kind == ScriptKind::Script);
    }
    catch (const std::bad_alloc&)
    {
        // A script that runs out of memory fails as a whole, however deep
        // the file that ran out: the outermost load reports it.
        if (m_ScriptDepth > 0)
        {
            // RunText has already taken its own level off the depth, so a value above 0 here means
            // that another text is still running further out.
            throw;
        }
        Trace(0, TRACE_FRONTEND, "Out of memory reading script %s\n", name);
        return false;
    }
    return true;
}

// Runs the text under the rules of a script file, closing any open section before and after. It
// works on a copy, so the commands do not depend on the caller's buffer, and null runs as an empty
// text. Nothing is caught here: an exception from a command reaches the caller once RunText has
// restored the state.
void CMenuScriptHandler::RunScript(const char* text)
{
    MenuText copy = CopyMenuText(text ? text : "");
    const int32_t length = static_cast<int32_t>(std::strlen(copy.get()));
    RunText(std::move(copy), length, true);
}

// Takes ownership of the text and makes it the current one until it ends. Because the outer text's
// state is kept in locals, calls can nest: when an inner file ends, reading resumes in the outer
// file where its command left off.
void CMenuScriptHandler::RunText(MenuText text, int32_t length, bool endsSection)
{
    // Moving the buffer leaves its characters at the same address, so the raw text pointer held by
    // an outer TokenizeLine stays valid during a nested load.
    MenuText savedText = std::move(m_Text);
    const int32_t savedLength = m_TextLength;
    const int32_t savedPosition = m_Position;
    if (endsSection)
    {
        m_Section = nullptr;
    }
    m_Text = std::move(text);
    m_TextLength = length;
    m_Position = 0;
    // Shared by the normal and the exception path; without it a failed inner load would leave the
    // depth too high and the outer file's text lost.
    const auto restore = [&]
    {
        --m_ScriptDepth;
        m_Text = std::move(savedText);
        m_TextLength = savedLength;
        m_Position = savedPosition;
        // A section opened by this script must not receive the words that follow in the text that
        // loaded it.
        if (endsSection)
        {
            m_Section = nullptr;
        }
    };
    ++m_ScriptDepth;
    try
    {
        // A false result ends this text only; the text that loaded it carries on.
        while (m_Position < m_TextLength && TokenizeLine())
        {
        }
    }
    catch (...)
    {
        restore();
        throw;
    }
    restore();
}

// Runs one command, not one line: a command may read arguments across several lines, and several
// commands may share a line. Returns false at the end of the text or at the stop word.
bool CMenuScriptHandler::TokenizeLine()
{
    if (!m_Text || m_Position >= m_TextLength)
    {
        return false;
    }
    char word[MENU_KEYWORD_SIZE];
    int32_t position = m_Position;
    const bool found = ReadScriptWord(m_Text.get(), &position, word, sizeof(word));
    // Stored before the command runs, so a FindText call made during the command searches from
    // just after the command word.
    m_Position = position;
    if (!found)
    {
        return false;
    }
    const int32_t code = FindMenuKeyword(word);
    if (code == CMD_STOP)
    {
        return false;
    }
    // The rest of the line is dropped because the unknown command's arguments would otherwise be
    // read as commands: in "FOO MENU X" the MENU must not open a page.
    if (code == -1)
    {
        Trace(0, TRACE_FRONTEND, "*** COMMAND %s UNKNOWN ***\n", word);
        const char* lineEnd = std::strchr(m_Text.get() + m_Position, '\n');
        m_Position = lineEnd ? static_cast<int32_t>(lineEnd - m_Text.get()) : m_TextLength;
        return true;
    }
    // The command may load another file, which saves and restores the
    // reading state around it; the text stays alive while it runs.
    const char* text = m_Text.get();
    // The result is ignored, so an END with no section open does not stop the reading. The command
    // moves the local position past its arguments, and that value replaces m_Position afterwards.
    ProcessCommand(code, text, &position);
    m_Position = position;
    return true;
}

// Searches from the reading position on, with case respected and comments included, but returns an
// offset from the start of the text: with the position at 10 and a match 15 characters further on,
// the result is 25.
int32_t CMenuScriptHandler::FindText(const char* pattern) const
{
    if (!m_Text || !pattern || m_Position >= m_TextLength)
    {
        return -1;
    }
    const char* found = std::strstr(m_Text.get() + m_Position, pattern);
    return found ? static_cast<int32_t>(found - m_Text.get()) : -1;
}

// Returns 1 when someone handled the command, 0 when nobody knew it, and -1 only for an END that
// no open section took.
int32_t CMenuScriptHandler::ProcessCommand(int32_t code, const char* text, int32_t* position)
{
    if (m_Section)
    {
        const int32_t result = m_Section->ProcessCommand(code, text, position);
        // The section has met its end. Only the pointer is dropped; the page or dialog stays in
        // its list.
        if (result == -1)
        {
            m_Section = nullptr;
            return 1;
        }
        if (result != 0)
        {
            return 1;
        }
    }
    const int32_t own = ProcessOwnCommand(code, text, position);
    if (own != 0)
    {
        return own;
    }
    // The base class comes last, so the handler's own meaning of a command wins; any base result
    // other than 1 is reported as unknown.
    return CMenuObject::ProcessCommand(code, text, position) == 1 ? 1 : 0;
}

// Returns 1 for a command carried out, -1 for END and 0 for a code it does not handle. Arguments
// must be read in script order, since each read moves the position on.
int32_t CMenuScriptHandler::ProcessOwnCommand(int32_t code, const char* text, int32_t* position)
{
    char name[MENU_WORD_SIZE];
    switch (code)
    {
    case CMD_SDEFINE:
    {
        char value[MENU_DEFINE_VALUE_SIZE];
        ReadWord(text, position, name, sizeof(name));
        ReadWord(text, position, value, sizeof(value));
        auto define = std::make_unique<CMenuStringDefine>();
        define->SetName(name);
        define->SetValue(value);
        m_StringDefines.Register(std::move(define));
        return 1;
    }
    case CMD_COMPONENT:
    {
        ReadWord(text, position, name, sizeof(name));
        auto component = std::make_unique<CMenuComponent>();
        component->SetName(name);
        // The component reads its body within this one command, whereas MENU and DIALOG only open
        // a section and let the following words reach it through ProcessCommand.
        m_Components.Register(std::move(component))->Parse(text, position);
        return 1;
    }
    case CMD_MENU:
    case CMD_DIALOG:
    {
        ReadWord(text, position, name, sizeof(name));
        CMenuContainer* section = nullptr;
        if (code == CMD_MENU)
        {
            section = m_Pages.Register(std::make_unique<CMenuPage>());
        }
        else
        {
            section = m_Dialogs.Register(std::make_unique<CMenuDialog>());
        }
        // This code is reached with a section already open only if that section declined the word;
        // the new section then takes its place without an END.
        section->SetName(name);
        // A section is made its own parent, so code that climbs the parents has to stop at a node
        // that is its own parent instead of waiting for null.
        section->SetParent(section);
        section->SetOwner(this);
        m_Section = section;
        return 1;
    }
    case CMD_END:
        return -1;
    case CMD_LOADSCRIPT:
    case CMD_LOADOBJECTS:
    case CMD_LOADDEFINES:
        ReadWord(text, position, name, sizeof(name));
        if (code == CMD_LOADSCRIPT)
        {
            // Logged before the load because RunText clears m_Section, after which the rest of the
            // outer text no longer reaches that section.
            if (m_Section)
            {
                Trace(0, TRACE_FRONTEND, "LOADSCRIPT %s ends the section %s\n", name,
                      m_Section->GetName() ? m_Section->GetName() : "");
            }
            LoadScript(name);
        }
        else if (code == CMD_LOADOBJECTS)
        {
            LoadObjects(name);
        }
        else
        {
            LoadDefines(name);
        }
        return 1;
    case CMD_INITIALIZEGAME:
        GetMenuServices().InitializeGame(rt::TruncateToInt(ReadNumber(text, position)));
        return 1;
    // Either word turns on both the backdrop and its animation, while each of the two disabling
    // words undoes just its own half.
    case CMD_ENABLEBACKDROP:
    case CMD_ENABLEBACKDROPANIM:
        m_Backdrop->EnableAnimation();
        m_BackdropEnabled = true;
        return 1;
    case CMD_DISABLEBACKDROP:
        m_BackdropEnabled = false;
        return 1;
    case CMD_DISABLEBACKDROPANIM:
        m_Backdrop->DisableAnimation();
        return 1;
    case CMD_ENABLEMENUPAD:
        m_PadsEnabled = true;
        Trace(0, TRACE_FRONTEND, "\n\n\nEnabling Pads!\n");
        return 1;
    case CMD_DISABLEMENUPAD:
        m_PadsEnabled = false;
        Trace(0, TRACE_FRONTEND, "\n\n\nDisabling Pads!\n");
        return 1;
    case CMD_SETMENUPREVIOUS:
    case CMD_SETMENUNEXT:
    {
        char other[MENU_WORD_SIZE];
        ReadWord(text, position, name, sizeof(name));
        ReadWord(text, position, other, sizeof(other));
        // The page being changed must already be registered, or the command does nothing. The
        // neighbour is given by name without a check, so it may be declared later.
        if (CMenuPage* page = FindPage(name))
        {
            if (code == CMD_SETMENUPREVIOUS)
            {
                page->SetPreviousName(other);
            }
            else
            {
                page->SetNextName(other);
            }
        }
        return 1;
    }
    case CMD_LOADWORLD:
        ReadWord(text, position, name, sizeof(name));
        Trace(0, TRACE_FRONTEND, "LOADWORLD %s\n", name);
        LoadWorld(name);
        return 1;
    case CMD_RESETWORLDCAMERA:
        ResetWorldCamera();
        return 1;
    case CMD_SETWORLDCAMERA:
    {
        // The numbers are read in the current page's scope when one is up.
        CMenuObject* scope = m_CurrentPage ? static_cast<CMenuObject*>(m_CurrentPage) : this;
        float values[6];
        for (float& value : values)
        {
            value = scope->ReadNumber(text, position);
        }
        // The first three numbers place the eye and the last three the target, both relative to
        // the world origin. With the origin at (10, 0, 5), the numbers 1 2 3 0 0 0 give an eye at
        // (11, 2, 8) looking at (10, 0, 5).
        const RwV3d eye = {m_WorldOrigin.x + values[0], m_WorldOrigin.y + values[1],
                           m_WorldOrigin.z + values[2]};
        const RwV3d target = {m_WorldOrigin.x + values[3], m_WorldOrigin.y + values[4],
                              m_WorldOrigin.z + values[5]};
        GetMenuServices().LookAt(eye, target);
        return 1;
    }
    case CMD_SETNEARFARCLIP:
    {
        CMenuObject* scope = m_CurrentPage ? static_cast<CMenuObject*>(m_CurrentPage) : this;
        const float nearClip = scope->ReadNumber(text, position);
        const float farClip = scope->ReadNumber(text, position);
        // Both numbers have been read by now even without a camera; if left unread, an argument
        // that begins with a letter would be taken for the next command.
        if (m_Camera)
        {
            RwCameraSetNearClipPlane(m_Camera, nearClip);
            RwCameraSetFarClipPlane(m_Camera, farClip);
        }
        return 1;
    }
    case CMD_SETWORLDCAMERAFOV:
    {
        CMenuObject* scope = m_CurrentPage ? static_cast<CMenuObject*>(m_CurrentPage) : this;
        GetMenuServices().SetFOV(scope->ReadNumber(text, position));
        return 1;
    }
    case CMD_SPLINELOAD:
        ReadWord(text, position, name, sizeof(name));
        m_Splines.Register(std::make_unique<CMenuSpline>(name));
        return 1;
    case CMD_SPLINEDELETE:
        ReadWord(text, position, name, sizeof(name));
        DeleteSpline(name);
        return 1;
    // Works only on a model of the current page and otherwise does nothing, though the arguments
    // are still consumed. The two numbers are read in the handler's scope, not the page's as for
    // the camera commands.
    case CMD_SPLINESTART:
    {
        ReadWord(text, position, name, sizeof(name));
        const float seconds = ReadNumber(text, position);
        const float delay = ReadNumber(text, position);
        if (CMenuModel* model = FindPageModel(name))
        {
            model->FollowSpline(seconds, delay);
        }
        return 1;
    }
    case CMD_SPLINESTOP:
        ReadWord(text, position, name, sizeof(name));
        if (CMenuModel* model = FindPageModel(name))
        {
            model->StopSpline();
        }
        return 1;
    // The spline's name comes first, then the model's. The model gets a plain pointer to a spline
    // the list owns, which is why DeleteSpline has to detach it.
    case CMD_SPLINEATTACH:
    {
        char other[MENU_WORD_SIZE];
        ReadWord(text, position, name, sizeof(name));
        ReadWord(text, position, other, sizeof(other));
        CMenuSpline* spline = FindSpline(name);
        CMenuModel* model = FindPageModel(other);
        if (spline && model)
        {
            model->SetSpline(spline);
        }
        return 1;
    }
    case CMD_UPDATESCORES:
        return 1;
    // Zero lets ProcessCommand go on to the base class.
    default:
        return 0;
    }
}

// Frees what the pages and dialogs have loaded but keeps the nodes in their lists; FreePages
// deletes them afterwards. The argument has no effect.
void CMenuScriptHandler::TrashResources(bool /*clearPage*/)
{
    WriteTexDictionary(0);
    for (CMenuPage* page : m_Pages)
    {
        page->FreeResources();
    }
    for (CMenuDialog* dialog : m_Dialogs)
    {
        dialog->FreeResources();
    }
    DebugPrintf("TRASHED RESOURCES\n");
}

// Does nothing but log the request, and a slot out of range is passed over silently.
void CMenuScriptHandler::WriteTexDictionary(int32_t slot)
{
    if (slot >= 0 && slot < MENU_TEX_SLOTS)
    {
        // Asked at every page change: detail, not for the default log.
        Trace(5, TRACE_FRONTEND, "Write Texture Dictionary %d requested. QUAD DENIED.\n", slot);
    }
}

CMenuSpline* CMenuScriptHandler::FindSpline(const char* name) const
{
    return FindNamed(m_Splines, name);
}

// Removing the spline while a model still points at it would leave that pointer dangling, so the
// models are detached first. An unknown name is ignored.
void CMenuScriptHandler::DeleteSpline(const char* name)
{
    CMenuSpline* spline = FindSpline(name);
    if (!spline)
    {
        return;
    }
    // The models that follow it let it go first.
    auto release = [spline](CMenuContainer* container)
    {
        // Looks at the direct children of the container only.
        for (CMenuObject* child = container->GetFirstChild(); child;
             child = CMenuList<CMenuObject>::Next(child))
        {
            // The type test must come before the cast, because static_cast does not check what the
            // child really is.
            if (child->GetType() == MenuNodeType::Model &&
                static_cast<CMenuModel*>(child)->GetSpline() == spline)
            {
                static_cast<CMenuModel*>(child)->SetSpline(nullptr);
            }
        }
    };
    // Pages that are not current are searched too, since a spline may have been attached while one
    // of them was up.
    for (CMenuPage* page : m_Pages)
    {
        release(page);
    }
    for (CMenuDialog* dialog : m_Dialogs)
    {
        release(dialog);
    }
    m_Splines.Remove(spline);
}

// Null when no page is up, when the page has no child of that name, or when the child is not a
// model; callers must test for it.
CMenuModel* CMenuScriptHandler::FindPageModel(const char* name) const
{
    CMenuObject* object = m_CurrentPage ? m_CurrentPage->FindChild(name) : nullptr;
    return object && object->GetType() == MenuNodeType::Model ? static_cast<CMenuModel*>(object) : nullptr;
}

CMenuComponent* CMenuScriptHandler::FindComponent(const char* name) const
{
    return FindNamed(m_Components, name);
}

CMenuPage* CMenuScriptHandler::FindPage(const char* name) const
{
    return FindNamed(m_Pages, name);
}

CMenuDialog* CMenuScriptHandler::FindDialog(const char* name) const
{
    return FindNamed(m_Dialogs, name);
}

// Tells a missing define apart by returning null. Unlike FindNamed, it compares an empty name like
// any other.
CMenuStringDefine* CMenuScriptHandler::FindStringDefineNode(const char* name) const
{
    if (!name)
    {
        return nullptr;
    }
    for (CMenuStringDefine* define : m_StringDefines)
    {
        if (define->GetName() && rt::StrICmp(define->GetName(), name) == 0)
        {
            return define;
        }
    }
    return nullptr;
}

// Gives null only for a null name. An unknown name gets one shared placeholder that is not in the
// list, so setting its value does not create a define, and two unknown names yield the same node.
CMenuStringDefine* CMenuScriptHandler::FindStringDefine(const char* name)
{
    if (!name)
    {
        return nullptr;
    }
    if (CMenuStringDefine* define = FindStringDefineNode(name))
    {
        return define;
    }
    if (!m_MissingDefine)
    {
        m_MissingDefine = std::make_unique<CMenuStringDefine>();
    }
    // Set again only when a caller has changed it, so that the text of an
    // earlier look-up stays valid.
    const char* value = m_MissingDefine->GetValue();
    if (!value || strcmp(value, "MISSING") != 0)
    {
        m_MissingDefine->SetValue("MISSING");
    }
    return m_MissingDefine.get();
}

// Never returns null: an unknown name or a define without a value gives a single space, where
// FindStringDefine would give a node reading MISSING. The pointer may belong to the define, so it
// should not be kept beyond a change to it.
const char* CMenuScriptHandler::GetStringDefine(const char* name) const
{
    const CMenuStringDefine* define = FindStringDefineNode(name);
    return define && define->GetValue() ? define->GetValue() : " ";
}

// Does not look for an existing define of that name; callers that want to reuse one call
// FindStringDefineNode first. The value is left for the caller to set, and the list keeps
// ownership of the returned node.
CMenuStringDefine* CMenuScriptHandler::AddStringDefine(const char* name)
{
    auto define = std::make_unique<CMenuStringDefine>();
    define->SetName(name);
    return m_StringDefines.Register(std::move(define));
}

// The free functions from here on give code without a handler at hand the same look-ups on the
// global gc_Frontend, with the same results for missing names.
CMenuStringDefine* FindStringDefine(const char* name)
{
    return gc_Frontend.FindStringDefine(name);
}

CMenuStringDefine* FindStringDefineNode(const char* name)
{
    return gc_Frontend.FindStringDefineNode(name);
}

const char* GetStringDefine(const char* name)
{
    return gc_Frontend.GetStringDefine(name);
}

CMenuStringDefine* AddStringDefine(const char* name)
{
    return gc_Frontend.AddStringDefine(name);
}
