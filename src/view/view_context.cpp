#include "view/view_context.h"

#include <cstdlib>
#include <cstring>

#include "settings/settings.h"

namespace karven {
namespace {
ViewContext* current = nullptr;
}

ViewScope::ViewScope(const DocumentRecord& record) : previous_(current) {
    context_.font = createDisplayFont();
    const platform::FontMetrics metrics = platform::fontMetrics(context_.font);
    context_.cw = metrics.averageWidth;
    context_.h = metrics.height;
    context_.dataPane = platform::windowSurface(record.hwndDataPane);
    context_.addressPane = platform::windowSurface(record.hwndAddressPane);
    context_.dataRect = platform::clientRect(record.hwndDataPane);
    context_.addressRect = platform::clientRect(record.hwndAddressPane);
    current = &context_;
}

ViewScope::~ViewScope() {
    current = previous_;
    // The surfaces end their drawing before the font they used goes.
    context_.dataPane.reset();
    context_.addressPane.reset();
    platform::destroyFont(context_.font);
}

ViewContext* currentView() {
    return current;
}

platform::FontHandle createDisplayFont() {
    const FontDescription& font = appSettings.displayFont;
    platform::FontRequest request;
    // The face name may fill its 32 bytes without a terminator.
    request.faceName.assign(font.faceName, strnlen(font.faceName, sizeof font.faceName));
    request.height = std::abs(font.height);  // a negative height also means pixels
    request.width = std::abs(font.width);
    request.weight = font.weight;
    request.italic = font.italic != 0;
    return platform::createFont(request);
}

}  // namespace karven
