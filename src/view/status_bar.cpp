#include "view/status_bar.h"

#include "core/messages.h"

namespace karven {

platform::MessageResult handleShowStatus(DocumentRecord&, std::uint32_t, std::uint32_t) {
    return kHandled;
}

}  // namespace karven
