#include "view/scroll.h"

#include "core/messages.h"

namespace karven {

platform::MessageResult handleVScroll(DocumentRecord&, std::uint32_t, std::uint32_t) {
    return kHandled;
}
platform::MessageResult handleHScroll(DocumentRecord&, std::uint32_t, std::uint32_t) {
    return kHandled;
}

}  // namespace karven
