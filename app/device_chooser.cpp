/*
 * Draws the display dialog as rows of text and turns keys and clicks into actions on a
 * CDeviceDialog. The window chooser's loop draws the rows, waits for an event, has the controls
 * translate it into an EChooserAction and applies that, until a result of 0 or more ends it.
 * Translating moves at most the focus; only Apply reaches the dialog's state. Drawing and
 * hit-testing rely on the same position constants and row text, so both must change together.
 */
#include "app/device_chooser.h"

#include <memory>

#include "app/ui_event_queue.h"
#include "core/trace.h"
#include "platform/input/input.h"
#include "platform/kit/kit.h"
#include "platform/os/os.h"

namespace
{
constexpr int32_t kCell = TEXT_CELL;
constexpr int32_t kLeft = 40;
constexpr int32_t kDriverY = 112;
constexpr int32_t kResolutionY = 160;
constexpr int32_t kButtonY = 200;
constexpr int32_t kOkX = 72;
constexpr int32_t kCancelX = 168;
constexpr char kOk[] = "[ OK ]";
constexpr char kCancel[] = "[ Cancel ]";

// The box is half-open: `chars` cells wide and one cell high, with the right and bottom edges
// outside, so adjoining boxes do not both claim a pixel.
bool Inside(int32_t x, int32_t y, int32_t left, int32_t top, int32_t chars)
{
    return x >= left && x < left + chars * kCell && y >= top && y < top + kCell;
}

// The row of a list: "> < text >" with the focus mark in the first cell,
// the arrows in the third and the last. An empty list shows what the game
// then does.
std::string ListRow(const CListControl& list, bool focused, const char* empty)
{
    const CListControl::CItem* item = list.GetItem(list.GetSelection());
    return std::string(focused ? "> " : "  ") + "< " + (item ? item->m_Text : std::string(empty)) + " >";
}

constexpr char kNoDriver[] = "(none)";
constexpr char kNoResolution[] = "640 x 448 in a window";

// The item `delta` away, held at the list's ends: in a list of 3, item 2 stepped by 1 stays 2.
// Without a selection (-1) either step lands on item 0, and -1 comes back only for an empty list.
int32_t Step(const CListControl& list, int32_t delta)
{
    const int32_t count = list.GetCount();
    if (count == 0)
        return -1;
    const int32_t next = list.GetSelection() + delta;
    return next < 0 ? 0 : (next >= count ? count - 1 : next);
}
} // namespace

EChooserAction CDeviceChooserControls::OnKey(uint8_t key)
{
    switch (key)
    {
    case input::kKeyTab:
        // Wraps from Cancel back to the driver list: (3 + 1) % 4 is 0.
        m_Focus = (m_Focus + 1) % FOCUS_COUNT;
        return EChooserAction::None;
    case input::kKeyUp:
    case input::kKeyLeft:
        return m_Focus == 0 ? EChooserAction::DriverPrevious
                            : (m_Focus == 1 ? EChooserAction::ResolutionPrevious : EChooserAction::None);
    case input::kKeyDown:
    case input::kKeyRight:
        return m_Focus == 0 ? EChooserAction::DriverNext
                            : (m_Focus == 1 ? EChooserAction::ResolutionNext : EChooserAction::None);
    case input::kKeyReturn:
    case input::kKeyNumPadEnter:
        return m_Focus == 3 ? EChooserAction::Cancel : EChooserAction::Ok;
    case input::kKeyEscape:
        return EChooserAction::Cancel;
    default:
        return EChooserAction::None;
    }
}

EChooserAction CDeviceChooserControls::OnClick(int32_t x, int32_t y)
{
    const struct
    {
        int32_t m_Y;
        const CListControl& m_List;
        EChooserAction m_Previous;
        EChooserAction m_Next;
        const char* m_Empty;
    } rows[] = {
        {kDriverY, m_Dialog.GetDriverList(), EChooserAction::DriverPrevious, EChooserAction::DriverNext,
         kNoDriver},
        {kResolutionY, m_Dialog.GetResolutionList(), EChooserAction::ResolutionPrevious,
         EChooserAction::ResolutionNext, kNoResolution},
    };
    for (int32_t i = 0; i < 2; ++i)
    {
        // Measured from the text as drawn, since the right arrow's cell moves with the length of
        // the selected item.
        const int32_t length = static_cast<int32_t>(ListRow(rows[i].m_List, false, rows[i].m_Empty).size());
        if (!Inside(x, y, kLeft, rows[i].m_Y, length))
            continue;
        // A click on an arrow moves the focus to its list too; a click on a button leaves the
        // focus alone.
        m_Focus = i;
        const int32_t cell = (x - kLeft) / kCell;
        if (cell == 2)
            return rows[i].m_Previous;
        if (cell == length - 1)
            return rows[i].m_Next;
        return EChooserAction::None;
    }
    if (Inside(x, y, kOkX, kButtonY, static_cast<int32_t>(sizeof kOk - 1)))
        return EChooserAction::Ok;
    if (Inside(x, y, kCancelX, kButtonY, static_cast<int32_t>(sizeof kCancel - 1)))
        return EChooserAction::Cancel;
    return EChooserAction::None;
}

