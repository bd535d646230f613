#include "platform/typed_input.h"

#include <QList>

#include <deque>
#include <string>

#include "base/cp932.h"
#include "platform/dialogs.h"

namespace karven::platform {
namespace {

struct InputMessage {
    WindowHandle window;
    std::uint32_t message, wParam;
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
        if (form.empty()) {
            beep(BeepKind::Simple);
            continue;
        }
        bytes += form;
    }
    for (const char byte : bytes)
        waiting().push_back({window, kMsgChar, static_cast<unsigned char>(byte)});
    postWhenIdle();
}

bool typedInputWaiting() {
    return !waiting().empty();
}

void queueKeyDown(WindowHandle window, std::uint32_t key) {
    waiting().push_back({window, kMsgKeyDown, key});
    postWhenIdle();
}

void postWaitingInput() {
    while (!waiting().empty()) {
        const InputMessage m = waiting().front();
        waiting().pop_front();
        if (postMessage(m.window, m.message, m.wParam, 1)) return;
    }
}

}  // namespace karven::platform
