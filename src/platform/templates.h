// Resource templates the window layer builds menus, accelerator tables and
// dialogs from. Plain data, so that the resources can be tables of constants.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace karven::platform {

// Menu: a flat list in display order. A popup is an item whose following
// items have a greater depth; a separator has id 0 and no caption. Captions
// mark the mnemonic with "&" and may carry a key text after a tab.
enum MenuItemFlags : std::uint8_t { kMenuPlain = 0, kMenuGrey = 1, kMenuChecked = 2 };
struct MenuItemTemplate {
    int depth;
    std::uint32_t id;
    std::string_view caption;
    std::uint8_t flags = kMenuPlain;
};
struct MenuTemplate {
    std::string_view name;
    std::span<const MenuItemTemplate> items;
};

// Virtual key codes of the keys the program binds.
inline constexpr std::uint16_t kKeyBack = 0x08;
inline constexpr std::uint16_t kKeyTab = 0x09;
inline constexpr std::uint16_t kKeyReturn = 0x0D;
inline constexpr std::uint16_t kKeyShift = 0x10;
inline constexpr std::uint16_t kKeyControl = 0x11;
inline constexpr std::uint16_t kKeyAlt = 0x12;
inline constexpr std::uint16_t kKeyPause = 0x13;
inline constexpr std::uint16_t kKeyCapsLock = 0x14;
inline constexpr std::uint16_t kKeyEscape = 0x1B;
inline constexpr std::uint16_t kKeyPageUp = 0x21;
inline constexpr std::uint16_t kKeyPageDown = 0x22;
inline constexpr std::uint16_t kKeyEnd = 0x23;
inline constexpr std::uint16_t kKeyHome = 0x24;
inline constexpr std::uint16_t kKeyLeft = 0x25;
inline constexpr std::uint16_t kKeyUp = 0x26;
inline constexpr std::uint16_t kKeyRight = 0x27;
inline constexpr std::uint16_t kKeyDown = 0x28;
inline constexpr std::uint16_t kKeyInsert = 0x2D;
inline constexpr std::uint16_t kKeyDelete = 0x2E;
inline constexpr std::uint16_t kKeyF1 = 0x70;  // F2 .. F12 follow in order
inline constexpr std::uint16_t kKeyMeta = 0x5B;
inline constexpr std::uint16_t kKeyMenu = 0x5D;
inline constexpr std::uint16_t kKeyNumLock = 0x90;
inline constexpr std::uint16_t kKeyScrollLock = 0x91;
// Any other key (punctuation, dead keys, keys of other layouts): each press
// still reaches the window as a key-down, with this code.
inline constexpr std::uint16_t kKeyOther = 0xFF;

struct AcceleratorTemplate {
    std::uint16_t key;
    bool shift;
    bool control;
    std::uint32_t command;
};
struct AcceleratorTableTemplate {
    std::string_view name;
    std::span<const AcceleratorTemplate> entries;
};

// Dialogs: positions and sizes in dialog units of the dialog's font.
enum class ControlKind { Static, Button, DefaultButton, Edit, CheckBox, Picture };
struct DialogControlTemplate {
    ControlKind kind;
    int id;  // -1 = no identifier
    std::string_view text;
    int x, y, width, height;
};
struct DialogTemplate {
    std::string_view name;
    std::string_view title;
    std::string_view fontName;
    int pointSize;
    int width, height;
    std::span<const DialogControlTemplate> controls;
};

}  // namespace karven::platform
