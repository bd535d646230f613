// The help viewer: shows the program's help document (HTML, in the language
// asked for) in a window of its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/window.h"

namespace karven::platform {

enum class HelpCommand { Contents, HelpOnHelp, Quit };

// `file` names the help document ("karven.hlp"); `language` 0 = Japanese,
// 1 = English. Quit closes the viewer.
void showHelp(WindowHandle owner, std::string_view file, HelpCommand command, int language);

// Test seam: what the viewer was asked, and whether it is open.
struct HelpRequest {
    std::string file;
    HelpCommand command;
};
const std::vector<HelpRequest>& helpRequests();
void clearHelpRequests();
bool helpViewerOpen();
// What the open viewer shows: the help document's resource path
// (":/karven/help/karven.en.html"), "about:help-on-help", or
// "about:help-missing" when the document is not built in; empty when closed.
std::string helpViewerPage();

}  // namespace karven::platform
