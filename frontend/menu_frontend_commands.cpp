// The navigation, image and local-effect commands, and the game, display,
// sound, pad, memory-card and save commands of the object interpreter.
#include <cstdint>
#include <cstring>

#include "platform/rt/rt.h"

#include "core/trace.h"
#include "frontend/menu_container.h"
#include "frontend/menu_effect.h"
#include "frontend/menu_image.h"
#include "frontend/menu_keywords.h"
#include "frontend/menu_object.h"
#include "frontend/menu_script_handler.h"
#include "frontend/menu_services.h"
#include "frontend/menu_text.h"
#include "frontend/menu_trace.h"

namespace
{

// ReadNumber yields floats, so each number a command here uses as an integer passes through this.
int32_t Truncate(float value)
{
    return rt::TruncateToInt(value);
}

} // namespace

// Returns 1 when the code belongs to this group, even if the command could do nothing, and 0 with
// the text untouched otherwise. Arguments are read before the handler is tested, so the position
// moves past them in either case and the next command starts at the right place.
int32_t CMenuObject::ProcessNavigationCommand(int32_t code, const char* text, int32_t* position)
{
    char name[MENU_WORD_SIZE];
    CMenuScriptHandler* handler = GetHandler();
    switch (code)
    {
    case CMD_GOTOMENU:
        ReadWord(text, position, name, sizeof(name));
        if (handler)
        {
            handler->GotoMenuByName(name);
        }
        return 1;
    case CMD_PREVIOUSMENU:
    case CMD_NEXTMENU:
        // The word is read only to move past it; the target comes from the parent page's own
        // previous or next name.
        ReadWord(text, position, name, sizeof(name));
        if (handler && m_Parent)
        {
            char page[MENU_PAGE_NAME_SIZE];
            // The page change works from a local copy, so it does not depend on the parent's
            // string while pages exit and enter.
            rt::CopyBounded(page, sizeof(page),
                            code == CMD_PREVIOUSMENU ? m_Parent->GetPreviousName() : m_Parent->GetNextName());
            handler->GotoMenuByName(page);
        }
        return 1;
    case CMD_ENDMENU:
    {
        // The page does not close here: the handler notes the code and its Update starts the exit,
        // so commands after this one still run on a current page.
        const int32_t exitCode = Truncate(ReadNumber(text, position));
        if (handler)
        {
            handler->EndMenu(exitCode);
        }
        return 1;
    }
    case CMD_SHOWDIALOG:
    {
        ReadWord(text, position, name, sizeof(name));
        // Each number is read in its own statement because C++ leaves the order of argument
        // evaluation open, and x must be taken from the text before y.
        const int32_t x = Truncate(ReadNumber(text, position));
        const int32_t y = Truncate(ReadNumber(text, position));
        if (handler)
        {
            handler->ShowDialog(name, x, y);
        }
        return 1;
    }
    case CMD_ENDDIALOG:
    {
        const int32_t returnCode = Truncate(ReadNumber(text, position));
        if (handler)
        {
            handler->EndDialog(returnCode);
        }
        return 1;
    }
    case CMD_GETDIALOGRETURNCODE:
    {
        ReadWord(text, position, name, sizeof(name));
        CMenuVariable* variable = FindVariable(name);
        if (!variable)
        {
            Trace(0, TRACE_FRONTEND, "ERROR: (GETDIALOGRETURNCODE) Variable '%s' not found\n", name);
            return 1;
        }
        // Without a handler the code reads as 0. An Int or Real variable takes the value, and a
        // variable of another type is left as it was.
        const int32_t returnCode = handler ? handler->GetDialogReturnCode() : 0;
        if (variable->GetValueType() == MenuValueType::Int)
        {
            variable->SetInt(returnCode);
        }
        else if (variable->GetValueType() == MenuValueType::Real)
        {
            variable->SetReal(static_cast<float>(returnCode));
        }
        return 1;
    }
    case CMD_BEGINLOCALEFFECT:
    case CMD_ADDLOCALEFFECT:
        if (m_Parent)
        {
            // The flag is true for ADDLOCALEFFECT and false for BEGINLOCALEFFECT. A null result is
            // accepted and simply means that nothing is being recorded; otherwise the effect is
            // told which object records into it.
            m_RecordingLocalEffect = m_Parent->BeginLocalEffect(code == CMD_ADDLOCALEFFECT);
            if (m_RecordingLocalEffect)
            {
                m_RecordingLocalEffect->m_Recorder = this;
            }
        }
        return 1;
    case CMD_LOADIMAGE:
    case CMD_LOADIMAGEWITHMASK:
    case CMD_LOADCOMPRESSEDIMAGE:
    {
        // The script order is slot, image name and, for LOADIMAGEWITHMASK alone, the mask name.
        const int32_t slot = Truncate(ReadNumber(text, position));
        ReadWord(text, position, name, sizeof(name));
        char mask[MENU_WORD_SIZE] = {};
        if (code == CMD_LOADIMAGEWITHMASK)
        {
            ReadWord(text, position, mask, sizeof(mask));
        }
        // Compressed images leave before the slot is made current here; LoadCompressedImage is
        // given the slot number instead.
        if (code == CMD_LOADCOMPRESSEDIMAGE)
        {
            LoadCompressedImage(slot, name);
            return 1;
        }
        if (handler)
        {
            // Must come before the load, which reads the texture into whichever dictionary is
            // current at that moment.
            handler->UseTexDictionary(slot, false);
        }
        auto image = std::make_unique<CMenuImage>();
        if (code == CMD_LOADIMAGE)
        {
            image->Load(name);
            // Only LOADIMAGE records its slot. A masked image keeps the default -1, so its texture
            // is first looked for in the handler's current slot.
            image->SetSlot(static_cast<int16_t>(slot));
        }
        else
        {
            image->LoadWithMask(name, mask);
        }
        // Ownership moves to RegisterImage, so the local pointer must not be used after this.
        RegisterImage(std::move(image));
        return 1;
    }
    default:
        return 0;
    }
}

