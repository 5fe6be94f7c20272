/*
 * Runs two globe screens on one scheme: events or scripts set targets in a GlobeState, and Update
 * moves the shown values toward them once a frame and writes the result into the page's objects.
 * On the country globe, zoomTarget also acts as the mode: while it differs from GLOBE_WORLD_ZOOM
 * the direction keys nudge the marker instead of changing the country. Whoever changes a target
 * angle must recompute its step as well, since StepGlobeAxis does not derive one. The court globe
 * keeps its own GlobeState but takes its selector spin and flasher colours from g_CourtGlobe,
 * which outlives the screens.
 */
#include "frontend/globe_screen.h"

#include "platform/rt/rt.h"

#include "core/trace.h"
#include "overlay/onscreen.h"
#include "frontend/menu_custom.h"
#include "frontend/menu_node.h"
#include "frontend/menu_object.h"
#include "frontend/menu_script_handler.h"
#include "frontend/menu_selector.h"
#include "frontend/menu_services.h"
#include "frontend/menu_tables.h"
#include "frontend/menu_trace.h"
#include "frontend/season_displays.h"
#include "frontend/season_screen_state.h"

namespace
{

// OnSquare and OnCircle use this limit to tell whether a close-up is already wanted, while
// InCloseUp compares with the world zoom. A closeZoom above this limit would make the keys nudge
// the marker while OnCircle refused to leave.
constexpr float kCloseUpLimit = 0.04f; // every close-up zoom is at most this
// Going from 0.4 to 0.04 takes about 18 frames.
constexpr float kZoomStep = 0.02f;
// Items 0..7 stand in the left column and 8..15 in the right. The row formula in Update has the
// matching 9 written out.
constexpr int32_t kItemsPerColumn = 8;
constexpr int32_t kTextFont = 2;

CourtGlobeShared g_CourtGlobe;

// Accepts null, so the result of Find can be passed straight in and a page may lack the object.
void Place(CMenuObject* object, float x, float y, float z = 0.0f)
{
    if (object)
    {
        object->SetPosition(x, y, z);
    }
}

void Turn(CMenuObject* object, float x, float y, float z)
{
    if (object)
    {
        object->SetRotation3D(x, y, z);
    }
}

// The text of the country of court row `court` (" " for no row or a define
// without text), and whether there is one.
const char* CountryText(int32_t court, bool* found)
{
    *found = false;
    if (court < 0 || court >= MENU_NUM_COURTS)
    {
        return " ";
    }
    const CMenuStringDefine* define = FindStringDefineNode(MENU_COURTS[court].countryDefine);
    const char* value = define ? define->GetValue() : nullptr;
    // An empty text counts as missing, so the caller neither measures it nor hands it on.
    if (!value || !*value)
    {
        return " ";
    }
    *found = true;
    return value;
}

// The court row of globe item `item` when it has a court with a name, else -1.
int32_t PlayableCourt(int32_t item)
{
    // CurrentItem's -1 is passed on as it is. The sign of the court is tested before it indexes
    // MENU_COURTS.
    const int32_t court = GlobeItemCourt(item);
    return court >= 0 && MENU_COURTS[court].courtName[0] ? court : -1;
}

} // namespace

bool StepGlobeAxis(float* current, float target, float* step)
{
    // The exact comparison works because arrival assigns the target itself instead of a sum that
    // came close.
    if (*current == target)
    {
        return false;
    }
    // The side the axis started from decides what counts as passing, so turns in both directions
    // stop. From 0 to 9 with step 4 it goes 4, 8, and then 12 is cut back to 9. The step must
    // point toward the target, or the axis never arrives.
    const float before = *current;
    *current += *step;
    const bool passed = before < target ? *current >= target : *current <= target;
    // A zero step away from the target would leave the axis stuck, so it jumps there instead.
    if (passed || *step == 0.0f)
    {
        *current = target;
        *step = 0.0f;
    }
    // The arriving frame still counts as turning; false first comes on the call after it.
    return true;
}

