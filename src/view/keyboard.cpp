#include "view/keyboard.h"

#include "core/messages.h"

namespace karven {

platform::MessageResult handleKeyDown(DocumentRecord&, std::uint32_t, std::uint32_t) {
    return kHandled;
}

}  // namespace karven
