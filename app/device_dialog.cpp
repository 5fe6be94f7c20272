/*
 * Holds the dialog's state and rules: which drivers and full-screen modes are offered and which of
 * them are selected. ReadSubSystems comes first, OnInitDialog then fills both lists, and the
 * selection methods change the state as the player moves through them. List positions and kit mode
 * indices are separate numbers, since skipped modes leave gaps, so an item carries its kit index
 * as data. OnOk and OnCancel only log and give the result; the choice itself is read from the
 * getters.
 */
#include "app/device_dialog.h"

#include "core/trace.h"
#include "platform/rt/rt.h"

void CListControl::Clear()
{
    m_Items.clear();
    m_Selection = -1;
}

int32_t CListControl::AddItem(const char* text, int32_t data)
{
    m_Items.push_back({text ? text : "", data});
    return GetCount() - 1;
}

// The pointer reaches into the item vector, so it holds only until the list is next changed by
// AddItem or Clear.
const CListControl::CItem* CListControl::GetItem(int32_t index) const
{
    return index >= 0 && index < GetCount() ? &m_Items[static_cast<size_t>(index)] : nullptr;
}

void CListControl::SetSelection(int32_t index)
{
    m_Selection = GetItem(index) ? index : -1;
}

// Modes 0 (640 x 480 in a window), 1 (640 x 480 exclusive) and 2 (800 x 600 exclusive) give item 0
// with data 1 and item 1 with data 2, and the result is item 1. The list must come in empty, as
// the fallback to item 0 and the test for an empty list look at the whole list.
int32_t AddVideoModes(const RwVideoMode* modes, int32_t count, CListControl* list)
{
    int32_t default640 = -1;
    int32_t default800 = -1;
    for (int32_t i = 0; i < count; ++i)
    {
        const RwVideoMode& m = modes[i];
        const bool exclusive = (m.flags & rwVIDEOMODEEXCLUSIVE) != 0;
        Trace(-1, TRACE_GENERAL, "Mode #%d: %d x %d x %d, exclusive: %s\n", i, m.width, m.height, m.depth,
              exclusive ? "YES" : "NO");
        if (!exclusive)
        {
            Trace(-1, TRACE_GENERAL, "Mode #%d is windowed mode - skipping it.\n", i);
            continue;
        }
        if (m.width < 640 || m.height < 480)
        {
            Trace(-1, TRACE_GENERAL, "Mode #%d is too small - skipping it.\n", i);
            continue;
        }
        char text[80];
        rt::FormatBounded(text, sizeof text, "%lu x %lu x %lu", static_cast<unsigned long>(m.width),
                          static_cast<unsigned long>(m.height), static_cast<unsigned long>(m.depth));
        const int32_t item = list->AddItem(text, i);
        Trace(-1, TRACE_GENERAL, "RW mode %d has been given dlg index %d.\n", i, item);
        // The `< 0` test keeps the first match, so a later 640 x 480 mode of another depth does
        // not replace it.
        if (m.width == 640 && m.height == 480 && default640 < 0)
        {
            Trace(-1, TRACE_GENERAL, "Setting this mode as default 640x480 mode.\n");
            default640 = item;
        }
        if (m.width == 800 && m.height == 600 && default800 < 0)
        {
            Trace(-1, TRACE_GENERAL, "Setting this mode as default 800x600 mode.\n");
            default800 = item;
        }
    }
    if (default800 >= 0)
        return default800;
    if (default640 >= 0)
        return default640;
    if (list->GetCount() == 0)
        return -1;
    Trace(-1, TRACE_GENERAL,
          "Error - severe lack of available screen resolutions. Picking the first mode in the "
          "list and hoping for the best.\n");
    return 0;
}

bool CDeviceDialog::ReadSubSystems()
{
    const RwInt32 count = RwEngineGetNumSubSystems();
    if (count <= 0)
        return false;
    m_NumSubSystems = count < MAX_SUBSYSTEMS ? count : MAX_SUBSYSTEMS;
    for (int32_t i = 0; i < m_NumSubSystems; ++i)
    {
        // A subsystem that gives no information keeps its place under an empty name, so that array
        // positions stay equal to kit indices.
        if (!RwEngineGetSubSystemInfo(&m_SubSystems[i], i))
            rt::CopyBounded(m_SubSystems[i].name, sizeof m_SubSystems[i].name, "");
    }
    m_SelectedSubSystem = RwEngineGetCurrentSubSystem();
    return true;
}