// Testing red alone is enough, because the three colours keep fixed distances: green is red - 68
// and blue is red - 107 at both ends of the range.
void CourtGlobeShared::StepFlasher()
{
    flashRed += flashDelta;
    flashGreen += flashDelta;
    flashBlue += flashDelta;
    // The range of 106 is no multiple of 4, so the ends are set outright. Falling from 234, red
    // reaches 130 after 26 frames, and the next 126 becomes 128. The initial delta of 4 overshoots
    // on the very first frame and so starts the fall.
    if (flashRed > 234)
    {
        flashDelta = -4;
        flashRed = 234;
        flashGreen = 166;
        flashBlue = 127;
    }
    else if (flashRed < 128)
    {
        flashDelta = 4;
        flashRed = 128;
        flashGreen = 60;
        flashBlue = 21;
    }
}

CourtGlobeShared& GetCourtGlobeShared()
{
    return g_CourtGlobe;
}

CMenuSelector* CCountryGlobeScreen::Selector()
{
    CMenuObject* object = Find("COUNTRYSELECT");
    // The type is checked before the cast, since the lookup by name can return an object of
    // another kind.
    return object && object->GetType() == MenuNodeType::Selector ? static_cast<CMenuSelector*>(object)
                                                                 : nullptr;
}

int32_t CCountryGlobeScreen::CurrentItem()
{
    CMenuSelector* selector = Selector();
    return selector ? selector->GetCurrentSelection() : -1;
}

void CCountryGlobeScreen::MoveCountrySelection(int32_t delta)
{
    CMenuSelector* selector = Selector();
    if (!selector)
    {
        return;
    }
    // A delta of 0 aims everything at the present item again without moving the highlight;
    // OnActivate relies on this. A result outside the table is clamped for the aim but leaves the
    // selector where it is, so the key handlers test the column edges before calling.
    int32_t n = selector->GetCurrentSelection() + delta;
    if (n < 0)
    {
        n = 0;
    }
    else if (n >= MENU_NUM_GLOBE_ITEMS)
    {
        n = MENU_NUM_GLOBE_ITEMS - 1;
    }
    else if (delta != 0)
    {
        selector->MoveSelection(delta);
    }
    const MenuGlobeItem& item = MENU_GLOBE_ITEMS[n];
    m_Globe.targetX = item.restX;
    m_Globe.targetY = item.restY;
    m_Globe.zoomTarget = GLOBE_WORLD_ZOOM;
    m_Globe.stadiumSpin = 0.0f;
    m_Globe.stadiumDepth = -2.5f;
    // A thirtieth of the remaining way on each axis makes both arrive together after about 30
    // frames: 60 degrees gives 2 a frame. This has to follow the new targets.
    m_Globe.stepX = (m_Globe.targetX - m_Globe.currentX) / 30.0f;
    m_Globe.stepY = (m_Globe.targetY - m_Globe.currentY) / 30.0f;
    if (Find("CourtPicture"))
    {
        // The corner numbers in the item table count from 1.
        const MenuCorner& picture = MENU_PICTURE_CORNERS[item.pictureCorner - 1];
        const MenuCorner& info = MENU_INFO_CORNERS[item.infoCorner - 1];
        Place(Find("CourtPicture"), picture.x, picture.y);
        Place(Find("CourtInfo"), info.x, info.y);
    }
    // Loading the marker from the table discards earlier nudges.
    m_Globe.markerX = item.markerX;
    m_Globe.markerY = item.markerY;
}

void CCountryGlobeScreen::OnActivate()
{
    m_Globe.zoomTarget = m_Globe.zoom = GLOBE_WORLD_ZOOM;
    m_Globe.cloudPhase = 0.0f;
    // The angles must be reset before MoveCountrySelection below, which computes the steps from
    // them.
    m_Globe.currentX = m_Globe.currentY = 0.0f;
    // OnSelect disables the page, and Update does nothing on a disabled one, so coming back has to
    // enable it again.
    m_Owner.SetEnabled(true);
    m_Globe.stadiumSpin = 0.0f;
    m_Globe.stadiumDepth = -2.5f;
    m_Globe.pictureFade = 0.0f;
    m_Globe.ringRadius = 10.0f;
    if (CMenuSelector* selector = Selector())
    {
        // Item 14 is the seventh entry of the right column.
        selector->SetCurrentSelection(14);
    }
    MoveCountrySelection(0);
    // Update shows the dots in a close-up but never hides them, so entering the page and leaving a
    // close-up both have to.
    Show(Find("DotCenter"), false);
    Show(Find("DotOuter"), false);
}

