// Typed text on its way to a window: key text and input-method commits are
// turned into code page 932 and handed to the window as character messages,
// one byte each (a double-byte character as its lead byte, then its trail
// byte). Like the window system's input, a typed byte is posted only once no
// posted message waits, so that everything the previous byte caused (the
// caret moving on, a repaint) is done before the next byte is handled.
#pragma once

#include <QString>

#include <cstdint>

#include "platform/window.h"

namespace karven::platform {

// Queues the bytes of `text` for `window`. A character code page 932 cannot
// hold gives the default beep and nothing else.
void queueTypedText(WindowHandle window, const QString& text);

// Whether typed bytes still wait to be posted. A key-down that comes while
// they (or any posted message) wait is queued behind them (queueKeyDown),
// so the user's order holds.
bool typedInputWaiting();
void queueKeyDown(WindowHandle window, std::uint32_t key);

// Called by the message queue whenever it has run empty: posts the next
// waiting input message for a window that still exists.
void postWaitingInput();

}  // namespace karven::platform