// Follows the same return rule as ProcessNavigationCommand. Results go into script variables named
// in the text, and a command whose result variable is missing logs that, skips its work and still
// returns 1, since its arguments have been consumed.
int32_t CMenuObject::ProcessGameCommand(int32_t code, const char* text, int32_t* position)
{
    CMenuServices& services = GetMenuServices();
    char reference[MENU_WORD_SIZE];
    char second[MENU_WORD_SIZE];
    char third[MENU_WORD_SIZE];
    char file[MENU_WORD_SIZE];
    // A value word: the integer of the variable it names (0 for a STRING
    // variable), else its own leading integer.
    auto valueOf = [this](const char* word)
    {
        // A variable takes precedence over a number: LeadingInt sees the word only when no
        // variable has that name.
        int32_t value = 0;
        if (CMenuVariable* variable = FindVariable(word))
        {
            if (variable->GetValueType() == MenuValueType::Int ||
                variable->GetValueType() == MenuValueType::Real)
            {
                variable->GetInt(&value);
            }
            return value;
        }
        return LeadingInt(word);
    };
    // The result variable, or null with the command's message logged.
    auto result = [this](const char* name, const char* keyword, const char* which = "Variable")
    {
        // Callers read all their arguments before calling this, so they can return at once on null
        // without leaving words unread. The pointer must be fetched again after another look-up.
        CMenuVariable* variable = FindVariable(name);
        if (!variable)
        {
            Trace(0, TRACE_FRONTEND, "ERROR: (%s) %s '%s' not found\n", keyword, which, name);
        }
        return variable;
    };

    switch (code)
    {
    case CMD_SKIPTOGAME:
        services.SkipToGame();
        return 1;
    case CMD_WIDESCREEN:
        services.SetWidescreen(Truncate(ReadNumber(text, position)) != 0);
        return 1;
    case CMD_SCREENPOS:
    {
        const int32_t x = Truncate(ReadNumber(text, position));
        const int32_t y = Truncate(ReadNumber(text, position));
        services.SetScreenPosition(x, y);
        return 1;
    }
    case CMD_GAMMA:
        services.SetGamma(Truncate(ReadNumber(text, position)));
        return 1;
    case CMD_SFX:
        // Plays on channel 0; the last argument is the place where SFXQ passes the script's pitch.
        services.PlayMenuSample(Truncate(ReadNumber(text, position)), 0, -1);
        return 1;
    case CMD_SFX2:
    {
        const int32_t sample = Truncate(ReadNumber(text, position));
        // A sample asked for while channel 1 is busy is dropped, not queued. The number has been
        // read by then, so the text position is right in both cases.
        if (!services.IsChannelPlaying(1))
        {
            services.PlayMenuSample(sample, 1, -1);
        }
        return 1;
    }
    case CMD_SFXQ:
    {
        const int32_t sample = Truncate(ReadNumber(text, position));
        const int32_t pitch = Truncate(ReadNumber(text, position));
        services.PlayMenuSample(sample, 0, pitch);
        return 1;
    }
    case CMD_PLAYSPEECH:
        // Picks one of four samples, 8 to 11: a random value of 6 gives 6 % 4 = 2, hence sample
        // 10.
        services.PlaySample(8 + rt::Rand() % 4, 0.0f, -1, -1, -2.0f, -1);
        return 1;
    case CMD_PLAYCROWD:
        // Zero stops through StopMusic, the same call STOPMUSIC makes. Every other number starts
        // the same stream, so its size does not matter.
        if (Truncate(ReadNumber(text, position)) == 0)
        {
            services.StopMusic();
        }
        else
        {
            services.PlayCrowdStream(13, -1);
        }
        return 1;
    case CMD_PLAYCOMMENTARY:
    {
        const int32_t line = Truncate(ReadNumber(text, position));
        if (line == 0)
        {
            services.StopCommentary();
        }
        else
        {
            services.PlayCommentary(line, -1, 31, 63);
        }
        return 1;
    }
    case CMD_PLAYMUSIC:
        // Both numbers are read only to move past them. While channel 3 is playing the command
        // does nothing, so a page that repeats it does not restart the music.
        ReadNumber(text, position);
        ReadNumber(text, position);
        if (!services.IsChannelPlaying(3))
        {
            services.PlayMusic();
        }
        return 1;
    case CMD_STOPMUSIC:
        services.StopMusic();
        return 1;
    case CMD_GETTOTALPADS:
    case CMD_GETPADPRESSURELEFT:
    case CMD_GETPADPRESSURERIGHT:
    case CMD_GETPADPRESSUREUP:
    case CMD_GETPADPRESSUREDOWN:
    {
        ReadWord(text, position, reference, sizeof(reference));
        const char* keyword = code == CMD_GETTOTALPADS          ? "GETTOTALPADS"
                              : code == CMD_GETPADPRESSURELEFT  ? "GETPADPRESSURELEFT"
                              : code == CMD_GETPADPRESSURERIGHT ? "GETPADPRESSURERIGHT"
                              : code == CMD_GETPADPRESSUREUP    ? "GETPADPRESSUREUP"
                                                                : "GETPADPRESSUREDOWN";
        CMenuVariable* variable = result(reference, keyword);
        if (variable)
        {
            // Only GETTOTALPADS asks the services. The pressure commands store constants, 255 for
            // left and right and 0 for up and down, whatever the pad is doing.
            variable->SetInt(code == CMD_GETTOTALPADS ? services.GetTotalPads()
                             : code == CMD_GETPADPRESSURELEFT || code == CMD_GETPADPRESSURERIGHT ? 255
                                                                                                 : 0);
        }
        return 1;
    }
    case CMD_PADDEBOUNCE:
        // The number is consumed and has no effect.
        ReadNumber(text, position);
        return 1;

    case CMD_GETAVAILABLEMEMCARDS:
        ReadWord(text, position, reference, sizeof(reference));
        // The logged keyword differs from the command's code name, which matters when searching a
        // trace for it.
        if (CMenuVariable* variable = result(reference, "GETAMOUNTMEMORYCARDS"))
        {
            variable->SetInt(services.GetAmountMemoryCards());
        }
        return 1;
    case CMD_GETAVAILABLEMEMCARDSCF:
    {
        ReadWord(text, position, reference, sizeof(reference));
        ReadWord(text, position, second, sizeof(second));
        ReadWord(text, position, third, sizeof(third));
        ReadWord(text, position, file, sizeof(file));
        CMenuVariable* first = result(reference, "GETAMOUNTMEMORYCARDSCF");
        // Each look-up depends on the one before, so the first missing variable gives the only
        // message and nothing is written unless all three exist.
        CMenuVariable* two = first ? result(second, "GETAMOUNTMEMORYCARDSCF", "Variable2") : nullptr;
        CMenuVariable* three = two ? result(third, "GETAMOUNTMEMORYCARDSCF", "Variable3") : nullptr;
        if (three)
        {
            int32_t count = 0;
            uint8_t flag = 0;
            const int32_t cards = services.GetAmountMemoryCardsContainingFile(file, &count, &flag);
            // Each look-up selects a cell, so the cells are selected again.
            FindVariable(reference)->SetInt(cards);
            FindVariable(second)->SetInt(count);
            FindVariable(third)->SetInt(flag);
        }
        return 1;
    }
    case CMD_GETAVAILABLEMEMCARDSSF:
        ReadWord(text, position, reference, sizeof(reference));
        ReadWord(text, position, file, sizeof(file));
        if (CMenuVariable* variable = result(reference, "GETAMOUNTMEMORYCARDSSEEKF"))
        {
            int32_t count = 0;
            uint8_t flag = 0;
            const int32_t cards = services.GetAmountMemoryCardsContainingFile(file, &count, &flag);
            // Stores the count filled in by the service, not its return value, except that -1 is
            // passed on: a return of 1 with a count of 3 stores 3, a return of -1 stores -1.
            variable->SetInt(cards == -1 ? -1 : count);
        }
        return 1;
    case CMD_GETAMOUNTGAMESAVES:
    {
        const int32_t which = Truncate(ReadNumber(text, position));
        ReadWord(text, position, reference, sizeof(reference));
        if (CMenuVariable* variable = result(reference, "GETAMOUNTGAMESAVES"))
        {
            variable->SetInt(services.GetTotalGameSaves(which));
        }
        return 1;
    }
    case CMD_GETMEMCARDSLOT:
    case CMD_GETMEMCARDSLOTCF:
    case CMD_GETMEMCARDSLOTID:
    case CMD_GETMEMCARDSLOTIDCF:
    case CMD_DOESMEMCARDSLOTCF:
        // The number is read past and no service is asked; the answer depends on the command
        // alone. The four GET forms share one keyword in the log.
        ReadNumber(text, position);
        ReadWord(text, position, reference, sizeof(reference));
        if (CMenuVariable* variable =
                result(reference, code == CMD_DOESMEMCARDSLOTCF ? "DOESMEMCARDSLOTCF" : "GETMEMCARDSLOT"))
        {
            if (code == CMD_DOESMEMCARDSLOTCF)
            {
                variable->SetInt(0);
            }
            else
            {
                variable->SetString("");
            }
        }
        return 1;
    case CMD_GETMCID:
    case CMD_GETMCIDCF:
    case CMD_GETMCFORMATSTATUS:
    case CMD_FORMATMEMORYCARD:
    case CMD_SAVEGAMESETTINGS:
    case CMD_LOADGAMESETTINGS:
    case CMD_GETSAVENAME:
    case CMD_HASMEMORYCARDALTERED:
    {
        ReadWord(text, position, second, sizeof(second));
        ReadWord(text, position, reference, sizeof(reference));
        // The value is taken before the result variable is looked up. A look-up selects a cell, so
        // with two cells of one array the reverse order would leave the result pointing at the
        // value's cell.
        const int32_t value = valueOf(second);
        const char* keyword = code == CMD_GETMCID || code == CMD_GETMCIDCF ? "GETMCID"
                              : code == CMD_GETMCFORMATSTATUS              ? "GETMCFORMATSTATUS"
                              : code == CMD_FORMATMEMORYCARD               ? "FORMATMEMORYCARD"
                              : code == CMD_SAVEGAMESETTINGS               ? "SAVEGAMESETTINGS"
                              : code == CMD_LOADGAMESETTINGS               ? "LOADGAMESETTINGS"
                              : code == CMD_GETSAVENAME                    ? "GETSAVENAME"
                                                                           : "HASMEMORYCARDALTERED";
        CMenuVariable* variable = result(reference, keyword);
        // Tested before the switch, so a misspelt result name prevents the format, save or load
        // itself, not just the storing of its outcome.
        if (!variable)
        {
            return 1;
        }
        switch (code)
        {
        case CMD_GETMCID:
            variable->SetInt(services.FindMemoryCard(value));
            break;
        case CMD_GETMCIDCF:
            variable->SetInt(services.FindMemoryCardContainingFile(value));
            break;
        case CMD_GETMCFORMATSTATUS:
            variable->SetInt(services.IsMemoryCardFormatted(value) ? 1 : 0);
            break;
        case CMD_FORMATMEMORYCARD:
            variable->SetInt(services.FormatMemoryCard(value));
            break;
        case CMD_SAVEGAMESETTINGS:
            variable->SetInt(services.SaveGameSettings(value));
            break;
        case CMD_LOADGAMESETTINGS:
            variable->SetInt(services.LoadGameSettings(value));
            break;
        case CMD_GETSAVENAME:
        {
            const char* saveName = services.GetGameSaveDisplayName(value);
            // A save without a display name gives a null pointer, which is replaced before it
            // reaches SetString.
            variable->SetString(saveName ? saveName : "");
            break;
        }
        default:
            // HASMEMORYCARDALTERED lands here. One value packs two arguments as first * 4 +
            // second: 6 becomes 6 / 4 = 1 and 6 % 4 = 2.
            variable->SetInt(services.HasMemoryCardAltered(value / 4, value % 4) ? 1 : 0);
            break;
        }
        return 1;
    }
    case CMD_SAVEGAMEDATA:
    case CMD_LOADGAMEDATA:
    {
        ReadWord(text, position, second, sizeof(second));
        ReadWord(text, position, third, sizeof(third));
        ReadWord(text, position, reference, sizeof(reference));
        // Both values are copied out before the result look-up, for the same cell-selection reason
        // as in the single-value commands.
        const int32_t which = valueOf(second);
        const int32_t slot = valueOf(third);
        const char* keyword = code == CMD_SAVEGAMEDATA ? "SAVEGAMEDATA" : "LOADGAMEDATA";
        CMenuVariable* variable = result(reference, keyword);
        // Without a variable to report into, neither the save nor the load is started.
        if (!variable)
        {
            return 1;
        }
        // The service's own code is stored unchanged, so the script sees failures exactly as the
        // service numbers them.
        variable->SetInt(code == CMD_SAVEGAMEDATA ? services.SaveGameSave(which, slot)
                                                  : services.LoadGameSave(which, slot));
        return 1;
    }
    default:
        return 0;
    }
}