void CCountryGlobeScreen::Update()
{
    if (!(m_Owner.GetFlags() & MENU_FLAG_ENABLED))
    {
        return;
    }
    GlobeState& g = m_Globe;
    g.cloudPhase += 0.1f;
    if (StepGlobeAxis(&g.currentX, g.targetX, &g.stepX))
    {
        GetMenuServices().SetBlurAmount(64);
    }
    if (StepGlobeAxis(&g.currentY, g.targetY, &g.stepY))
    {
        GetMenuServices().SetBlurAmount(64);
    }

    // A larger field of view means zooming out, which drops the court picture at once.
    if (g.zoomTarget > g.zoom)
    {
        g.pictureFade = 0.0f;
        g.zoom += kZoomStep;
        if (g.zoom > g.zoomTarget)
        {
            g.zoom = g.zoomTarget;
        }
    }
    else if (g.zoomTarget < g.zoom)
    {
        g.zoom -= kZoomStep;
        // Equality belongs here: the first 0.05 of fade is added on the arriving frame, and the
        // close-up code further down raises only a fade that is no longer zero. Once zoom equals
        // its target, neither branch runs again.
        if (g.zoom <= g.zoomTarget)
        {
            g.zoom = g.zoomTarget;
            g.pictureFade += 0.05f;
        }
    }
    GetMenuServices().SetFOV(g.zoom);

    if (Find("CLOUDS"))
    {
        // The models around the globe vanish once the view is narrower than 0.1 and return on the
        // way out.
        const bool whole = g.zoom >= 0.1f;
        for (const char* name : {"CLOUDS", "SELECTOR", "SELECTOR2", "PLANE"})
        {
            Show(Find(name), whole);
        }
    }
    CMenuObject* globe = Find("GLOBE");
    Place(globe, 0.0f, 0.0f, -5.5f);
    Turn(globe, g.currentX, g.currentY, 0.0f);
    CMenuObject* clouds = Find("CLOUDS");
    Place(clouds, 0.0f, 0.0f, -5.5f);
    // The clouds drift over the globe by an eighth of the phase, 0.0125 degrees a frame. The plane
    // below uses the whole phase and moves eight times as fast.
    Turn(clouds, g.currentX, g.currentY + g.cloudPhase / 8.0f, 0.0f);
    CMenuObject* plane = Find("PLANE");
    Place(plane, 0.0f, 0.0f, -5.5f);
    Turn(plane, g.currentX - 45.0f, g.currentY + g.cloudPhase + 90.0f, 0.0f);

    // Drives the whole page layout from the zoom: 0 at the world view of 0.4, 90 at a zoom of
    // 0.04. Adding or subtracting it pushes objects out past the edges as the view closes in.
    const float slide = 100.0f - 250.0f * g.zoom;
    for (int32_t n = 1; n <= MENU_NUM_GLOBE_ITEMS; ++n)
    {
        const bool left = n <= kItemsPerColumn;
        // Object names count from 1 while selector items count from 0, so COUNTRY9 is item 8 and
        // starts the right column at row 0.
        const float row = 40.0f * static_cast<float>(left ? n - 1 : n - 9);
        Place(FindF("COUNTRY%d", n), left ? 32.0f - slide : 570.0f + slide, 70.0f + row);
        Place(FindF("NOTAVAILABLEC%d", n), left ? 42.0f - slide : 585.0f + slide, 78.0f + row);
    }

    if (CMenuSelector* selector = Selector())
    {
        const int32_t item = selector->GetCurrentSelection();
        const CSelectorPoint& point = selector->GetPoint();
        bool found = false;
        // A country without text yields a blank, and its width below is then taken as 0 instead of
        // being measured.
        const char* text = CountryText(GlobeItemCourt(item), &found);
        CMenuObject* label = Find("TEXTSELECTCOUNTRY");
        if (label)
        {
            label->SetText(text);
        }
        // The text's width on the virtual screen.
        const float width = found ? static_cast<float>(gc_2DRender.GetTextWidth(kTextFont, text)) /
                                        (gc_2DRender.m_ScaleX > 0.0f ? gc_2DRender.m_ScaleX : 1.0f)
                                  : 0.0f;
        CMenuObject* image = Find("IMAGESELECTCOUNTRY");
        if (item < kItemsPerColumn)
        {
            Place(image, point.m_X - slide, point.m_Y);
            Place(label, point.m_X + 65.0f - slide, point.m_Y + 8.0f);
        }
        else
        {
            Place(image, point.m_X + slide, point.m_Y);
            // The right column's label ends 5 units left of the selector point, so its measured
            // width is subtracted. That width was divided by the render scale because positions
            // are in virtual screen units. The label slides twice as fast as its image.
            Place(label, point.m_X - 5.0f - width + 2.0f * slide, point.m_Y + 8.0f);
        }
    }

    const float half = slide / 2.0f;
    // Works against slide: 400 at the world view and 40 at a zoom of 0.04. PlayText therefore sits
    // at x -320 until the close-up brings it to 40, while the lower row sinks from y 398 to 488.
    const float far = 4.0f * (100.0f - slide);
    Place(Find("SelText"), 100.0f - half, 398.0f + slide);
    Place(Find("Select"), 212.0f - half, 390.0f + slide);
    Place(Find("DetailsText"), 280.0f, 398.0f + slide);
    Place(Find("Details"), 352.0f, 390.0f + slide);
    Place(Find("CancelText"), 430.0f + half, 398.0f + slide);
    Place(Find("Cancel"), 498.0f + half, 392.0f + slide);
    Place(Find("PlayText"), 80.0f - far, 32.0f);
    Place(Find("Play"), 146.0f - far, 24.0f);
    Place(Find("ReturnText"), 490.0f + far, 32.0f);
    Place(Find("Return"), 562.0f + far, 28.0f);
    Place(Find("MenuName"), 240.0f - 5.0f * slide, 30.0f);

    // At full fade the alpha is 194. The fade is held to 1 further down, since past about 1.31 the
    // product would no longer fit in a byte.
    SetColour(Find("CourtPicture"), 255, 255, 255,
              static_cast<uint8_t>(rt::TruncateToInt(194.0f * g.pictureFade)));
    SetColour(Find("CourtInfo"), 0, 0, 0, static_cast<uint8_t>(rt::TruncateToInt(64.0f * g.pictureFade)));

    CMenuObject* stadium = Find("STADIUM");
    // Everything below depends on this model: on a page without it the picture stays at its first
    // trace of fade and the dots are not shown.
    if (!stadium)
    {
        return;
    }
    const int32_t item = CurrentItem();
    if (item >= 0 && item < MENU_NUM_GLOBE_ITEMS)
    {
        Place(stadium, MENU_GLOBE_ITEMS[item].stadiumX, MENU_GLOBE_ITEMS[item].stadiumY, g.stadiumDepth);
    }
    Turn(stadium, -45.0f, 0.0f, g.stadiumSpin);
    // This becomes true as soon as OnSquare sets the new target, so the stadium rises while the
    // camera is still zooming in.
    if (!InCloseUp())
    {
        return;
    }
    g.stadiumSpin += 0.3f;
    // From -2.5 the model needs about 25 frames to reach 0.
    g.stadiumDepth += 0.1f;
    if (g.stadiumDepth > 0.0f)
    {
        g.stadiumDepth = 0.0f;
    }
    // Zero means the zoom has not arrived yet, so the picture waits for it.
    if (g.pictureFade != 0.0f)
    {
        g.pictureFade += 0.05f;
        if (g.pictureFade > 1.0f)
        {
            g.pictureFade = 1.0f;
        }
    }
    if (CMenuObject* outer = Find("DotOuter"))
    {
        outer->SetVisible(true);
        // Moving the corner by the radius while the size grows by twice the radius keeps the ring
        // centred 14 units from the marker. Radius 10 starts at -10 with width 48, radius 0 at 0
        // with width 28.
        outer->SetPosition(g.markerX - g.ringRadius, g.markerY - g.ringRadius, 0.0f);
        outer->SetWidth(2.0f * g.ringRadius + 28.0f);
        outer->SetHeight(2.0f * g.ringRadius + 28.0f);
    }
    if (CMenuObject* centre = Find("DotCenter"))
    {
        centre->SetVisible(true);
        centre->SetPosition(g.markerX + 11.0f, g.markerY + 7.0f, 0.0f);
    }
    // The radii 10 to 0 in halves make a cycle of 21 frames, with 0 itself still shown.
    g.ringRadius -= 0.5f;
    if (g.ringRadius < 0.0f)
    {
        g.ringRadius = 10.0f;
    }
}

