/*
 * Carries the About box's dialog procedure and the small helpers around it. It centres dialogs on
 * the frame, builds the Japanese sentence naming the window system, and opens the box and the help
 * file in appSettings' current language. AboutProc fills the platform sentence when the dialog
 * starts, draws the picture at its placeholder item on paint, and closes the box on any command.
 */
#include "shell/about.h"

#include "platform/dialog_box.h"
#include "platform/gui.h"
#include "platform/paint.h"
#include "resources/dialogs.h"
#include "settings/settings.h"
#include "shell/shell_state.h"

namespace karven {

namespace {

struct PlatformWording {
    std::string_view name;
    std::string_view shown;
};
// Window-system names with a friendlier wording; a name not listed here is shown in brackets after
// "Linux".
constexpr PlatformWording kPlatforms[] = {
    {"xcb", "Linux (X11)"},
    {"wayland", "Linux (Wayland)"},
    {"wayland-egl", "Linux (Wayland)"},
    {"offscreen", "Linux (offscreen)"},
};

}  // namespace

void centreDialog(WindowHandle dialog) {
    platform::centreDialogOn(dialog, shell.frameWindow);
}

std::string aboutPlatformSentence(std::string_view platformName) {
    // For an unknown name "foo" the result is "Linux (foo)"; an empty name leaves plain "Linux".
    std::string shown = "Linux";
    for (const PlatformWording& wording : kPlatforms)
        if (wording.name == platformName) shown = wording.shown;
    if (shown == "Linux" && !platformName.empty()) shown += " (" + std::string(platformName) + ")";
    return "このプログラムは" + shown + " 上で作動するバイナリエディタです。";
}

bool AboutProc(WindowHandle dialog, std::uint32_t message, std::uint32_t, std::uint32_t) {
    switch (message) {
        case platform::kMsgInitDialog:
            centreDialog(dialog);
            // The sentence is set only when the dialog has that text item; a dialog resource
            // without it is left unchanged.
            if (platform::dialogItem(dialog, kIdAboutPlatformText) != 0)
                platform::setDialogItemText(dialog, kIdAboutPlatformText,
                                            aboutPlatformSentence(platform::platformName()));
            return true;
        case platform::kMsgPaint: {
            auto surface = platform::beginPaint(dialog);
            const WindowHandle anchor = platform::dialogItem(dialog, kIdAboutPicture);
            // The bitmap's top-left corner goes at the placeholder item's position in the dialog,
            // and only when both a paint surface and the item exist.
            if (surface && anchor != 0) {
                const platform::Rect at = platform::windowRectInParent(anchor);
                surface->drawBitmap("ABOUTBMP", at.left, at.top);
            }
            return true;
        }
        case platform::kMsgCommand:
            // Any command, whichever button sent it, ends the dialog with result 0.
            platform::endDialog(dialog, 0);
            return true;
        default:
            return false;
    }
}

void showAboutBox() {
    platform::dialogBox(aboutDialog(appSettings.language), shell.frameWindow, AboutProc);
}

void runHelp(platform::HelpCommand command) {
    platform::showHelp(shell.frameWindow, kHelpFile, command, appSettings.language);
}

}  // namespace karven
