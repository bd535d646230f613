/*
 * Holds the menu and accelerator tables as compile-time data and hands them out by language. Each
 * menu is a flat list in which an entry whose first field is 0 is a popup caption and the entries
 * with 1 that follow are its items. kFrameMenus and kPopupMenus pair each list with its name,
 * Japanese first and English second. frameMenu and popupMenu map language 0 to the Japanese list
 * and every other value to the English one, while acceleratorTable returns one key table shared by
 * both languages.
 */
#include "resources/menus.h"

namespace karven {
namespace {

using platform::kMenuChecked;
using platform::kMenuGrey;
using platform::MenuItemTemplate;

// A separator is an item with command 0 and empty text; this one constant is reused in every list,
// so a change to it changes all of them at once.
constexpr MenuItemTemplate kSeparator1{1, 0, ""};

// The two frame menus do not hold the same items: only this one has CMD_EDIT_FIND_BACKWARD_MENU
// (706) under Edit, so positions differ between the languages. The shortcut after each tab is only
// a label; the working key comes from kKeys, which binds Shift+F3 to CMD_EDIT_FIND_BACKWARD (216),
// not 706.
constexpr MenuItemTemplate kFrameMenuJapanese[] = {
    {0, 0, "ファイル(&F)"},
    {1, CMD_FILE_OPEN, "読み込み(&O)\tCtrl+F12"},
    {1, CMD_FILE_NEW, "新規作成(&N)"},
    {1, CMD_FILE_CLOSE, "破棄(&C)"},
    {1, CMD_FILE_SAVE, "上書き保管(&S)\tShift+F12"},
    {1, CMD_FILE_SAVE_AS, "新規保管(&A)"},
    kSeparator1,
    {1, CMD_FILE_PRINT, "印刷(&P)", kMenuGrey},
    kSeparator1,
    {1, CMD_FILE_EXIT, "終了(&X)"},
    {0, 0, "編集(&E)"},
    {1, CMD_EDIT_COPY, "複写(&C)\tCtrl+Ins"},
    {1, CMD_EDIT_CUT, "切り取り(&T)\tShift+Del"},
    {1, CMD_EDIT_PASTE, "貼り付け(&P)\tShift+Ins"},
    kSeparator1,
    {1, CMD_EDIT_IMAGE_COPY, "イメージ複写(&G)"},
    kSeparator1,
    {1, CMD_EDIT_DELETE, "削除(&D)\tDel"},
    {1, CMD_EDIT_INSERT_MODE, "挿入/上書切り替え(&S)\tIns"},
    kSeparator1,
    {1, CMD_EDIT_FIND, "検索(&F)\tCtrl+F3"},
    {1, CMD_EDIT_FIND_NEXT, "次を検索(&N)\tF3"},
    {1, CMD_EDIT_FIND_BACKWARD_MENU, "前を検索(&B)\tShif+F3"},
    {1, CMD_EDIT_FIND_DIFFERENCE, "相違点を検索(&R)"},
    {1, CMD_EDIT_NEXT_DIFFERENCE, "次の相違点(&E)"},
    kSeparator1,
    {1, CMD_EDIT_MARK, "マークの設定/解除(&M)\tCtrl+F2"},
    {1, CMD_EDIT_MARK_JUMP, "マーク位置へ(&K)\tF2"},
    {1, CMD_EDIT_JUMP, "ジャンプ(&J)\tF4"},
    kSeparator1,
    {1, CMD_EDIT_DISABLE, "変更禁止(&O)\tShift+F6"},
    kSeparator1,
    {1, CMD_EDIT_EXECUTE, "実行(&E)\tF5"},
    {1, CMD_EDIT_HEADER_INFO, "ヘッダ情報(&H)\tShift+F5"},
    {0, 0, "オプション(&O)"},
    {1, CMD_OPTION_TOOLBAR, "メニューバー(&M)", kMenuChecked},
    {1, CMD_OPTION_FILE_INFO, "ファイル情報(&F)", kMenuChecked},
    {1, CMD_OPTION_FILE_DETAIL, "詳しい情報(&I)", kMenuChecked},
    kSeparator1,
    {1, CMD_OPTION_KANJI, "漢字表示(&K)"},
    {1, CMD_OPTION_COLOR, "カラー表示(&C)"},
    {1, CMD_OPTION_DISPLAY_BYTES, "表示バイト数(&B)"},
    {1, CMD_OPTION_FONT, "表示フォント(&D)"},
    kSeparator1,
    {1, CMD_OPTION_LANGUAGE, "英語表示(&E)"},
    {1, CMD_OPTION_SAVE_STATUS, "状態保存(&S)"},
    {0, 0, "ウインドウ(&W)"},
    // The parentheses hold U+001E, a letter, U+001F and a half-width katakana.
    {1, CMD_WINDOW_CASCADE,
     "カスケード(\x1e"
     "C\x1f"
     "ｶ)"},
    {1, CMD_WINDOW_TILE,
     "タイル(\x1e"
     "T\x1f"
     "ﾀ)"},
    {1, CMD_WINDOW_ARRANGE,
     "アイコン再配置(\x1e"
     "I\x1f"
     "ｻ)"},
    kSeparator1,
    {1, CMD_WINDOW_FIT, "編集サイズ(&S)"},
    {1, CMD_WINDOW_NEXT, "次のウインドウ(&N)"},
    {0, 0, "\bヘルプ(&H)"},  // the backspace puts the popup at the right end
    {1, CMD_HELP_CONTENTS, "目次(C)"},
    {1, CMD_HELP_HOW_TO, "ヘルプの使い方(&H)"},
    kSeparator1,
    {1, CMD_HELP_ABOUT, "Orlune's バイナリエディタについて"},
};

// Each item carries the same command as its Japanese counterpart, so switching language changes
// wording but not what an item sends; keep the two lists in step when adding one.
constexpr MenuItemTemplate kFrameMenuEnglish[] = {
    {0, 0, "&File"},
    {1, CMD_FILE_OPEN, "&Open\tCtrl+F12"},
    {1, CMD_FILE_NEW, "&New file"},
    {1, CMD_FILE_CLOSE, "&Close"},
    {1, CMD_FILE_SAVE, "&Save\tShift+F12"},
    {1, CMD_FILE_SAVE_AS, "Save &as"},
    kSeparator1,
    {1, CMD_FILE_PRINT, "&Print", kMenuGrey},
    kSeparator1,
    {1, CMD_FILE_EXIT, "E&xit"},
    {0, 0, "&Edit"},
    {1, CMD_EDIT_COPY, "&Copy\tCtrl+Ins"},
    {1, CMD_EDIT_CUT, "Cu&t\tShift+Del"},
    {1, CMD_EDIT_PASTE, "&Paste\tShift+Ins"},
    kSeparator1,
    {1, CMD_EDIT_IMAGE_COPY, "Ima&ge copy"},
    kSeparator1,
    {1, CMD_EDIT_DELETE, "&Delete\tDel"},
    {1, CMD_EDIT_INSERT_MODE, "In&sert/Replace\tIns"},
    kSeparator1,
    {1, CMD_EDIT_FIND, "&Find\tCtrl+F3"},
    {1, CMD_EDIT_FIND_NEXT, "Find &next\tF3"},
    {1, CMD_EDIT_FIND_DIFFERENCE, "Find diffe&rence"},
    {1, CMD_EDIT_NEXT_DIFFERENCE, "N&ext difference"},
    kSeparator1,
    {1, CMD_EDIT_MARK, "&Mark\tCtrl+F2"},
    {1, CMD_EDIT_MARK_JUMP, "Mar&k jump\tF2"},
    {1, CMD_EDIT_JUMP, "&Jump\tF4"},
    kSeparator1,
    {1, CMD_EDIT_DISABLE, "Disable Editing &operation\tShift+F6"},
    kSeparator1,
    {1, CMD_EDIT_EXECUTE, "&Execute\tF5"},
    {1, CMD_EDIT_HEADER_INFO, "&Hedder infomation\tShift+F5"},
    {0, 0, "&Option"},
    {1, CMD_OPTION_TOOLBAR, "&Menu bar", kMenuChecked},
    {1, CMD_OPTION_FILE_INFO, "&File information", kMenuChecked},
    {1, CMD_OPTION_FILE_DETAIL, "Detail &information", kMenuChecked},
    kSeparator1,
    {1, CMD_OPTION_KANJI, "Upper code char.(&Kanji)"},
    {1, CMD_OPTION_COLOR, "&Color"},
    {1, CMD_OPTION_DISPLAY_BYTES, "Display &bytes"},
    {1, CMD_OPTION_FONT, "&Display font"},
    kSeparator1,
    {1, CMD_OPTION_LANGUAGE, "&Japanese"},
    {1, CMD_OPTION_SAVE_STATUS, "&Save Editing status"},
    {0, 0, "&Window"},
    {1, CMD_WINDOW_CASCADE, "&Cascade"},
    {1, CMD_WINDOW_TILE, "&Tile"},
    {1, CMD_WINDOW_ARRANGE, "Arrange &icon"},
    kSeparator1,
    {1, CMD_WINDOW_FIT, "Editing &size"},
    {1, CMD_WINDOW_NEXT, "&Next window"},
    {0, 0, "\b&Help"},
    {1, CMD_HELP_CONTENTS, "&Contents"},
    {1, CMD_HELP_HOW_TO, "&How to use Help system"},
    kSeparator1,
    {1, CMD_HELP_ABOUT, "&About"},
};

// The popup's own caption is never shown.
constexpr MenuItemTemplate kPopupMenuJapanese[] = {
    {0, 0, "Popup Menu"},
    {1, CMD_EDIT_COPY, "複写(&C)"},
    {1, CMD_EDIT_CUT, "切り取り(&T)"},
    {1, CMD_EDIT_PASTE, "貼り付け(&P)"},
    {1, CMD_EDIT_DELETE, "削除(&D)"},
    {1, CMD_EDIT_MARK, "マーク(&M)"},
    {1, CMD_EDIT_HEADER_INFO, "ヘッダ情報(&H)"},
};

// Both popups list the same commands in the same order, without shortcut text.
constexpr MenuItemTemplate kPopupMenuEnglish[] = {
    {0, 0, "Popup Menu"},
    {1, CMD_EDIT_COPY, "&Copy"},
    {1, CMD_EDIT_CUT, "Cu&t"},
    {1, CMD_EDIT_PASTE, "&Paste"},
    {1, CMD_EDIT_DELETE, "&Delete"},
    {1, CMD_EDIT_MARK, "&Mark"},
    {1, CMD_EDIT_HEADER_INFO, "&Hedder"},
};

// Index 0 must stay Japanese and index 1 English; frameMenu and popupMenu select by that order.
constexpr platform::MenuTemplate kFrameMenus[] = {{"FrameMenu", kFrameMenuJapanese},
                                                  {"FrameMenu_E", kFrameMenuEnglish}};
constexpr platform::MenuTemplate kPopupMenus[] = {{"PopupMenu", kPopupMenuJapanese},
                                                  {"PopupMenu_E", kPopupMenuEnglish}};

// Turns a function-key number into its key code by offset from F1: F(1) is kKeyF1 and F(12) is
// kKeyF1 + 11. This needs the platform to number F1 to F12 consecutively.
constexpr std::uint16_t F(int n) {
    return static_cast<std::uint16_t>(platform::kKeyF1 + n - 1);
}

// Every entry is a virtual key; none highlights a menu.
constexpr platform::AcceleratorTemplate kKeys[] = {
    {platform::kKeyDelete, false, false, CMD_EDIT_DELETE},
    {platform::kKeyDelete, true, false, CMD_EDIT_CUT},
    {F(1), false, false, CMD_HELP_CONTENTS},
    {F(12), false, true, CMD_FILE_OPEN},
    {F(12), true, false, CMD_FILE_SAVE},
    {F(2), false, false, CMD_EDIT_MARK_JUMP},
    {F(2), false, true, CMD_EDIT_MARK},
    {F(3), false, false, CMD_EDIT_FIND_NEXT},
    {F(3), false, true, CMD_EDIT_FIND},
    {F(3), true, false, CMD_EDIT_FIND_BACKWARD},
    {F(4), false, false, CMD_EDIT_JUMP},
    {F(5), false, false, CMD_EDIT_EXECUTE},
    {F(5), true, false, CMD_EDIT_HEADER_INFO},
    {F(6), true, false, CMD_EDIT_DISABLE},
    {platform::kKeyInsert, false, false, CMD_EDIT_INSERT_MODE},
    {platform::kKeyInsert, false, true, CMD_EDIT_COPY},
    {platform::kKeyInsert, true, false, CMD_EDIT_PASTE},
};
// Read against the menu labels, the first flag of a kKeys entry is Shift and the second Ctrl:
// {F(12), false, true} is Ctrl+F12 for Open and {F(12), true, false} is Shift+F12 for Save. The
// table has no language, so labels in both menus must name these same keys.
constexpr platform::AcceleratorTableTemplate kAccelerators{"KARVENKEY", kKeys};

}  // namespace

// Language 0 gives Japanese; any other value, out-of-range ones included, gives English, so the
// index is always 0 or 1.
const platform::MenuTemplate& frameMenu(int language) {
    return kFrameMenus[language == 0 ? 0 : 1];
}
const platform::MenuTemplate& popupMenu(int language) {
    return kPopupMenus[language == 0 ? 0 : 1];
}
// One table serves both languages.
const platform::AcceleratorTableTemplate& acceleratorTable() {
    return kAccelerators;
}

}  // namespace karven
