// The game's global objects, defined here in the order they must be built;
// C++ constructs them in this order and destroys them in reverse.
#include "controls/key_names.h"
#include "core/pak_file.h"
#include "app/platform_pc.h"
#include "app/game_saves.h"
#include "core/trace.h"
#include "assets/clumps.h"
#include "camera/camera.h"
#include "court/court.h"
#include "overlay/onscreen.h"
#include "frontend/menu_script_handler.h"
#include "match/commentator.h"
#include "match/game_state.h"
#include "sound/pc_sound.h"
#include "sound/sound_manager.h"

CCommentator gc_Commentator;
CClumps gc_Clumps;
CCourt gc_Court;
CMenuScriptHandler gc_Frontend;
CCamera gc_Camera;
CGameState gc_GameState;
COnscreen gc_2DRender;
SoundManager gc_Sound;
CGameSaves gc_GameSaves;
CPakFile gc_PakFile;

constinit CTraceSettings gc_TraceSettings;
CPakFile gc_SpeechPak;
CPakFile gc_SfxPak;
constinit int32_t g_LanguageIndex = 0;
CPlatformPC gc_PlatformPC;
