// Menus, popup menus, check marks and the accelerator table.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/gui.h"
#include "platform/templates.h"
#include "platform/window.h"

namespace karven::platform {

using MenuHandle = std::uint32_t;  // 0 = no menu

// Builds a menu from its template: a menu bar whose top-level items are popups.
MenuHandle loadMenu(const MenuTemplate& menu);
void destroyMenu(MenuHandle menu);
// The popup at `position` of a menu (0 = the first).
MenuHandle subMenu(MenuHandle menu, int position);

// Gives a top-level window its menu bar. Choosing an item sends kMsgCommand
// (wParam = the item's id) to the window; kMsgInitMenuPopup (wParam = the
// popup) is sent before a popup opens.
bool setWindowMenu(WindowHandle window, MenuHandle menu);
MenuHandle windowMenu(WindowHandle window);

// Items are found by id anywhere in the menu, popups included.
bool checkMenuItem(MenuHandle menu, std::uint32_t id, bool checked);
bool isMenuItemChecked(MenuHandle menu, std::uint32_t id);
bool enableMenuItem(MenuHandle menu, std::uint32_t id, bool enabled);
bool isMenuItemEnabled(MenuHandle menu, std::uint32_t id);
std::string menuItemCaption(MenuHandle menu, std::uint32_t id);  // as in the template
// The ids of a popup's items in order (0 for a separator).
std::vector<std::uint32_t> menuItemIds(MenuHandle popup);

// Shows a popup at a screen position; the chosen item's kMsgCommand is posted
// to `owner`. Returns when the popup closes.
void trackPopupMenu(MenuHandle popup, Point screen, WindowHandle owner);

// Test seam: while set, trackPopupMenu shows nothing and takes the id the
// answerer gives (0 = nothing chosen).
using PopupAnswerer = std::function<std::uint32_t(MenuHandle popup, Point screen)>;
void setPopupAnswerer(PopupAnswerer answerer);

// Test seam: chooses an item of the window's menu bar as the user would:
// each popup on the way gets its kMsgInitMenuPopup, then the item, when it is
// enabled by then, sends its kMsgCommand. False when there is no such item or
// it is disabled.
bool simulateMenuChoice(WindowHandle window, std::uint32_t id);

// Accelerators: key presses anywhere in the program are looked up here before
// they reach a window; a match sends kMsgCommand (wParam = command) to
// `target` instead. Modal dialogs do not pass their keys through the table.
using AcceleratorHandle = std::uint32_t;
AcceleratorHandle loadAccelerators(const AcceleratorTableTemplate& table);
void installAccelerators(AcceleratorHandle table, WindowHandle target);

}  // namespace karven::platform
