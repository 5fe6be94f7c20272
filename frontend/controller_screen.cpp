/*
 * Flies one pad model from its grid place to a close-up and then shows the button labels.
 * OnActivate picks the slot from the event pad and works out a fixed step per axis; Update applies
 * the steps each frame until every axis has arrived, then switches the labels on once. The zoom
 * runs on member values and is only copied to the model, so it finishes even if the page has no
 * such model. Call is separate from the zoom: it applies the chosen settings to the pad, or takes
 * and restores the undo copy in m_Copy.
 */
#include "frontend/controller_screen.h"

#include "platform/rt/rt.h"

#include "controls/psx_pad.h"
#include "frontend/globe_screen.h"
#include "frontend/menu_custom.h"
#include "frontend/menu_object.h"
#include "frontend/menu_script_handler.h"

namespace
{

constexpr const char* kSlotSuffix[CONTROLLER_SLOTS] = {"1A", "1B", "1C", "1D", "2A", "2B", "2C", "2D"};
constexpr ControllerVector kGrid[CONTROLLER_SLOTS] = {
    {-14.75f, 3.75f, -20.0f},  {-5.0f, 3.75f, -20.0f},  {5.0f, 3.75f, -20.0f},  {14.75f, 3.75f, -20.0f},
    {-14.75f, -6.25f, -20.0f}, {-5.0f, -6.25f, -20.0f}, {5.0f, -6.25f, -20.0f}, {14.75f, -6.25f, -20.0f},
};
// Indexed by slot % 4, so both rows of the grid share the angles of their column.
constexpr ControllerVector kBaseRotation[4] = {
    {16.5f, 50.0f, 0.0f}, {16.5f, 10.0f, 0.0f}, {16.5f, 350.0f, 0.0f}, {16.5f, 310.0f, 0.0f}};
constexpr ControllerVector kZoomTarget = {0.0f, 1.0f, -1.0f};
// The steps aim the model here; it stops on kZoomTarget on the way or after.
constexpr ControllerVector kZoomAim = {0.0f, 0.0f, -2.0f};
constexpr ControllerVector kZoomRotationTarget = {24.5f, 16.5f, 0.0f};
constexpr float kZoomFrames = 35.0f;
constexpr const char* kLabels[] = {"PADLINES", "LEFTB",  "LEFTT",  "RIGHTB",   "RIGHTT", "DIRECTION",
                                   "PAUSE",    "CIRCLE", "SQUARE", "TRIANGLE", "CROSS"};

bool ValidSlot(int32_t slot)
{
    return slot >= 0 && slot < CONTROLLER_SLOTS;
}

} // namespace

void CControllerScreen::AllocateResources()
{
    for (int32_t slot = 0; slot < CONTROLLER_SLOTS; ++slot)
    {
        m_SpinVelocity[slot] = {};
        m_SpinAngle[slot] = {};
        m_BaseRotation[slot] = kBaseRotation[slot % 4];
    }
}

void CControllerScreen::OnActivate()
{
    m_SeveralPads = 0;
    // The two are kept apart because they end differently: OnDeactivate clears the edited slot,
    // while m_AppliedPad lasts until Call 0 has used it, even after the page is left.
    m_EditedSlot = m_AppliedPad = EventPad();
    m_LabelsShown = false;
    if (CMenuObject* box = Find("BOX"))
    {
        box->SetVisible(false);
        box->SetAlpha(255);
    }
    if (!ValidSlot(m_EditedSlot))
    {
        m_EditedSlot = -1;
        return;
    }
    const int32_t slot = m_EditedSlot;
    const ControllerVector& base = m_BaseRotation[slot];
    const ControllerVector& spin = m_SpinAngle[slot];
    m_ZoomRotation = {base.x + spin.x, base.y + spin.y, base.z + spin.z};
    m_ZoomPosition = kGrid[slot];
    // For slot 0 the step is 14.75 / 35 in x, -3.75 / 35 in y and 18 / 35 in z. The 19 units from
    // z = -20 to the stop at -1 therefore take about 37 frames, slightly more than kZoomFrames.
    m_ZoomPositionStep = {(kZoomAim.x - m_ZoomPosition.x) / kZoomFrames,
                          (kZoomAim.y - m_ZoomPosition.y) / kZoomFrames,
                          (kZoomAim.z - m_ZoomPosition.z) / kZoomFrames};
    // Angles are treated as plain numbers, not wrapped at 360: slot 2 turns from 350 down to 16.5,
    // about 9.5 degrees a frame.
    m_ZoomRotationStep = {(kZoomRotationTarget.x - m_ZoomRotation.x) / kZoomFrames,
                          (kZoomRotationTarget.y - m_ZoomRotation.y) / kZoomFrames,
                          (kZoomRotationTarget.z - m_ZoomRotation.z) / kZoomFrames};
    if (CMenuObject* model = FindF("MODELCON%s", kSlotSuffix[slot]))
    {
        model->SetPosition(m_ZoomPosition.x, m_ZoomPosition.y, m_ZoomPosition.z);
        Click(CLICK_DOWN_RIGHT);
        model->SetVisible(true);
    }
    else
    {
        Click(CLICK_DOWN_RIGHT);
    }
}

