/*
 * Beeps first if the report asks for it, then shows its text, formatted in the set language with
 * args, in a main-window box.
 */
#include "commands/report.h"

#include "settings/settings.h"

namespace karven {

void report(const Report& what, std::initializer_list<std::string_view> args) {
    if (what.beepFirst) platform::beep(what.beep);
    platform::BoxRequest box;
    box.owner = platform::mainWindow();
    box.text = formatText(what.text, appSettings.language, args);
    box.icon = what.icon;
    platform::messageBox(box);
}

}  // namespace karven
