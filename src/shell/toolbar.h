// The nine picture buttons of the button bar (class CustomButton).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/paint.h"
#include "platform/window.h"

namespace karven {

using platform::WindowHandle;

struct ToolbarButton {
    std::uint32_t command;  // also the button's child identifier
    std::string_view name;  // the bitmap resource is the name followed by "BMP"
    platform::Point bitmapSize;
};

// In the order of the bar.
std::span<const ToolbarButton> toolbarButtons();

// Placement of button `index` (0-based) in the strip: 22 by 21 at y 2, from x
// 10, with an extra gap after the 3rd and the 8th button.
platform::Rect toolbarButtonRect(int index);

enum class ButtonLook { Raised, Pressed };
// Draws a button of width W and height H with its bitmap.
void drawButton(platform::Surface& surface, int width, int height, std::string_view bitmap,
                ButtonLook look);

// The pointer position counts as inside when x and y, read as unsigned 16-bit
// values, are at most W and H: left of or above the button is outside.
bool pointerInsideButton(std::uint32_t lParam, int width, int height);

platform::MessageResult CustomButtonProc(WindowHandle window, std::uint32_t message,
                                         std::uint32_t wParam, std::uint32_t lParam);

// Creates the nine buttons in `strip`; false when one of them could not be made.
bool createToolbarButtons(WindowHandle strip);

}  // namespace karven
