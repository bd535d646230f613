#include "view/view_context.h"

namespace karven {
namespace {
ViewContext* current = nullptr;
}

// The set-up itself is filled in with the drawing of the dump.
ViewScope::ViewScope(const DocumentRecord&) : previous_(current) {
    current = &context_;
}
ViewScope::~ViewScope() {
    current = previous_;
}
ViewContext* currentView() {
    return current;
}
platform::FontHandle createDisplayFont() {
    return 0;
}

}  // namespace karven
