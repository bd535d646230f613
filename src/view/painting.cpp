#include "view/painting.h"

#include "core/messages.h"

namespace karven {

platform::MessageResult handleRepaintAll(DocumentRecord&, std::uint32_t, std::uint32_t) {
    return kHandled;
}
platform::MessageResult handleRepaintRow(DocumentRecord&, std::uint32_t, std::uint32_t) {
    return kHandled;
}
platform::MessageResult handleRepaintFromRow(DocumentRecord&, std::uint32_t, std::uint32_t) {
    return kHandled;
}
platform::MessageResult handleRepaintToRow(DocumentRecord&, std::uint32_t, std::uint32_t) {
    return kHandled;
}

}  // namespace karven
