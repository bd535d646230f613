/*
 * Runs the frame window. Creation builds the toolbar strip, the MDI client and the icon timer, and
 * opens a startup file. Each paint lays out the toolbar band, the MDI client and the info bar. A
 * close asks the documents one by one. Menu commands go through the kCommands table, and document
 * commands reach the active child as posted DOC_COMMAND_BASE + id messages. Hand-off messages are
 * passed to the hand-off functions. All of these share the shell and appSettings state.
 */
#include "shell/frame.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "commands/report.h"
#include "core/messages.h"
#include "core/program_state.h"
#include "document/lifecycle.h"
#include "platform/dialog_box.h"
#include "platform/dialogs.h"
#include "platform/drop.h"
#include "platform/gui.h"
#include "platform/mdi.h"
#include "platform/menu.h"
#include "platform/paint.h"
#include "platform/single_instance.h"
#include "resources/menus.h"
#include "settings/infofile.h"
#include "settings/settings.h"
#include "shell/about.h"
#include "shell/command_dialogs.h"
#include "shell/handoff.h"
#include "shell/mdi_child.h"
#include "shell/shell_state.h"
#include "view/bar_frame.h"

namespace karven {

namespace {

// Child id of the MDI client; the document windows' menu ids start at kFirstDocumentMenuId, listed
// in the frame menu's popup at kWindowPopupPosition, counting from 0.
constexpr int kMdiClientId = 1000;
constexpr std::uint32_t kFirstDocumentMenuId = 1001;
constexpr int kWindowPopupPosition = 3;

// Invalidates and redraws at once; a 0 handle, as activeDocument() gives with no document open, is
// ignored.
void repaint(WindowHandle window) {
    if (window == 0) return;
    platform::invalidate(window);
    platform::updateWindow(window);
}

// ---- Creation, layout, closing ----

platform::MessageResult create(WindowHandle frame) {
    // The handle goes into the shared state before anything else, so the following steps and other
    // modules can address the frame through shell.frameWindow.
    shell.frameWindow = frame;
    platform::setWindowMenu(frame, shell.frameMenu);
    // A plain static child serves as the toolbar strip; layout() gives it its size.
    platform::WindowParams strip;
    strip.className = "static";
    strip.parent = frame;
    strip.style = platform::kStyleChild | platform::kStyleVisible;
    shell.toolbarWindow = platform::createWindow(strip);
    shell.mdiClient =
        platform::createMdiClient(frame, platform::subMenu(shell.frameMenu, kWindowPopupPosition),
                                  kMdiClientId, kFirstDocumentMenuId);
    // With no MDI client the creation answers -1 and the frame is not kept.
    if (shell.mdiClient == 0) return -1;
    platform::showWindow(shell.mdiClient, platform::Show::Normal);
    // Starts the 500 ms timer that tick() answers.
    platform::setTimer(frame, kIconTimer, kIconPeriodMs);
    // A startup file is opened by posting the open command, so it runs from the message loop after
    // creation ends; a name requestOpenByName refuses is reported as too long.
    if (!shell.startupFileName.empty()) {
        if (requestOpenByName(shell.startupFileName)) {
            platform::postMessage(frame, platform::kMsgCommand, CMD_FILE_OPEN, 0);
        } else {
            report({TextId::NameTooLong}, {shell.startupFileName});
        }
    }
    platform::acceptDroppedFiles(frame, true);
    return 0;
}

// Runs on every paint. Example: client 800x600, bar 25, info bar top 560: separator at y 24,
// toolbar strip 800x24 at 0,0, MDI client at y 25 with height 535.
void layout(WindowHandle frame) {
    auto surface = platform::beginPaint(frame);
    const int bar = toolbarBandHeight();
    const platform::Rect client = platform::clientRect(frame);
    const int W = client.width();
    // With the bar hidden the separator falls outside the client area.
    if (surface && bar > 0) surface->drawLine(0, bar - 1, W, bar - 1, platform::kBlack);
    int bottom = client.height();
    // With the info bar shown its top becomes the bottom of the MDI area; max keeps a bar drawn
    // above the client at 0.
    if (surface && optionMarks().isChecked(kItemShowFileInfo))
        bottom = std::max(0, drawBarFrame(*surface, client).top);
    // The paint ends here, before the children are moved.
    surface.reset();
    // The strip is one pixel shorter than the band so the separator stays visible; with the bar
    // hidden both are 0.
    platform::moveWindow(shell.toolbarWindow, 0, 0, W, std::max(0, bar - 1), true);
    platform::moveWindow(shell.mdiClient, 0, bar, W, std::max(0, bottom - bar), true);
    // The active document is asked to show its status again after the new layout.
    postToActiveDocument(MSG_SHOW_STATUS);
}

// Closes the documents one at a time; the first one that refuses keeps the
// frame and the remaining documents.
void closeFrame(WindowHandle frame) {
    // endingProgram is 1 for the whole close loop, and the destructor clears it on every return
    // path.
    struct Ending {
        Ending() { endingProgram = 1; }
        ~Ending() { endingProgram = 0; }
    } ending;
    for (;;) {
        WindowHandle document = activeDocument();
        if (document == 0) {
            // A document that is not active is still a document to ask about.
            auto children = platform::mdiChildren(shell.mdiClient);
            if (!children.empty()) document = children.front();
        }
        if (document == 0) {
            platform::destroyWindow(frame);
            return;
        }
        // A nonzero answer is a refusal: the loop stops and nothing more is closed.
        if (platform::sendMessage(document, platform::kMsgClose) != 0) return;
        // A document whose close handling left the window alive is destroyed through the MDI
        // client.
        if (platform::isWindow(document)) platform::mdiDestroy(shell.mdiClient, document);
        if (platform::isWindow(document)) return;  // it would not go: never loop on it
    }
}

// Each timer tick swaps the frame icon between its two names and makes the active document's caret
// blink.
void tick() {
    platform::setWindowIcon(shell.frameWindow, shell.iconPhase ? "FRAMEICON" : "FRAME2ICON");
    shell.iconPhase = shell.iconPhase ? 0 : 1;
    postToActiveDocument(MSG_CARET_BLINK);
}

void dropFiles(WindowHandle frame, std::uint32_t drop) {
    const std::vector<platform::DroppedItem> items = platform::droppedItems(drop);
    // At most kMaxDroppedFiles names are taken: of 25 dropped, 20 are tried.
    const std::size_t count = std::min(items.size(), kMaxDroppedFiles);
    // A quit request ends the loop early; each name opens at once and one pending message is
    // handled before the next.
    for (std::size_t i = 0; i < count && !platform::quitRequested(); ++i) {
        const platform::DroppedItem& item = items[i];
        if (!item.local) {
            report({TextId::NotLocalFile}, {item.name});
            continue;
        }
        if (!requestOpenByName(item.name)) {
            report({TextId::NameTooLong}, {item.name});
            continue;
        }
        openDocumentWindow(CMD_FILE_OPEN);
        platform::pumpOneMessage();
    }
    // The drop is finished once, whatever became of its items.
    platform::finishDrop(drop);
    // A minimised frame is restored so the opened files can be seen.
    if (platform::isMinimized(frame)) platform::showWindow(frame, platform::Show::Restore);
}

// ---- Commands ----

void forward(std::uint32_t id) {
    // Posted as DOC_COMMAND_BASE + id, a range that MdiChildWndProc routes to the document; with
    // no active document nothing happens.
    postToActiveDocument(DOC_COMMAND_BASE + id);
}

// The Japanese menu's "find back" item has an id of its own; it does what
// Shift+F3 and the toolbar's button do.
void findBackFromMenu(std::uint32_t) {
    forward(CMD_EDIT_FIND_BACKWARD);
}

void closeActiveDocument(std::uint32_t) {
    // The same close step as in closeFrame, for the active document only; a refusal keeps it.
    const WindowHandle document = activeDocument();
    if (document == 0) return;
    if (platform::sendMessage(document, platform::kMsgClose) != 0) return;
    if (platform::isWindow(document)) platform::mdiDestroy(shell.mdiClient, document);
}

void find(std::uint32_t) {
    const WindowHandle document = activeDocument();
    if (document == 0) return;
    // The search is posted to the document only when the dialog asks for one.
    switch (runFindDialog()) {
        case FindOutcome::Forward:
            platform::postMessage(document, DOC_COMMAND_BASE + CMD_EDIT_FIND_NEXT);
            break;
        case FindOutcome::Backward:
            platform::postMessage(document, DOC_COMMAND_BASE + CMD_EDIT_FIND_BACKWARD);
            break;
        case FindOutcome::Cancelled:
            break;
    }
}

void jump(std::uint32_t id) {
    const WindowHandle document = activeDocument();
    if (document == 0) return;
    // The jump command reaches the document only after a jump text was entered.
    if (runJumpDialog()) platform::postMessage(document, DOC_COMMAND_BASE + id);
}

void flipOption(std::uint32_t id) {
    OptionMarks& marks = optionMarks();
    // The command id also serves as the OptionMarks item index.
    marks.setChecked(static_cast<int>(id), !marks.isChecked(static_cast<int>(id)));
    // Kanji repaints only the active document; the other options repaint the frame, whose paint
    // runs layout() again and so moves or hides the bands.
    if (id == CMD_OPTION_KANJI)
        repaint(activeDocument());
    else
        repaint(shell.frameWindow);
}

void colour(std::uint32_t) {
    runColourDialog();
    // The active document is repainted whether or not the colours changed.
    repaint(activeDocument());
}

void displayBytes(std::uint32_t) {
    const WindowHandle document = activeDocument();
    if (document == 0) return;
    // 16 is what the box starts with and 0 means cancelled. Only 4..64 are sent: 0 or 3 posts
    // nothing, 32 posts MSG_SET_BYTES_PER_LINE with 32.
    shell.displayBytesRequest = 16;
    runDisplayBytesDialog();
    const int value = shell.displayBytesRequest;
    if (value >= 4 && value <= 64)
        platform::postMessage(document, MSG_SET_BYTES_PER_LINE, static_cast<std::uint32_t>(value));
}

platform::FontChoice toFontChoice(const FontDescription& font) {
    platform::FontChoice choice;
    choice.faceName = font.faceName;
    choice.height = font.height;
    choice.width = font.width;
    choice.weight = font.weight;
    choice.italic = font.italic != 0;
    return choice;
}

void storeFontChoice(const platform::FontChoice& choice, FontDescription& font) {
    font.height = choice.height;
    font.width = choice.width;
    font.weight = choice.weight;
    font.italic = choice.italic ? 1 : 0;
    // The stored font is always marked fixed pitch, whatever the dialog chose.
    font.pitchAndFamily = kFixedPitch;
    // The face name is zeroed and then copied with at most size - 1 bytes, so it stays terminated
    // and a longer name is cut.
    std::memset(font.faceName, 0, sizeof font.faceName);
    std::strncpy(font.faceName, choice.faceName.c_str(), sizeof font.faceName - 1);
}

void chooseDisplayFont(std::uint32_t) {
    platform::FontChoice work = toFontChoice(appSettings.displayFont);
    // A cancelled dialog changes nothing.
    if (!platform::chooseFont(shell.frameWindow, work)) return;
    // A font chosen with no document open is not kept.
    if (const WindowHandle document = activeDocument()) {
        storeFontChoice(work, appSettings.displayFont);
        repaint(document);
    }
    // The frame repaints whether or not the font was kept.
    repaint(shell.frameWindow);
}

void saveStatus(std::uint32_t) {
    writeEditingStatus();
}

void flipLanguage(std::uint32_t) {
    // The language flips between 0 and 1, and the toolkit follows it.
    appSettings.language = appSettings.language == 0 ? 1 : 0;
    platform::useToolkitLanguage(appSettings.language);
}

void cascade(std::uint32_t) {
    platform::mdiCascade(shell.mdiClient);
    // After cascading, the active document is asked to fit all windows.
    postToActiveDocument(MSG_FIT_ALL_WINDOWS);
}
void tile(std::uint32_t) {
    platform::mdiTile(shell.mdiClient);
}
void arrangeIcons(std::uint32_t) {
    platform::mdiArrangeIcons(shell.mdiClient);
}
void nextWindow(std::uint32_t) {
    platform::mdiNext(shell.mdiClient);
}
void fitWindow(std::uint32_t) {
    // wParam 1 goes with the fit request.
    postToActiveDocument(MSG_FIT_WINDOW, 1);
}

void openOrNew(std::uint32_t id) {
    openDocumentWindow(id);
}
void exitProgram(std::uint32_t) {
    // Sends close instead of destroying, so closeFrame asks every document first.
    platform::sendMessage(shell.frameWindow, platform::kMsgClose);
}
void helpContents(std::uint32_t) {
    runHelp(platform::HelpCommand::Contents);
}
void helpOnHelp(std::uint32_t) {
    runHelp(platform::HelpCommand::HelpOnHelp);
}
void about(std::uint32_t) {
    showAboutBox();
}

// One menu id and the handler that gets it; the id is passed on so one handler can serve several
// commands.
struct CommandRoute {
    std::uint32_t id;
    void (*action)(std::uint32_t id);
};

// An id missing here falls to the default frame procedure; entries with forward are document
// commands.
constexpr CommandRoute kCommands[] = {
    {CMD_FILE_OPEN, openOrNew},
    {CMD_FILE_NEW, openOrNew},
    {CMD_FILE_CLOSE, closeActiveDocument},
    {CMD_FILE_SAVE, forward},
    {CMD_FILE_SAVE_AS, forward},
    {CMD_FILE_EXIT, exitProgram},
    {CMD_FILE_PRINT, forward},
    {CMD_EDIT_COPY, forward},
    {CMD_EDIT_IMAGE_COPY, forward},
    {CMD_EDIT_CUT, forward},
    {CMD_EDIT_PASTE, forward},
    {CMD_EDIT_205, forward},
    {CMD_EDIT_DELETE, forward},
    {CMD_EDIT_INSERT_MODE, forward},
    {CMD_EDIT_FIND, find},
    {CMD_EDIT_FIND_NEXT, forward},
    {CMD_EDIT_DISABLE, forward},
    {CMD_EDIT_FIND_DIFFERENCE, forward},
    {CMD_EDIT_NEXT_DIFFERENCE, forward},
    {CMD_EDIT_JUMP, jump},
    {CMD_EDIT_MARK, forward},
    {CMD_EDIT_MARK_JUMP, forward},
    {CMD_EDIT_FIND_BACKWARD, forward},
    {CMD_EDIT_FIND_BACKWARD_MENU, findBackFromMenu},
    {CMD_OPTION_TOOLBAR, flipOption},
    {CMD_OPTION_FILE_INFO, flipOption},
    {CMD_OPTION_FILE_DETAIL, flipOption},
    {CMD_EDIT_EXECUTE, forward},
    {CMD_EDIT_HEADER_INFO, forward},
    {CMD_OPTION_COLOR, colour},
    {CMD_OPTION_KANJI, flipOption},
    {CMD_OPTION_DISPLAY_BYTES, displayBytes},
    {CMD_OPTION_FONT, chooseDisplayFont},
    {CMD_OPTION_SAVE_STATUS, saveStatus},
    {CMD_OPTION_LANGUAGE, flipLanguage},
    {CMD_WINDOW_CASCADE, cascade},
    {CMD_WINDOW_TILE, tile},
    {CMD_WINDOW_ARRANGE, arrangeIcons},
    {CMD_WINDOW_NEXT, nextWindow},
    {CMD_WINDOW_FIT, fitWindow},
    {CMD_HELP_CONTENTS, helpContents},
    {CMD_HELP_HOW_TO, helpOnHelp},
    {CMD_HELP_ABOUT, about},
};

// Linear search; the first matching entry runs, after a trace line with the id.
bool runCommand(std::uint32_t id) {
    for (const CommandRoute& route : kCommands) {
        if (route.id != id) continue;
        platform::trace("command", std::to_string(id));
        route.action(id);
        return true;
    }
    return false;
}

}  // namespace

WindowHandle activeDocument() {
    // 0 also before the MDI client exists.
    return shell.mdiClient ? platform::mdiActiveChild(shell.mdiClient) : 0;
}

void postToActiveDocument(std::uint32_t message, std::uint32_t wParam, std::uint32_t lParam) {
    if (const WindowHandle document = activeDocument())
        platform::postMessage(document, message, wParam, lParam);
}

int toolbarBandHeight() {
    // The band is toolbarHeight while the toolbar option is checked.
    return optionMarks().isChecked(kItemShowToolbar) ? toolbarHeight : 0;
}

bool writeEditingStatus() {
    // The frame's outer rectangle becomes the stored placement.
    const platform::Rect outer = platform::windowRect(shell.frameWindow);
    const FramePlacement placement{outer.left, outer.top, outer.width(), outer.height()};
    if (writeInfoFile(shell.infoFilePath, takeInfoSnapshot(placement))) return true;
    report({TextId::CantCreateInfoFile, platform::BoxIcon::Exclamation, true,
            platform::BeepKind::Simple});
    return false;
}

platform::MessageResult FrameWndProc(WindowHandle window, std::uint32_t message,
                                     std::uint32_t wParam, std::uint32_t lParam) {
    switch (message) {
        case platform::kMsgCreate:
            return create(window);
        case platform::kMsgDestroy:
            // Ends help, stops answering new copies and posts the quit before the timer is
            // stopped.
            runHelp(platform::HelpCommand::Quit);
            platform::stopServing();
            platform::quit(0);
            platform::killTimer(window, kIconTimer);
            return 0;
        case platform::kMsgSize:
            // The layout happens at the next paint, for the whole client area.
            platform::invalidate(window);
            return platform::defaultFrameProc(window, shell.mdiClient, message, wParam, 0);
        case platform::kMsgSetFocus:
            postToActiveDocument(MSG_FRAME_FOCUS);
            return platform::defaultFrameProc(window, shell.mdiClient, message, wParam, lParam);
        case platform::kMsgActivate:
            // The user is back in the program: the keyboard comes to the frame.
            if (wParam != 0) postToActiveDocument(MSG_FRAME_FOCUS);
            return 0;
        case platform::kMsgPaint:
            layout(window);
            return 0;
        case platform::kMsgClose:
            closeFrame(window);
            return 0;
        case platform::kMsgCommand:
            // Only the low 16 bits of wParam carry the command id.
            if (runCommand(wParam & 0xFFFF)) return 0;
            return platform::defaultFrameProc(window, shell.mdiClient, message, wParam, lParam);
        case platform::kMsgTimer:
            tick();
            return 0;
        case platform::kMsgInitMenuPopup:
            // File detail is enabled only while the file-info bar is shown.
            platform::enableMenuItem(wParam, CMD_OPTION_FILE_DETAIL,
                                     optionMarks().isChecked(kItemShowFileInfo));
            return 0;
        case platform::kMsgDropFiles:
            dropFiles(window, wParam);
            return 0;
        // Messages from a newly started copy; see the hand-off functions.
        case MSG_HANDOFF_QUERY:
            answerHandoffQuery();
            return 0;
        case MSG_HANDOFF_OPEN:
            takeHandoffName();
            return 0;
        case MSG_HANDOFF_RELEASE:
            releaseHandoff();
            return 0;
        default:
            return platform::defaultFrameProc(window, shell.mdiClient, message, wParam, lParam);
    }
}

}  // namespace karven
