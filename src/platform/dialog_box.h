// Dialogs built from templates (platform/templates.h). Their controls are
// windows, found by control id; the dialog procedure gets kMsgInitDialog once
// the controls exist and kMsgCommand (wParam = control id, with the
// notification code in the high 16 bits) for buttons. Enter presses the
// default button; Esc gives the command kIdCancel. The close box sends
// kMsgClose; a procedure that does not handle it gets kIdCancel as well.
// Tab and Shift+Tab move the focus through the controls in template order.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/gui.h"
#include "platform/templates.h"
#include "platform/window.h"

namespace karven::platform {

inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

// Answers true when it handled the message.
using DialogProc = bool (*)(WindowHandle dialog, std::uint32_t message, std::uint32_t wParam,
                            std::uint32_t lParam);

// Runs a modal dialog owned by `owner` and returns the result given to endDialog.
int dialogBox(const DialogTemplate& dialog, WindowHandle owner, DialogProc proc);
// A modeless dialog; it stays until destroyWindow.
WindowHandle createDialog(const DialogTemplate& dialog, WindowHandle owner, DialogProc proc);
void endDialog(WindowHandle dialog, int result);

// Moves the dialog so that its centre lies on the centre of the owner's
// client area.
void centreDialogOn(WindowHandle dialog, WindowHandle owner);

WindowHandle dialogItem(WindowHandle dialog, int id);
bool setDialogItemText(WindowHandle dialog, int id, std::string_view text);
std::string dialogItemText(WindowHandle dialog, int id);
bool setDialogItemChecked(WindowHandle dialog, int id, bool checked);
bool isDialogItemChecked(WindowHandle dialog, int id);
// Pixels of one dialog unit horizontally and vertically for the template's font.
Point dialogBaseUnits(const DialogTemplate& dialog);
// A rectangle in dialog units in pixels: x * base.x / 4, y * base.y / 8, rounded.
Rect dialogRectToPixels(const Rect& units, Point baseUnits);

// Test seam: while set, dialogBox does not wait for the user. The answerer is
// called once the dialog has been initialised (and centred); it may read and
// set items and press buttons (pressDialogButton). If the dialog is still open
// when it returns, it is ended with kIdCancel.
using DialogAnswerer = std::function<void(WindowHandle dialog, const DialogTemplate& resource)>;
void setDialogAnswerer(DialogAnswerer answerer);
void pressDialogButton(WindowHandle dialog, int id);
// What the close box does.
void pressDialogCloseBox(WindowHandle dialog);

// The font dialog: fixed-pitch fonts that exist. Returns false when cancelled.
struct FontChoice {
    std::string faceName;
    int height = 0;  // pixels
    int width = 0;
    int weight = 400;
    bool italic = false;
};
bool chooseFont(WindowHandle owner, FontChoice& font);
using FontAnswerer = std::function<bool(FontChoice&)>;
void setFontAnswerer(FontAnswerer answerer);

}  // namespace karven::platform
