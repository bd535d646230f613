/*
 * Runs the four input dialogs through one file-level Exchange. Each run function points the
 * exchange at its caller's variables, opens the modal dialog with its procedure, and resets the
 * exchange afterwards. Each procedure returns false while the pointers it needs are unset, and
 * writes results straight through them. Edit texts are converted between code page 932 bytes and
 * the edit's text, and rejected input gets a warning box while the dialog stays open.
 */
#include "commands/input_dialogs.h"

#include <optional>

#include "base/cp932.h"
#include "platform/dialog_box.h"
#include "platform/dialogs.h"
#include "resources/dialogs.h"
#include "resources/texts.h"

namespace karven {
namespace {

using platform::kIdCancel;
using platform::kIdOk;

// What the dialog that runs now works on. Dialogs are modal and run one at a
// time; each runner sets its part before the dialog opens and clears it after.
struct Exchange {
    // The window the dialog is centred on, and the language used for warnings.
    WindowHandle owner = 0;
    int language = 1;
    std::string* findText = nullptr;
    std::int32_t* matchCase = nullptr;
    // Set by FindBoxProc and read by runFindBox before the reset; it stays Cancelled unless the
    // procedure sets another end.
    FindDialogEnd findEnd = FindDialogEnd::Cancelled;
    std::string* jumpText = nullptr;
    std::int32_t* displayBytes = nullptr;
    std::int32_t* blue = nullptr;
    std::int32_t* red = nullptr;
};
// There is a single instance, so only one of these dialogs can be running at a time.
Exchange exchange;

int commandId(std::uint32_t wParam) {
    // The control id sits in the low 16 bits of wParam; the high word is dropped.
    return static_cast<int>(wParam & 0xFFFF);
}

// Code page 932 bytes as the edit shows them.
std::string editText(std::string_view bytes) {
    // When conversion fails, the raw bytes are shown as they are.
    return shiftJisToUtf8(bytes).value_or(std::string(bytes));
}

void warnFromDialog(WindowHandle dialog, std::string text) {
    platform::beep(platform::BeepKind::Error);
    platform::BoxRequest box;
    box.owner = dialog;
    box.text = std::move(text);
    box.icon = platform::BoxIcon::Warning;
    platform::messageBox(box);
}

// The edit's text as code page 932 bytes, or nothing after a warning: a
// character the code page lacks, or more bytes than the text holds.
std::optional<std::string> takeInputText(WindowHandle dialog, int edit) {
    const std::optional<std::string> bytes =
        exactCodePage932(platform::dialogItemText(dialog, edit));
    if (!bytes) {
        warnFromDialog(dialog, std::string(text(TextId::NotInCodePage, exchange.language)));
        return std::nullopt;
    }
    // The limit counts bytes, so a double-byte character uses two of them. The MaxCharacters text
    // must contain "%d" for the replace to work.
    if (bytes->size() > kMaxInputText) {
        std::string warning(text(TextId::MaxCharacters, exchange.language));
        warning.replace(warning.find("%d"), 2, std::to_string(kMaxInputText));
        warnFromDialog(dialog, std::move(warning));
        return std::nullopt;
    }
    return bytes;
}

void opened(WindowHandle dialog) {
    platform::centreDialogOn(dialog, exchange.owner);
}

}  // namespace

bool FindBoxProc(WindowHandle dialog, std::uint32_t message, std::uint32_t wParam, std::uint32_t) {
    if (exchange.findText == nullptr || exchange.matchCase == nullptr) return false;
    std::string& findText = *exchange.findText;
    std::int32_t& matchCase = *exchange.matchCase;
    if (message == platform::kMsgInitDialog) {
        opened(dialog);
        platform::setDialogItemText(dialog, kIdFindText, editText(findText));
        platform::setDialogItemChecked(dialog, kIdFindRegardCase, matchCase == 1);
        return true;
    }
    // The close box empties the text but leaves matchCase as it was, because this branch comes
    // before the check box is read.
    if (message == platform::kMsgClose) {
        findText.clear();
        exchange.findEnd = FindDialogEnd::Closed;
        platform::endDialog(dialog, kIdCancel);
        return true;
    }
    if (message != platform::kMsgCommand) return false;
    const int id = commandId(wParam);
    const bool cancel = id == kIdFindCancel || id == kIdCancel;
    const bool forward = id == kIdFindForward || id == kIdOk;
    // Other ids, such as a click on the check box, are handled without ending the dialog; the box
    // is read only when a button ends it.
    if (!cancel && !forward && id != kIdFindBackward) return true;  // the check box
    // This is read before the cancel branch, so Cancel and Esc keep the check box setting too.
    matchCase = platform::isDialogItemChecked(dialog, kIdFindRegardCase) ? 1 : 0;
    if (cancel) {
        exchange.findEnd = FindDialogEnd::Cancelled;
        platform::endDialog(dialog, kIdCancel);
        return true;
    }
    const std::optional<std::string> bytes = takeInputText(dialog, kIdFindText);
    // findEnd is left unchanged, so a later Cancel or close still sets it.
    if (!bytes) return true;  // the dialog stays open
    findText = *bytes;
    exchange.findEnd = forward ? FindDialogEnd::Forward : FindDialogEnd::Backward;
    platform::endDialog(dialog, id);
    return true;
}

bool JumpBoxProc(WindowHandle dialog, std::uint32_t message, std::uint32_t wParam, std::uint32_t) {
    if (exchange.jumpText == nullptr) return false;
    std::string& jumpText = *exchange.jumpText;
    if (message == platform::kMsgInitDialog) {
        opened(dialog);
        platform::setDialogItemText(dialog, kIdJumpText, editText(jumpText));
        return true;
    }
    if (message != platform::kMsgCommand) return false;  // the close box gives Cancel
    const int id = commandId(wParam);
    if (id == kIdJumpCancel || id == kIdCancel) {
        // Emptied so that runJumpBox returns false.
        jumpText.clear();
        platform::endDialog(dialog, kIdCancel);
    } else if (id == kIdJumpGo || id == kIdOk) {
        const std::optional<std::string> bytes = takeInputText(dialog, kIdJumpText);
        if (!bytes) return true;
        jumpText = *bytes;
        platform::endDialog(dialog, kIdOk);
    }
    return true;
}

bool DispByteBoxProc(WindowHandle dialog, std::uint32_t message, std::uint32_t wParam,
                     std::uint32_t) {
    if (exchange.displayBytes == nullptr) return false;
    std::int32_t& request = *exchange.displayBytes;
    if (message == platform::kMsgInitDialog) {
        opened(dialog);
        platform::setDialogItemText(dialog, kIdDispByteValue,
                                    twoHexDigits(static_cast<std::uint32_t>(request)));
        return true;
    }
    if (message != platform::kMsgCommand) return false;  // the close box gives Cancel
    const int id = commandId(wParam);
    if (id == kIdDispByteCancel || id == kIdCancel) {
        request = 0;
        platform::endDialog(dialog, kIdCancel);
    } else if (id == kIdDispByteOk || id == kIdOk) {
        // The old request is passed in as the value to keep when the edit gives no number.
        request = displayBytesFromEdit(platform::dialogItemText(dialog, kIdDispByteValue), request);
        platform::endDialog(dialog, kIdOk);
    }
    return true;
}

bool ColorBoxProc(WindowHandle dialog, std::uint32_t message, std::uint32_t wParam, std::uint32_t) {
    if (exchange.blue == nullptr || exchange.red == nullptr) return false;
    if (message == platform::kMsgInitDialog) {
        opened(dialog);
        platform::setDialogItemText(dialog, kIdColourBlue, colourEditText(*exchange.blue));
        platform::setDialogItemText(dialog, kIdColourRed, colourEditText(*exchange.red));
        return true;
    }
    if (message != platform::kMsgCommand) return false;  // the close box gives Cancel
    const int id = commandId(wParam);
    // Cancel leaves both values untouched.
    if (id == kIdCancel) {
        platform::endDialog(dialog, kIdCancel);
    } else if (id == kIdColourOk || id == kIdOk) {
        *exchange.blue =
            colourFromEdit(platform::dialogItemText(dialog, kIdColourBlue), *exchange.blue);
        *exchange.red =
            colourFromEdit(platform::dialogItemText(dialog, kIdColourRed), *exchange.red);
        platform::endDialog(dialog, kIdOk);
    }
    return true;
}

FindDialogEnd runFindBox(std::string& findText, std::int32_t& matchCase, int language,
                         WindowHandle owner) {
    // Aggregate assignment sets every other field back to its default, and the pointers are set
    // before dialogBox because the procedure reads them on the first message.
    exchange = {owner, language};
    exchange.findText = &findText;
    exchange.matchCase = &matchCase;
    platform::dialogBox(findDialog(language), owner, FindBoxProc);
    // Copied before the reset below returns findEnd to Cancelled.
    const FindDialogEnd end = exchange.findEnd;
    exchange = {};
    return end;
}

bool runJumpBox(std::string& jumpText, int language, WindowHandle owner) {
    exchange = {owner, language};
    exchange.jumpText = &jumpText;
    platform::dialogBox(jumpDialog(language), owner, JumpBoxProc);
    exchange = {};
    return !jumpText.empty();
}

void runDispByteBox(std::int32_t& request, int language, WindowHandle owner) {
    exchange = {owner, language};
    exchange.displayBytes = &request;
    platform::dialogBox(displayBytesDialog(language), owner, DispByteBoxProc);
    exchange = {};
}

void runColorBox(std::int32_t& blueByte, std::int32_t& redByte, int language, WindowHandle owner) {
    exchange = {owner, language};
    exchange.blue = &blueByte;
    exchange.red = &redByte;
    platform::dialogBox(colourDialog(language), owner, ColorBoxProc);
    exchange = {};
}

}  // namespace karven
