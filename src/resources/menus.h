// Menus and the accelerator table, in Japanese and English.
#pragma once

#include <string_view>

#include "platform/templates.h"

namespace karven {

// Menu item and command identifiers.
enum Command : std::uint32_t {
    CMD_FILE_OPEN = 100,
    CMD_FILE_NEW = 101,
    CMD_FILE_CLOSE = 102,
    CMD_FILE_SAVE = 103,
    CMD_FILE_SAVE_AS = 104,
    CMD_FILE_EXIT = 105,
    CMD_FILE_PRINT = 106,
    CMD_EDIT_COPY = 201,
    CMD_EDIT_IMAGE_COPY = 202,
    CMD_EDIT_CUT = 203,
    CMD_EDIT_PASTE = 204,
    CMD_EDIT_205 = 205,  // no menu item, key or button reaches it
    CMD_EDIT_DELETE = 206,
    CMD_EDIT_INSERT_MODE = 207,
    CMD_EDIT_FIND = 208,
    CMD_EDIT_FIND_NEXT = 209,
    CMD_EDIT_DISABLE = 210,
    CMD_EDIT_FIND_DIFFERENCE = 211,
    CMD_EDIT_NEXT_DIFFERENCE = 212,
    CMD_EDIT_JUMP = 213,
    CMD_EDIT_MARK = 214,
    CMD_EDIT_MARK_JUMP = 215,
    CMD_EDIT_FIND_BACKWARD = 216,
    CMD_OPTION_TOOLBAR = 301,
    CMD_OPTION_FILE_INFO = 302,
    CMD_OPTION_FILE_DETAIL = 303,
    CMD_EDIT_EXECUTE = 304,
    CMD_EDIT_HEADER_INFO = 305,
    CMD_OPTION_COLOR = 306,
    CMD_OPTION_KANJI = 307,
    CMD_OPTION_DISPLAY_BYTES = 308,
    CMD_OPTION_FONT = 309,
    CMD_OPTION_SAVE_STATUS = 310,
    CMD_OPTION_LANGUAGE = 311,
    CMD_WINDOW_CASCADE = 400,
    CMD_WINDOW_TILE = 401,
    CMD_WINDOW_ARRANGE = 402,
    CMD_WINDOW_NEXT = 403,
    CMD_WINDOW_FIT = 404,
    CMD_HELP_CONTENTS = 701,
    CMD_HELP_HOW_TO = 702,
    CMD_HELP_ABOUT = 703,
    CMD_EDIT_FIND_BACKWARD_MENU = 706,  // Japanese menu only; the frame runs find back
};

// "FrameMenu" / "FrameMenu_E", "PopupMenu" / "PopupMenu_E".
const platform::MenuTemplate& frameMenu(int language);
const platform::MenuTemplate& popupMenu(int language);
// "KARVENKEY".
const platform::AcceleratorTableTemplate& acceleratorTable();

}  // namespace karven
