/*
 * Refreshes the card of each chosen player from that player's record, looking objects up by player
 * number. The head pictures are sheets, so a roster entry is turned into a sheet number plus a
 * clip rectangle.
 */
#include "frontend/head_to_head_screen.h"

#include "platform/rt/rt.h"

#include "assets/player_profile.h"
#include "frontend/menu_custom.h"
#include "frontend/menu_object.h"
#include "frontend/menu_services.h"
#include "frontend/season_screen_state.h"

CHeadCell GetHeadCell(int32_t entry)
{
    // Entry 6 gives sheet 2 and the cell at (0, 64), the lower left one.
    return {entry / 4 + 1, 64 * (entry % 2), entry % 4 >= 2 ? 64 : 0};
}

void CHeadToHeadScreen::Update()
{
    GetSeasonScreenState().ownerPage = Page();
    CMenuServices& services = GetMenuServices();
    // The line-up handed over by the menus tells singles from doubles; the
    // rules' own flag is that of the last match played.
    const int32_t heads = services.IsSinglesLineUp() ? 2 : 4;
    for (int32_t n = 0; n < heads; ++n)
    {
        const int32_t entry = services.GetSelectedPlayer(n);
        const CPlayerProfile* record = services.FindPlayerRecord(entry);
        // An entry without a record keeps what its objects showed before.
        if (!record)
        {
            continue;
        }
        if (CMenuObject* head = FindF("HEAD%d", n))
        {
            const CHeadCell cell = GetHeadCell(entry);
            char image[16];
            rt::FormatBounded(image, sizeof image, "HEADS%i", cell.m_Image);
            const char* shown = head->GetImageName();
            // The image is set only when its name differs, ignoring case, because this runs every
            // frame.
            if (!shown || rt::StrICmp(shown, image) != 0)
            {
                head->SetImage(image);
            }
            head->SetClipRect(static_cast<float>(cell.m_U), static_cast<float>(cell.m_V), 64.0f, 64.0f);
        }
        if (FindF("SPEED%d", n))
        {
            char speed[12];
            rt::FormatBounded(speed, sizeof speed, "%i", record->m_ServeSpeed);
            SetFoundText(speed);
        }
        char second[16];
        rt::FormatBounded(second, sizeof second, "STRENGTH%d%d", n, n);
        // The first call returns the specialties still to be named, and the second caption, such
        // as STRENGTH11, continues from them. Their order matters.
        const uint32_t rest = SetSpecialtyCaption(FindF("STRENGTH%d", n), record->m_Strength);
        SetSpecialtyCaption(Find(second), rest);
    }
}
