// The display configuration dialog: a driver list (the kit's subsystems)
// and a resolution list (the full-screen modes worth offering), with OK and
// Cancel. The dialog's logic lives here; a chooser shows it and turns the
// player's keys and clicks into its calls (or, in tests, picks directly).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kit/kit.h"

// A drop-down list: items with a text and an integer of data.
class CListControl
{
public:
    struct CItem
    {
        std::string m_Text;
        int32_t m_Data = 0;
    };

    void Clear();
    // Appends an item; returns its index.
    int32_t AddItem(const char* text, int32_t data);
    int32_t GetCount() const { return static_cast<int32_t>(m_Items.size()); }
    // Null for an index outside 0 .. count - 1.
    const CItem* GetItem(int32_t index) const;
    // -1 when nothing is selected.
    int32_t GetSelection() const { return m_Selection; }
    // An index outside the list selects nothing.
    void SetSelection(int32_t index);

private:
    std::vector<CItem> m_Items;
    int32_t m_Selection = -1;
};

// Fills `list` with the modes worth offering, in kit order: exclusive
// (full-screen) modes of at least 640 x 480, the desktop's own size among
// them, each as "<width> x <height> x <depth>" with its kit mode index as
// data. Logs every mode and why it was skipped. Returns the default item:
// the first 800 x 600 item, else the first 640 x 480 item, else item 0; -1
// when the list is empty.
int32_t AddVideoModes(const RwVideoMode* modes, int32_t count, CListControl* list);

class CDeviceDialog;

// Shows the dialog and lets the player choose; tests stand in for the
// player with a scripted choice.
class CDeviceChooser
{
public:
    virtual ~CDeviceChooser() = default;
    // Runs the dialog modally: first dialog.OnInitDialog() (a false result
    // ends the dialog with 0), then the player's choices, ending with
    // dialog.OnOk() or dialog.OnCancel(), whose result it returns.
    virtual int32_t Run(CDeviceDialog& dialog) = 0;
    // A message box with an information icon and no owner.
    virtual void ShowMessage(const char* title, const char* text) = 0;
};

inline constexpr int32_t MAX_SUBSYSTEMS = 16;

class CDeviceDialog
{
public:
    explicit CDeviceDialog(CDeviceChooser& chooser) : m_Chooser(chooser) {}

    // Reads the kit's subsystems (at most 16) and takes the current one as
    // the selected one. False when the kit offers none.
    bool ReadSubSystems();

    // Fills the driver list (data: subsystem index) and selects the current
    // subsystem, then fills the resolution list. False (the dialog ends
    // with 0) when the resolution list cannot be filled.
    bool OnInitDialog();
    // The player picked driver list item `item`: a different subsystem is
    // set in the kit at once and the resolution list is filled again.
    void OnDriverSelected(int32_t item);
    // The player picked resolution list item `item`.
    void OnResolutionSelected(int32_t item);
    int32_t OnOk();
    int32_t OnCancel();

    // Fills the resolution list from the kit's modes (AddVideoModes) and
    // makes its default item the default and the selected mode. With no
    // mode at all, tells the player and returns false. An empty list falls
    // back to the kit's current mode (the desktop, in a window).
    bool dialogAddModes();

    const CListControl& GetDriverList() const { return m_DriverList; }
    const CListControl& GetResolutionList() const { return m_ResolutionList; }
    int32_t GetNumSubSystems() const { return m_NumSubSystems; }
    int32_t GetSelectedSubSystem() const { return m_SelectedSubSystem; }
    int32_t GetSelectedVideoMode() const { return m_SelectedVideoMode; }
    int32_t GetDefaultVideoMode() const { return m_DefaultVideoMode; }

private:
    CDeviceChooser& m_Chooser;
    CListControl m_DriverList;
    CListControl m_ResolutionList;
    int32_t m_NumSubSystems = 0;
    RwSubSystemInfo m_SubSystems[MAX_SUBSYSTEMS] = {};
    int32_t m_SelectedSubSystem = 0;
    int32_t m_SelectedVideoMode = -1; // kit mode index
    int32_t m_DefaultVideoMode = -1;  // kit mode index; -1 until the list was filled
};
