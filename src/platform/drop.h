// Files dropped onto a window from a file manager.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window.h"

namespace karven::platform {

// A window that accepts drops receives kMsgDropFiles with a drop handle.
void acceptDroppedFiles(WindowHandle window, bool accept);

struct DroppedItem {
    std::string name;  // a local path, or the item's address when it is not a local file
    bool local = false;
};
std::vector<DroppedItem> droppedItems(std::uint32_t drop);
void finishDrop(std::uint32_t drop);

// Test seam: drops these addresses ("file:///tmp/a.bin", "https://...") as a
// file manager would.
void simulateDrop(WindowHandle window, const std::vector<std::string>& addresses);

}  // namespace karven::platform
