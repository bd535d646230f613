// Telling the user about a failure: an optional beep, then a box without a
// caption, owned by the frame, in the current language.
#pragma once

#include <initializer_list>
#include <string_view>

#include "platform/dialogs.h"
#include "resources/texts.h"

namespace karven {

struct Report {
    TextId text;
    platform::BoxIcon icon = platform::BoxIcon::Warning;
    bool beepFirst = false;
    platform::BeepKind beep = platform::BeepKind::Error;
};

void report(const Report& what, std::initializer_list<std::string_view> args = {});

}  // namespace karven
