/*
 * Holds one process-wide queue of input messages, typed bytes and key-downs alike, and feeds it to
 * windows one message at a time. queueTypedText and queueKeyDown append and post at once only when
 * no posted message waits; postWaitingInput posts the next entry, and each later entry waits until
 * the message queue runs empty again.
 */
#include "platform/typed_input.h"

#include <QList>

#include <cstdio>
#include <deque>
#include <string>

#include "base/cp932.h"
#include "platform/dialogs.h"
#include "platform/gui.h"
#include "platform/window_widget.h"

namespace karven::platform {
namespace {

struct InputMessage {
    WindowHandle window;
    std::uint32_t message, wParam;
    // Taken when the input is queued, so the message carries the modifiers of its own keystroke.
    Qt::KeyboardModifiers modifiers;  // held when the input came
};

std::deque<InputMessage>& waiting() {
    static std::deque<InputMessage> queue;
    return queue;
}

void postWhenIdle() {
    if (pendingMessageCount() == 0) postWaitingInput();
}

}  // namespace

void queueTypedText(WindowHandle window, const QString& text) {
    std::string bytes;
    for (const char32_t c : text.toUcs4()) {
        const std::string form = shiftJisOfCharacter(c);
        // A character without a form beeps and is skipped; the rest of the text is still typed.
        if (form.empty()) {
            beep(BeepKind::Simple);
            continue;
        }
        bytes += form;
    }
    if (bytes.empty()) return;
    // "typed 82A0": the bytes one key text or commit became, so that the
    // end-to-end tests can tell a keystroke that never arrived.
    std::string hex;
    for (const char byte : bytes) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned char>(byte));
        hex += digits;
        // One message per byte, so a double-byte character becomes two entries, lead then trail.
        waiting().push_back(
            {window, kMsgChar, static_cast<unsigned char>(byte), currentInputModifiers()});
    }
    trace("typed", hex);
    postWhenIdle();
}

bool typedInputWaiting() {
    return !waiting().empty();
}

void queueKeyDown(WindowHandle window, std::uint32_t key) {
    waiting().push_back({window, kMsgKeyDown, key, currentInputModifiers()});
    postWhenIdle();
}

void postWaitingInput() {
    while (!waiting().empty()) {
        const InputMessage m = waiting().front();
        waiting().pop_front();
        // Stops after the first accepted post; an entry postInputMessage refuses is dropped and
        // the next is tried.
        if (postInputMessage(m.window, m.message, m.wParam, 1, m.modifiers)) return;
    }
}

}  // namespace karven::platform
