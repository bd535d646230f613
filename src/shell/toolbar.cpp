/*
 * Builds and runs the nine toolbar buttons. createToolbarButtons makes one CustomButton child per
 * kButtons entry in the strip, places it with toolbarButtonRect and gives it the entry's command
 * as its control id. CustomButtonProc paints each button raised or pressed through drawButton,
 * finding the bitmap by looking the control id up in kButtons. It captures the pointer while the
 * left button is held and, on a release over the button, posts that id to shell.frameWindow as a
 * command. Because the id is also the command, a button's id and its command are one value.
 */
#include "shell/toolbar.h"

#include <string>

#include "platform/gui.h"
#include "platform/paint.h"
#include "resources/menus.h"
#include "shell/shell_state.h"
#include "view/bar_frame.h"

namespace karven {

namespace {

// The index fixes the x place: the gaps before index 3 and index 8 split the bar into three groups
// of 3, 5 and 1 buttons.
constexpr ToolbarButton kButtons[] = {
    {CMD_FILE_OPEN, "OPEN", {18, 16}},          {CMD_FILE_CLOSE, "CLOSE", {18, 16}},
    {CMD_FILE_SAVE, "SAVE", {16, 16}},          {CMD_EDIT_FIND, "FIND", {18, 16}},
    {CMD_EDIT_FIND_NEXT, "FINDNEXT", {18, 16}}, {CMD_EDIT_FIND_BACKWARD, "FINDBACK", {18, 16}},
    {CMD_EDIT_JUMP, "JUMP", {18, 17}},          {CMD_EDIT_NEXT_DIFFERENCE, "COMPARE", {18, 16}},
    {CMD_WINDOW_NEXT, "NEXTWIN", {18, 16}},
};

// With toolbarHeight 25, a button is 22 wide and 21 high, and a group gap is 11.
constexpr int kButtonWidth = toolbarHeight - 3;
constexpr int kButtonHeight = toolbarHeight - 4;
constexpr int kGroupGap = (toolbarHeight - 3) / 2;

// Linear search over the table. It returns null for an id that is not a button command, and such a
// button is then drawn without a bitmap.
const ToolbarButton* findButton(int id) {
    for (const ToolbarButton& button : kButtons)
        if (static_cast<int>(button.command) == id) return &button;
    return nullptr;
}

void drawButtonWindow(WindowHandle window, platform::Surface& surface, ButtonLook look) {
    const platform::Rect client = platform::clientRect(window);
    const ToolbarButton* button = findButton(platform::controlIdOf(window));
    // For example, "OPEN" becomes "OPENBMP".
    const std::string bitmap = button ? std::string(button->name) + "BMP" : std::string();
    drawButton(surface, client.width(), client.height(), bitmap, look);
}

void drawButtonNow(WindowHandle window, ButtonLook look) {
    // Draws at once, outside a paint cycle. Nothing is drawn when no surface can be had.
    if (auto surface = platform::windowSurface(window)) drawButtonWindow(window, *surface, look);
}

// Where the button stands in the frame's window, for end-to-end tests that
// click it (the window manager may move the frame after the first paint).
void traceButtonPlace(WindowHandle window) {
    // The button's origin, converted to the top-level window's coordinates, is traced with its
    // control id.
    const platform::Point at = platform::clientToTopLevel(window, {0, 0});
    platform::trace("button", std::to_string(platform::controlIdOf(window)) + " " +
                                  std::to_string(at.x) + " " + std::to_string(at.y));
}

}  // namespace

std::span<const ToolbarButton> toolbarButtons() {
    return kButtons;
}

platform::Rect toolbarButtonRect(int index) {
    // Worked values: index 0 sits at x 10, index 2 at 54, index 3 at 10 + 66 + 11 = 87, and index
    // 8 at 10 + 176 + 22 = 208.
    int x = 10 + index * kButtonWidth;
    if (index >= 3) x += kGroupGap;
    if (index >= 8) x += kGroupGap;
    return {x, 2, x + kButtonWidth, 2 + kButtonHeight};
}

void drawButton(platform::Surface& surface, int W, int H, std::string_view bitmap,
                ButtonLook look) {
    // After fillWithoutOutline's trimming, black covers pixels 0..W-1 by 0..H-1. Raised leaves a
    // white line at row and column 1 and a grey one at W-2 and H-2, with a light-grey face inside.
    // Pressed leaves only grey at row and column 1.
    fillWithoutOutline(surface, {0, 0, W + 1, H + 1}, platform::kBlack);
    if (look == ButtonLook::Raised) {
        fillWithoutOutline(surface, {1, 1, W, H}, platform::kWhite);
        fillWithoutOutline(surface, {2, 2, W, H}, platform::kGrey);
        fillWithoutOutline(surface, {2, 2, W - 1, H - 1}, platform::kLightGrey);
        // The pressed branch draws the bitmap one pixel further right and down, so the picture
        // appears to sink.
        if (!bitmap.empty()) surface.drawBitmap(bitmap, W / 2 - 9, H / 2 - 7);
    } else {
        fillWithoutOutline(surface, {1, 1, W, H}, platform::kGrey);
        fillWithoutOutline(surface, {2, 2, W, H}, platform::kLightGrey);
        if (!bitmap.empty()) surface.drawBitmap(bitmap, W / 2 - 8, H / 2 - 6);
    }
}

bool pointerInsideButton(std::uint32_t lParam, int width, int height) {
    // The test uses <=, so x equal to width still counts as inside. Example: lParam 0x0005000A on
    // a 22 by 21 button gives x 10 and y 5, which is inside.
    return static_cast<int>(lParam & 0xFFFF) <= width && static_cast<int>(lParam >> 16) <= height;
}

platform::MessageResult CustomButtonProc(WindowHandle window, std::uint32_t message,
                                         std::uint32_t wParam, std::uint32_t lParam) {
    const platform::Rect client = platform::clientRect(window);
    // Computed for every message, but only the mouse cases use it.
    const bool inside = pointerInsideButton(lParam, client.width(), client.height());
    // Only the low 16 bits of the message select the case.
    switch (message & 0xFFFF) {
        case platform::kMsgPaint:
            // A repaint always shows the raised look, also while the button is held.
            if (auto surface = platform::beginPaint(window))
                drawButtonWindow(window, *surface, ButtonLook::Raised);
            traceButtonPlace(window);
            return 0;
        case platform::kMsgLButtonDown:
            // The capture keeps later move and release messages coming here after the pointer
            // leaves the button.
            drawButtonNow(window, ButtonLook::Pressed);
            platform::setCapture(window);
            return platform::defaultWindowProc(window, message, wParam, lParam);
        case platform::kMsgMouseMove:
            // Moving back inside after leaving does not redraw, so the button stays raised until
            // the next press.
            if (inside) return platform::defaultWindowProc(window, message, wParam, lParam);
            drawButtonNow(window, ButtonLook::Raised);  // the capture stays
            return 0;
        case platform::kMsgLButtonUp:
            drawButtonNow(window, ButtonLook::Raised);
            // The command is posted only on a release over the button, with the button's handle as
            // lParam. The capture is released either way.
            if (inside)
                platform::postMessage(shell.frameWindow, platform::kMsgCommand,
                                      static_cast<std::uint32_t>(platform::controlIdOf(window)),
                                      window);
            platform::releaseCapture();
            return 0;
        default:
            return platform::defaultWindowProc(window, message, wParam, lParam);
    }
}

bool createToolbarButtons(WindowHandle strip) {
    for (std::size_t i = 0; i < std::size(kButtons); ++i) {
        const platform::Rect place = toolbarButtonRect(static_cast<int>(i));
        platform::WindowParams params;
        params.className = "CustomButton";
        params.parent = strip;
        params.style = platform::kStyleChild | platform::kStyleVisible | platform::kStyleTabStop;
        params.x = place.left;
        params.y = place.top;
        params.width = place.width();
        params.height = place.height();
        params.id = static_cast<int>(kButtons[i].command);
        // Stops at the first failure, and the buttons already made stay in the strip.
        if (platform::createWindow(params) == 0) return false;
    }
    return true;
}

}  // namespace karven
