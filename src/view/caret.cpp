#include "view/caret.h"

#include "core/messages.h"

namespace karven {

platform::MessageResult handleCaretBlink(DocumentRecord&, std::uint32_t, std::uint32_t) {
    return kHandled;
}
platform::MessageResult handleMouseMove(DocumentRecord&, std::uint32_t, std::uint32_t) {
    return kHandled;
}
platform::MessageResult handleLButtonDown(DocumentRecord&, std::uint32_t, std::uint32_t) {
    return kHandled;
}
platform::MessageResult handleLButtonUp(DocumentRecord&, std::uint32_t, std::uint32_t) {
    return kHandled;
}
platform::MessageResult handleMdiActivate(DocumentRecord&, std::uint32_t, std::uint32_t) {
    return kHandled;
}

}  // namespace karven