int32_t CDeviceChooserControls::Apply(EChooserAction action)
{
    switch (action)
    {
    case EChooserAction::DriverPrevious:
    case EChooserAction::DriverNext:
    {
        // At an end of the list Step gives the selected item again, which OnDriverSelected
        // ignores, so the driver is not set anew.
        const int32_t item = Step(m_Dialog.GetDriverList(), action == EChooserAction::DriverNext ? 1 : -1);
        if (item >= 0)
            m_Dialog.OnDriverSelected(item);
        return -1;
    }
    case EChooserAction::ResolutionPrevious:
    case EChooserAction::ResolutionNext:
    {
        const int32_t item =
            Step(m_Dialog.GetResolutionList(), action == EChooserAction::ResolutionNext ? 1 : -1);
        if (item >= 0)
            m_Dialog.OnResolutionSelected(item);
        return -1;
    }
    case EChooserAction::Ok:
        return m_Dialog.OnOk();
    case EChooserAction::Cancel:
        return m_Dialog.OnCancel();
    case EChooserAction::None:
        break;
    }
    return -1;
}

std::vector<CTextLine> CDeviceChooserControls::GetLines() const
{
    // The mark takes the cell left of the label, which is why the buttons are drawn one cell
    // before kOkX and kCancelX: the label itself stays where OnClick looks for it.
    std::string ok = std::string(m_Focus == 2 ? ">" : " ") + kOk;
    std::string cancel = std::string(m_Focus == 3 ? ">" : " ") + kCancel;
    return {
        {kLeft, 40, "Vantor Velloria display configuration"},
        {kLeft, 64, "Please select a display driver and resolution"},
        {kLeft, 96, "Display driver"},
        {kLeft, kDriverY, ListRow(m_Dialog.GetDriverList(), m_Focus == 0, kNoDriver)},
        {kLeft, 144, "Display resolution"},
        {kLeft, kResolutionY, ListRow(m_Dialog.GetResolutionList(), m_Focus == 1, kNoResolution)},
        {kOkX - kCell, kButtonY, ok},
        {kCancelX - kCell, kButtonY, cancel},
        {kLeft, 240, "Arrows: change   Tab: next   Enter: OK   Escape: Cancel"},
    };
}

namespace
{
// The dialog's background: a dark blue.
constexpr RwRGBA kBackground = {16, 32, 64, 255};
} // namespace

int32_t CWindowDeviceChooser::Run(CDeviceDialog& dialog)
{
    // Cleared first, so that a failed OnInitDialog, which also gives 0, is not taken for the
    // player's Cancel.
    m_Cancelled = false;
    if (!dialog.OnInitDialog())
        return 0;
    m_Window.Show();
    CDeviceChooserControls controls(dialog);
    CUiEventQueue events;
    auto canvas = std::make_unique<CTextCanvas>(m_Window);
    int32_t result = -1;
    while (result < 0)
    {
        canvas->Draw(controls.GetLines(), kBackground);
        input::UiEvent event;
        if (!events.Wait(m_Window, &event))
        {
            // Closing the window answers the dialog as Cancel; the request
            // stays for the main loop's window procedure.
            result = dialog.OnCancel();
            break;
        }
        const EChooserAction action = event.m_Type == input::UiEvent::Type::KeyDown
                                          ? controls.OnKey(event.m_Key)
                                          : controls.OnClick(event.m_X, event.m_Y);
        if (action == EChooserAction::DriverPrevious || action == EChooserAction::DriverNext)
        {
            // A driver is chosen on an open engine that has not started.
            canvas.reset();
            // The change happens between two canvases: the old one is destroyed before it and a
            // new one is made after it.
            result = controls.Apply(action);
            canvas = std::make_unique<CTextCanvas>(m_Window);
        }
        else
        {
            result = controls.Apply(action);
        }
    }
    // A 0 here can only come from OnCancel, as a failed start has returned above.
    m_Cancelled = result == 0;
    return result;
}

void CWindowDeviceChooser::ShowMessage(const char* title, const char* text)
{
    os::ShowMessageBox(title, text);
}
