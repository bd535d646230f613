// The About box, dialog placement and the help commands.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/help.h"
#include "platform/window.h"

namespace karven {

using platform::WindowHandle;

// Moves a dialog so that its centre lies on the centre of the frame's client area.
void centreDialog(WindowHandle dialog);

bool AboutProc(WindowHandle dialog, std::uint32_t message, std::uint32_t wParam,
               std::uint32_t lParam);

// Runs the About box in the current language.
void showAboutBox();

// The Japanese About sentence naming the platform the program runs on;
// `platformName` is the window system's name ("xcb", "wayland", ...).
std::string aboutPlatformSentence(std::string_view platformName);

inline constexpr std::string_view kHelpFile = "karven.hlp";
// Help contents, help on help or quit, with the frame as owner.
void runHelp(platform::HelpCommand command);

}  // namespace karven