// The nudge lasts until MoveCountrySelection reloads the marker; zooming in or out leaves it
// alone.
void CCountryGlobeScreen::NudgeMarker(float dx, float dy)
{
    m_Globe.markerX += dx;
    m_Globe.markerY += dy;
    Trace(0, TRACE_FRONTEND, "Target: %f %f\n", m_Globe.markerX, m_Globe.markerY);
}

void CCountryGlobeScreen::OnUp()
{
    if (InCloseUp())
    {
        NudgeMarker(0.0f, -4.0f);
        return;
    }
    const int32_t item = CurrentItem();
    // Items 0 and 8 head the two columns, so Up stops there instead of running from one column
    // into the other.
    if (item != 0 && item != kItemsPerColumn)
    {
        MoveCountrySelection(-1);
        Click(CLICK_UP_LEFT);
    }
}

void CCountryGlobeScreen::OnDown()
{
    if (InCloseUp())
    {
        NudgeMarker(0.0f, 4.0f);
        return;
    }
    const int32_t item = CurrentItem();
    // Items 7 and 15 are the column ends.
    if (item != kItemsPerColumn - 1 && item != MENU_NUM_GLOBE_ITEMS - 1)
    {
        MoveCountrySelection(1);
        Click(CLICK_DOWN_RIGHT);
    }
}