void CControllerScreen::Update()
{
    if (!ValidSlot(m_EditedSlot))
    {
        return;
    }
    CMenuObject* box = Find("BOX");
    if (box)
    {
        // The test keeps the byte from wrapping: 255 falls by 8 a frame to 7, and the next step
        // gives 0 instead of 255.
        box->SetAlpha(static_cast<uint8_t>(box->m_Alpha[0] > 8 ? box->m_Alpha[0] - 8 : 0));
    }
    StepGlobeAxis(&m_ZoomPosition.x, kZoomTarget.x, &m_ZoomPositionStep.x);
    StepGlobeAxis(&m_ZoomPosition.y, kZoomTarget.y, &m_ZoomPositionStep.y);
    // Once z has reached or passed its target it is left alone, which is why the arrival test
    // below accepts any z at or beyond it.
    if (m_ZoomPosition.z < kZoomTarget.z)
    {
        StepGlobeAxis(&m_ZoomPosition.z, kZoomTarget.z, &m_ZoomPositionStep.z);
    }
    StepGlobeAxis(&m_ZoomRotation.x, kZoomRotationTarget.x, &m_ZoomRotationStep.x);
    StepGlobeAxis(&m_ZoomRotation.y, kZoomRotationTarget.y, &m_ZoomRotationStep.y);
    StepGlobeAxis(&m_ZoomRotation.z, kZoomRotationTarget.z, &m_ZoomRotationStep.z);

    CMenuObject* model = FindF("MODELCON%s", kSlotSuffix[m_EditedSlot]);
    Show(model, true);
    // The other axes are compared exactly, so they must land on their targets to the bit; a value
    // that merely came close would keep the labels hidden.
    const bool arrived = m_ZoomPosition.x == kZoomTarget.x && m_ZoomPosition.y == kZoomTarget.y &&
                         m_ZoomPosition.z >= kZoomTarget.z && m_ZoomRotation.x == kZoomRotationTarget.x &&
                         m_ZoomRotation.y == kZoomRotationTarget.y &&
                         m_ZoomRotation.z == kZoomRotationTarget.z;
    if (arrived && !m_LabelsShown)
    {
        // Once: activating the layout chooser every frame would take the
        // highlight back from the page's other objects.
        m_LabelsShown = true;
        Show(box, false);
        for (const char* label : kLabels)
        {
            Show(Find(label), true);
        }
        if (CMenuObject* chooser = Find("CHANGECONFIG"))
        {
            chooser->OnActivate();
        }
    }
    CMenuScriptHandler* handler = Handler();
    float shake = 0.0f;
    if (handler && handler->GetVariableInt("RANDOMVIBRATE") != 0)
    {
        // The sign flips with every frame count. The shake is added only to the angles given to
        // the model, so m_ZoomRotation stays exact for the arrival test.
        shake = (GetMenuServices().GetFrameCount() & 1) ? 0.75f : -0.75f;
    }
    if (model)
    {
        model->SetPosition(m_ZoomPosition.x, m_ZoomPosition.y, m_ZoomPosition.z);
        model->SetRotation3D(m_ZoomRotation.x + shake / 2.0f, m_ZoomRotation.y + shake, m_ZoomRotation.z);
    }
}