bool CDeviceDialog::OnInitDialog()
{
    m_DriverList.Clear();
    for (int32_t i = 0; i < m_NumSubSystems; ++i)
    {
        const int32_t item = m_DriverList.AddItem(m_SubSystems[i].name, i);
        if (i == m_SelectedSubSystem)
            m_DriverList.SetSelection(item);
    }
    return dialogAddModes();
}

void CDeviceDialog::OnDriverSelected(int32_t item)
{
    const CListControl::CItem* chosen = m_DriverList.GetItem(item);
    if (!chosen || chosen->m_Data == m_SelectedSubSystem)
        return;
    m_DriverList.SetSelection(item);
    m_SelectedSubSystem = chosen->m_Data;
    RwEngineSetSubSystem(m_SelectedSubSystem);
    // dialogAddModes returns before its own clearing when there are no modes; without this line
    // the old driver's modes would stay on offer.
    m_ResolutionList.Clear();
    dialogAddModes();
}

void CDeviceDialog::OnResolutionSelected(int32_t item)
{
    const CListControl::CItem* chosen = m_ResolutionList.GetItem(item);
    if (!chosen)
        return;
    m_ResolutionList.SetSelection(item);
    m_SelectedVideoMode = chosen->m_Data;
}

int32_t CDeviceDialog::OnOk()
{
    Trace(-1, TRACE_GENERAL, "User clicked ok: default_mode is %d; GcurSelVM is %d\n", m_DefaultVideoMode,
          m_SelectedVideoMode);
    return 1;
}

int32_t CDeviceDialog::OnCancel()
{
    Trace(-1, TRACE_GENERAL, "User clicked cancel!\n");
    return 0;
}

bool CDeviceDialog::dialogAddModes()
{
    Trace(-1, TRACE_GENERAL, "dialogAddModes...\n");
    const RwInt32 count = RwEngineGetNumVideoModes();
    Trace(-1, TRACE_GENERAL, "Found %d video modes.\n", count < 0 ? 0 : count);
    if (count <= 0)
    {
        Trace(-1, TRACE_GENERAL,
              "Error! No video modes found! Must be a really old graphics card, or something. "
              "Bye bye.\n");
        m_Chooser.ShowMessage("Sorry...",
                              "Your video adapter or driver reports that is not capable of running the "
                              "game.\nThe application will now exit.\n");
        return false;
    }
    const RwInt32 desktopIndex = RwEngineGetCurrentVideoMode();
    RwVideoMode desktop = {};
    if (!RwEngineGetVideoModeInfo(&desktop, desktopIndex))
        desktop = {};
    Trace(-1, TRACE_GENERAL, "Desktop mode (RW mode %d) info: width %d height %d depth %d flags 0x%0x.\n",
          desktopIndex, desktop.width, desktop.height, desktop.depth, desktop.flags);

    std::vector<RwVideoMode> modes(static_cast<size_t>(count));
    for (RwInt32 i = 0; i < count; ++i)
    {
        // A mode that cannot be read becomes all zeros: without the exclusive flag AddVideoModes
        // skips it, while the modes after it keep their kit indices.
        if (!RwEngineGetVideoModeInfo(&modes[static_cast<size_t>(i)], i))
            modes[static_cast<size_t>(i)] = {};
    }
    m_ResolutionList.Clear();
    const int32_t item = AddVideoModes(modes.data(), count, &m_ResolutionList);
    if (item < 0)
    {
        // Nothing to offer in full screen: play in a window on the desktop
        // mode rather than choose an item of an empty list.
        Trace(-1, TRACE_GENERAL,
              "No full-screen mode to offer - using the desktop mode (RW mode %d) in a window.\n",
              desktopIndex);
        m_DefaultVideoMode = desktopIndex;
        m_SelectedVideoMode = desktopIndex;
        return true;
    }
    // `item` is a place in the list; its data is the kit's mode index, the number the getters hand
    // out.
    m_DefaultVideoMode = m_ResolutionList.GetItem(item)->m_Data;
    m_SelectedVideoMode = m_DefaultVideoMode;
    m_ResolutionList.SetSelection(item);
    return true;
}
