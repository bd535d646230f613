/*
 * Brings the editor up. runEditor checks that a display is named, initialises the toolkit, and
 * either passes the command line to the running instance or becomes the first instance. As the
 * first instance it fills an EditorStart from the environment and the argument list and calls
 * startEditor. startEditor resets the shell state, reads the information file, registers the three
 * window classes, loads the menu and attaches its check marks, then creates and shows the frame
 * and serves the hand-off. After that it adds the buttons and accelerators. Both exits of the
 * first instance release the instance claim.
 */
#include "shell/startup.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "commands/report.h"
#include "core/messages.h"
#include "platform/dialogs.h"
#include "platform/gui.h"
#include "platform/menu.h"
#include "platform/single_instance.h"
#include "resources/menus.h"
#include "settings/infofile.h"
#include "shell/cli.h"
#include "shell/frame.h"
#include "shell/handoff.h"
#include "shell/mdi_child.h"
#include "shell/menu_marks.h"
#include "shell/shell_state.h"
#include "shell/toolbar.h"

namespace karven {

namespace {

// Language 0 selects index 0, and every other language value selects index 1.
constexpr std::string_view kTitles[] = {"Orlune's バイナリエディタ", "Orlune Binery Editer"};

struct ClassEntry {
    std::string_view name;
    platform::WindowProc proc;
};
// startEditor registers these in order and stops at the first failure. The frame is created with
// the first name and the toolbar buttons with the third.
constexpr ClassEntry kClasses[] = {
    {"DarOzur", FrameWndProc},
    {"MdiChild", MdiChildWndProc},
    {"CustomButton", CustomButtonProc},
};

// Kept at namespace scope because setOptionMarks is given its address. emplace builds it only once
// the menu handle exists.
std::optional<MenuOptionMarks> menuMarks;

// True as soon as one of the three variables is set and non-empty. An empty value counts as unset.
bool displayReachable() {
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

// Returns an empty string when getcwd fails, for example on a path longer than 4096 bytes. The
// resize drops the zero bytes after the terminator.
std::string workingDirectory() {
    std::string cwd(4096, '\0');
    if (!::getcwd(cwd.data(), cwd.size())) return {};
    cwd.resize(std::strlen(cwd.c_str()));
    return cwd;
}

}  // namespace

std::string_view programTitle(int language) {
    return kTitles[language == 0 ? 0 : 1];
}

WindowHandle startEditor(const EditorStart& start) {
    // Resetting the whole state means a repeated call starts with zero handles and an empty
    // hand-off buffer.
    shell = ShellState{};
    shell.infoFilePath = start.infoFilePath;
    shell.startupFileName = start.fileName;

    StartupSettings startup;
    // An arena overflow is only reported. Start-up carries on with whatever startup holds.
    const InfoReadResult read = readInfoFile(shell.infoFilePath, startup);
    if (read.arenaOverflow)
        report({TextId::TooManyPartEditInfo, platform::BoxIcon::Exclamation, true,
                platform::BeepKind::Simple});

    // Read after the information file, and used for the toolkit language, the menu and the title.
    const int language = appSettings.language;
    platform::useToolkitLanguage(language);
    for (const ClassEntry& entry : kClasses)
        if (!platform::registerWindowClass(entry.name, entry.proc)) return 0;

    shell.frameMenu = platform::loadMenu(frameMenu(language));
    if (shell.frameMenu == 0) return 0;
    menuMarks.emplace(shell.frameMenu);
    setOptionMarks(&*menuMarks);

    platform::WindowParams params;
    params.className = "DarOzur";
    params.title = programTitle(language);
    params.style = platform::kStyleOverlapped | platform::kStyleClipChildren;
    params.x = startup.windowX;
    params.y = startup.windowY;
    params.width = startup.windowWidth;
    params.height = startup.windowHeight;
    const WindowHandle frame = platform::createWindow(params);
    // shell.mdiClient was zeroed above, so it is non-zero only if creating the frame set it. A
    // frame without a client is destroyed, and start-up fails.
    if (frame == 0 || shell.mdiClient == 0) {
        if (frame) platform::destroyWindow(frame);
        return 0;
    }
    platform::setMainWindow(frame);
    // Hand-off replies land in shell.handoffBuffer, sized for the 5-byte tag area plus a full file
    // name.
    platform::serveHandoff(frame, shell.handoffBuffer, sizeof shell.handoffBuffer,
                           MSG_HANDOFF_QUERY, MSG_HANDOFF_OPEN, MSG_HANDOFF_RELEASE);
    platform::showWindow(frame, platform::Show::Normal);
    platform::updateWindow(frame);

    applyStartupMarks(startup);
    // The buttons go into shell.toolbarWindow, which this function never sets itself. On failure
    // the frame is destroyed and 0 returned.
    if (!createToolbarButtons(shell.toolbarWindow)) {
        platform::destroyWindow(frame);
        return 0;
    }
    platform::installAccelerators(platform::loadAccelerators(acceleratorTable()), frame);

    // A negative initMarker from the information file marks the first start.
    if (startup.initMarker < 0) {
        // The place the window manager gave the frame is the one to keep;
        // the About box comes after the file has been written.
        platform::waitUntilShown(frame);
        writeEditingStatus();
        // Posted, so the About box runs only once the event loop has started.
        platform::postMessage(frame, platform::kMsgCommand, CMD_HELP_ABOUT, 0);
    }
    return frame;
}

int runEditor(int argc, char** argv) {
    if (!displayReachable()) {
        std::fputs("karven: no display (set DISPLAY or WAYLAND_DISPLAY)\n", stderr);
        return 1;
    }
    platform::initialize(argc, argv);

    // A secondary start passes its arguments on through runNewInstance and never creates a window.
    const std::string socketPath = platform::instanceSocketPath();
    if (platform::claimInstance(socketPath) == platform::InstanceRole::Secondary)
        return runNewInstance(socketPath, argc, argv);

    EditorStart start;
    start.infoFilePath = infoFilePathFromEnvironment();
    // Only an argument that editorFileArgument finds is made absolute against the current
    // directory.
    if (auto file = editorFileArgument(argc, argv))
        start.fileName = absoluteName(*file, workingDirectory());
    if (startEditor(start) == 0) {
        platform::releaseInstance();
        std::fputs("karven: the main window could not be created\n", stderr);
        return 1;
    }
    const int exitCode = platform::runEventLoop();
    platform::releaseInstance();  // the next start then finds no socket to clean up
    return exitCode;
}

}  // namespace karven