void CControllerScreen::OnDeactivate()
{
    m_SeveralPads = 0;
    m_EditedSlot = -1;
}

void CControllerScreen::SpinPadModel()
{
    const int32_t slot = EventPad();
    if (!ValidSlot(slot))
    {
        return;
    }
    ControllerVector& velocity = m_SpinVelocity[slot];
    if (velocity.x != 0.0f || velocity.y != 0.0f || velocity.z != 0.0f)
    {
        return;
    }
    // One speed serves all three axes: a remainder of 37 gives 8.7, and each axis then gets 0, 8.7
    // or -8.7. If all three draw 0, the slot still counts as at rest and the next press draws
    // again.
    const float speed = static_cast<float>(rt::Rand() % 50) / 10.0f + 5.0f;
    m_SpinAngle[slot] = {};
    for (float* axis : {&velocity.x, &velocity.y, &velocity.z})
    {
        const int32_t way = rt::Rand() % 3;
        *axis = way == 0 ? 0.0f : way == 1 ? speed : -speed;
    }
    Click(CLICK_SPIN);
}

void CControllerScreen::CopySettings(bool options)
{
    // A new copy replaces an earlier one and starts zeroed. The options stay zero unless they are
    // asked for and a handler exists, so Call 4 belongs after Call 3; after Call 1 it would hand
    // zeros to RestoreOptions.
    m_Copy = std::make_unique<ControllerSettingsCopy>();
    CMenuServices& services = GetMenuServices();
    for (int32_t pad = 0; pad < CONTROLLER_PADS; ++pad)
    {
        if (const CPSXPad* found = services.GetPad(pad))
        {
            m_Copy->layouts[pad] = static_cast<int16_t>(found->GetControlLayout());
            m_Copy->vibration[pad] = found->GetVibration();
        }
    }
    CMenuScriptHandler* handler = Handler();
    if (options && handler)
    {
        for (int32_t i = 0; i < MENU_OPTION_COUNT; ++i)
        {
            m_Copy->options[i] = handler->GetVariableInt(MENU_OPTION_VARIABLES[i]);
        }
    }
}

// Needs m_Copy to be set; Call checks that before coming here.
void CControllerScreen::RestorePads()
{
    CMenuServices& services = GetMenuServices();
    for (int32_t pad = 0; pad < CONTROLLER_PADS; ++pad)
    {
        services.SetPadControlLayout(pad, m_Copy->layouts[pad]);
        if (CPSXPad* found = services.GetPad(pad))
        {
            found->SetVibration(m_Copy->vibration[pad] != 0);
        }
    }
}

void CControllerScreen::Call(int32_t n)
{
    CMenuServices& services = GetMenuServices();
    switch (n)
    {
    case 0:
        if (m_AppliedPad >= 0)
        {
            CMenuScriptHandler* handler = Handler();
            if (CPSXPad* pad = services.GetPad(m_AppliedPad); pad && handler)
            {
                pad->SetVibration(handler->GetVariableInt("CONTROLVIBRATE") != 0);
            }
            if (handler)
            {
                // The script variable counts layouts from 1 and the pad from 0, so CONTROLCONFIG 3
                // selects layout 2.
                services.SetPadControlLayout(m_AppliedPad, handler->GetVariableInt("CONTROLCONFIG") - 1);
            }
            // Makes Call 0 work once per activation; repeating it changes nothing until OnActivate
            // names a pad again.
            m_AppliedPad = -1;
        }
        break;
    case 1:
    case 3:
        CopySettings(n == 3);
        break;
    case 2:
    case 4:
        if (m_Copy)
        {
            RestorePads();
            if (n == 4)
            {
                services.RestoreOptions(m_Copy->options);
            }
            // Dropping the copy makes a second restore do nothing until Call 1 or 3 takes a new
            // one.
            m_Copy.reset();
        }
        break;
    default:
        break;
    }
}
