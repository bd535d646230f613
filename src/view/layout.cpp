#include "view/layout.h"

#include "core/messages.h"

namespace karven {

platform::MessageResult handlePaint(DocumentRecord&, std::uint32_t, std::uint32_t) {
    return kHandled;
}
platform::MessageResult handleFitWindow(DocumentRecord&, std::uint32_t, std::uint32_t) {
    return kHandled;
}
platform::MessageResult handleFitAllWindows(DocumentRecord&, std::uint32_t, std::uint32_t) {
    return kHandled;
}
platform::MessageResult handleSetBytesPerLine(DocumentRecord&, std::uint32_t, std::uint32_t) {
    return kHandled;
}

}  // namespace karven
