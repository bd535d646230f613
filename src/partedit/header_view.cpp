#include "partedit/header_view.h"

#include "core/messages.h"

namespace karven {

platform::MessageResult HeaderViewProc(WindowHandle, std::uint32_t, std::uint32_t, std::uint32_t,
                                       DocumentRecord&) {
    // The view itself is not built yet; nothing enters it.
    return kHandled;
}

}  // namespace karven