void CCountryGlobeScreen::OnLeft()
{
    if (InCloseUp())
    {
        NudgeMarker(-4.0f, 0.0f);
        return;
    }
    if (CurrentItem() >= kItemsPerColumn)
    {
        // A whole column's length keeps the row: item 11 becomes item 3.
        MoveCountrySelection(-kItemsPerColumn);
    }
    Click(CLICK_UP_LEFT);
}

void CCountryGlobeScreen::OnRight()
{
    if (InCloseUp())
    {
        NudgeMarker(4.0f, 0.0f);
        return;
    }
    if (CurrentItem() < kItemsPerColumn)
    {
        MoveCountrySelection(kItemsPerColumn);
        Click(CLICK_DOWN_RIGHT);
    }
}

void CCountryGlobeScreen::OnSquare()
{
    const int32_t item = CurrentItem();
    // Items without a named court have no close-up, and a second press while one is wanted is
    // ignored.
    if (PlayableCourt(item) < 0 || m_Globe.zoomTarget <= kCloseUpLimit)
    {
        return;
    }
    const MenuGlobeItem& entry = MENU_GLOBE_ITEMS[item];
    m_Globe.targetX = entry.closeX;
    m_Globe.targetY = entry.closeY;
    // The close-up turn takes about 10 frames, a third of the time of a country change.
    m_Globe.stepX = (m_Globe.targetX - m_Globe.currentX) / 10.0f;
    m_Globe.stepY = (m_Globe.targetY - m_Globe.currentY) / 10.0f;
    m_Globe.zoomTarget = entry.closeZoom;
    Click(CLICK_CONFIRM);
}

void CCountryGlobeScreen::OnCircle()
{
    if (m_Globe.zoomTarget > kCloseUpLimit)
    {
        return;
    }
    m_Globe.zoomTarget = GLOBE_WORLD_ZOOM;
    Click(CLICK_CONFIRM);
    const int32_t item = CurrentItem();
    if (item >= 0 && item < MENU_NUM_GLOBE_ITEMS)
    {
        m_Globe.targetX = MENU_GLOBE_ITEMS[item].restX;
        m_Globe.targetY = MENU_GLOBE_ITEMS[item].restY;
    }
    // Sends the stadium back down so that the next close-up raises it afresh.
    m_Globe.stadiumDepth = -2.5f;
    m_Globe.stepX = (m_Globe.targetX - m_Globe.currentX) / 10.0f;
    m_Globe.stepY = (m_Globe.targetY - m_Globe.currentY) / 10.0f;
    // With the world zoom as target, Update no longer reaches the code that draws the dots, so
    // they would stay on screen.
    Show(Find("DotCenter"), false);
    Show(Find("DotOuter"), false);
}

void CCountryGlobeScreen::OnSelect()
{
    const int32_t court = PlayableCourt(CurrentItem());
    if (court < 0)
    {
        return;
    }
    CMenuScriptHandler* handler = Handler();
    if (handler)
    {
        // The court is handed over before LeaveToNext. A court without country text leaves
        // COURTCOUNTRY at its former value.
        handler->SetVariableString("COURTNAME", MENU_COURTS[court].courtName);
        bool found = false;
        const char* country = CountryText(court, &found);
        if (found)
        {
            handler->SetVariableString("COURTCOUNTRY", country);
        }
    }
    // Freezes the globe, as Update returns early until OnActivate enables the page again.
    m_Owner.SetEnabled(false);
    Click(CLICK_CONFIRM);
    LeaveToNext();
}

void CCourtGlobeScreen::Update()
{
    CMenuScriptHandler* handler = Handler();
    if (!handler)
    {
        return;
    }
    GlobeState& g = m_Globe;
    const int32_t move = handler->GetVariableInt("MOVE");
    const int32_t court = handler->GetVariableInt("COURTID");
    const int32_t item = CourtGlobeItem(court);
    // While MOVE is 1 the globe is only aimed, not turned. Nothing here clears MOVE, so the turn
    // starts once the scripts change it.
    if (move == 1)
    {
        g.zoomTarget = g.zoom = GLOBE_WORLD_ZOOM;
        // A court without a globe item keeps the previous target and marker.
        if (item >= 0)
        {
            CMenuObject* selector = Find("COUNTRYSELECT");
            if (selector && selector->GetType() == MenuNodeType::Selector)
            {
                static_cast<CMenuSelector*>(selector)->SetCurrentSelection(item);
            }
            g.targetX = MENU_GLOBE_ITEMS[item].restX + 3.0f;
            g.targetY = MENU_GLOBE_ITEMS[item].restY - 20.0f;
            // Spreads the turn over about 60 frames. The shown angles stand still in this branch,
            // so repeating it gives the same steps.
            g.stepX = (g.targetX - g.currentX) / 60.0f;
            g.stepY = (g.targetY - g.currentY) / 60.0f;
            g.markerX = MENU_GLOBE_ITEMS[item].markerX;
            g.markerY = MENU_GLOBE_ITEMS[item].markerY;
        }
    }
    else
    {
        CourtGlobeShared& shared = g_CourtGlobe;
        if (CMenuObject* selector = Find("SELECTOR"))
        {
            Place(selector, 3.5f, 1.0f, -5.9f);
            Turn(selector, 90.0f, static_cast<float>(shared.selectorSpin), 0.0f);
            Place(Find("SELECTOR2"), 2.5f, 1.0f, -5.9f);
        }
        shared.selectorSpin += 4;
        // Steps of 4 reach 360 exactly, so returning to 0 shows no jump; one turn takes 90 frames.
        if (shared.selectorSpin > 359)
        {
            shared.selectorSpin = 0;
        }
        g.cloudPhase += 0.1f;
        // Both axes are stepped before the results are combined. Calling them inside the || would
        // skip the second axis whenever the first one turned.
        const bool turnedX = StepGlobeAxis(&g.currentX, g.targetX, &g.stepX);
        const bool turnedY = StepGlobeAxis(&g.currentY, g.targetY, &g.stepY);
        if (turnedX || turnedY)
        {
            GetMenuServices().SetBlurAmount(164);
        }
        CMenuObject* globe = Find("GLOBE");
        Place(globe, 5.0f, 1.4f, -5.5f);
        Turn(globe, g.currentX, g.currentY, 0.0f);
        CMenuObject* clouds = Find("CLOUDS");
        Place(clouds, 5.0f, 1.4f, -5.5f);
        Turn(clouds, g.currentX, g.currentY + g.cloudPhase / 2.0f, 0.0f);
    }
    GetSeasonScreenState().ownerPage = Page();
    ShowCourtInfo(true);
    // The flasher runs in both branches. After the step its colours lie within 21..234, so the
    // casts to a byte lose nothing.
    g_CourtGlobe.StepFlasher();
    SetColour(Find("FLASHER"), static_cast<uint8_t>(g_CourtGlobe.flashRed),
              static_cast<uint8_t>(g_CourtGlobe.flashGreen), static_cast<uint8_t>(g_CourtGlobe.flashBlue),
              255);
}
