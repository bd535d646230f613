/*
 * Holds the program's dialog boxes as constant tables, each in a Japanese and an English form, and
 * hands out one form by language. Each DialogTemplate pairs a resource name, caption, font and
 * sizes with its array of control templates. The two forms of a box sit in a two-entry array,
 * Japanese at index 0, and every accessor below chooses between them the same way. Each English
 * resource name is the Japanese one with "_E" added.
 */
#include "resources/dialogs.h"

namespace karven {
namespace {

using platform::ControlKind;
using platform::DialogControlTemplate;
using platform::DialogTemplate;

// The Japanese about box has seven controls. Its English form has five, with no
// kIdAboutPlatformText label and no notice, and its button stands far higher (y 52 against 125).
// Both give the picture zero width and height.
constexpr DialogControlTemplate kAboutJapanese[] = {
    {ControlKind::Picture, kIdAboutPicture, "", 25, 10, 0, 0},
    {ControlKind::DefaultButton, kIdDialogButton, "了解", 167, 125, 46, 14},
    {ControlKind::Static, -1, "Orlune's バイナリエディタ", 85, 9, 92, 10},
    {ControlKind::Static, -1, "Version  2.05", 118, 21, 82, 10},
    {ControlKind::Static, -1, "karven", 181, 38, 35, 10},
    {ControlKind::Static, kIdAboutPlatformText,
     "このプログラムはLinux 上で作動するバイナリエディタです。", 10, 50, 210, 20},
    {ControlKind::Static, -1,
     "このプログラムは無保証です。使用によって生じたいかなる損害についても、作者は責任を負いません"
     "。"
     "ファイルの編集の前には、必ずバックアップを取ってください。",
     5, 72, 220, 50},
};

// Labels that are never addressed carry -1 in place of an id; only the picture and the button keep
// ids of their own.
constexpr DialogControlTemplate kAboutEnglish[] = {
    {ControlKind::Picture, kIdAboutPicture, "", 25, 10, 0, 0},
    {ControlKind::DefaultButton, kIdDialogButton, "OK", 165, 52, 46, 14},
    {ControlKind::Static, -1, "Orlune Binery Editor", 85, 9, 92, 10},
    {ControlKind::Static, -1, "Version  2.05", 118, 21, 82, 10},
    {ControlKind::Static, -1, "by the karven team", 145, 36, 63, 10},
};

// Both forms of the abort box share every position and size and differ only in text. Any command
// the box gets, including its single kIdDialogButton, makes PrintAbortProc set printAborted.
constexpr DialogControlTemplate kAbortJapanese[] = {
    {ControlKind::Static, -1, "ただいま印刷中です", 10, 18, 124, 14},
    {ControlKind::DefaultButton, kIdDialogButton, "中止", 49, 44, 46, 14},
};

constexpr DialogControlTemplate kAbortEnglish[] = {
    {ControlKind::Static, -1, "Printing now", 10, 18, 124, 14},
    {ControlKind::DefaultButton, kIdDialogButton, "Abort", 49, 44, 46, 14},
};

// The about and abort boxes use "System" at 8, while the command boxes below use kCommandFont at
// 9.
constexpr DialogTemplate kAbout[] = {
    {"KARVENABOUTBOX", "Orlune's バイナリエディタについて", "System", 8, 230, 142, kAboutJapanese},
    {"KARVENABOUTBOX_E", "About Orlune Binery Editor", "System", 8, 230, 71, kAboutEnglish},
};

constexpr DialogTemplate kAbort[] = {
    {"KARVENABORTBOX", "印刷中", "System", 8, 142, 67, kAbortJapanese},
    {"KARVENABORTBOX_E", "Printing", "System", 8, 142, 67, kAbortEnglish},
};

// Shared by all four command boxes (find, jump, display bytes, colour) in both languages, so the
// English forms keep this face too.
constexpr std::string_view kCommandFont = "ＭＳ Ｐゴシック";

// The edit, check box and three buttons keep the same ids in both forms, and forward is the
// default button in each. The English form moves the buttons up one unit and makes them narrower.
constexpr DialogControlTemplate kFindJapanese[] = {
    {ControlKind::Static, -1, "データ列(16進)又は文字列", 10, 8, 130, 12},
    {ControlKind::Edit, kIdFindText, "", 12, 24, 121, 12},
    {ControlKind::CheckBox, kIdFindRegardCase, "大文字小文字を区別する", 22, 45, 102, 12},
    {ControlKind::DefaultButton, kIdFindForward, "次を検索", 92, 62, 38, 14},
    {ControlKind::Button, kIdFindBackward, "前を検索", 54, 62, 38, 14},
    {ControlKind::Button, kIdFindCancel, "キャンセル", 17, 62, 37, 14},
};

constexpr DialogControlTemplate kFindEnglish[] = {
    {ControlKind::Static, -1, "Data(Hexadecimal) or Strings", 10, 8, 130, 12},
    {ControlKind::Edit, kIdFindText, "", 12, 24, 120, 12},
    {ControlKind::CheckBox, kIdFindRegardCase, "Regard case", 22, 45, 102, 12},
    {ControlKind::DefaultButton, kIdFindForward, "Forward", 89, 61, 36, 14},
    {ControlKind::Button, kIdFindBackward, "Backward", 53, 61, 36, 14},
    {ControlKind::Button, kIdFindCancel, "Cancel", 17, 61, 36, 14},
};

// Both forms of the jump box have the same layout; only the texts differ.
constexpr DialogControlTemplate kJumpJapanese[] = {
    {ControlKind::Static, -1, "ジャンプアドレス(16進)", 10, 8, 130, 12},
    {ControlKind::Edit, kIdJumpText, "", 12, 24, 120, 12},
    {ControlKind::DefaultButton, kIdJumpGo, "ジャンプ", 72, 48, 55, 14},
    {ControlKind::Button, kIdJumpCancel, "キャンセル", 17, 48, 55, 14},
};

constexpr DialogControlTemplate kJumpEnglish[] = {
    {ControlKind::Static, -1, "Jump address(Hexadecimal)", 10, 8, 130, 12},
    {ControlKind::Edit, kIdJumpText, "", 12, 24, 120, 12},
    {ControlKind::DefaultButton, kIdJumpGo, "Jump", 72, 48, 55, 14},
    {ControlKind::Button, kIdJumpCancel, "Cancel", 17, 48, 55, 14},
};

// The label states the range in hexadecimal, 04H to 40H, which is 4 to 64, the same widths
// printDump accepts for a dump line.
constexpr DialogControlTemplate kDispByteJapanese[] = {
    {ControlKind::Static, -1, "1行の表示バイト数(16進)", 10, 10, 130, 9},
    {ControlKind::Static, -1, "(04H～40H)", 20, 22, 45, 12},
    {ControlKind::Edit, kIdDispByteValue, "", 76, 22, 12, 12},
    {ControlKind::DefaultButton, kIdDispByteOk, "了解", 72, 44, 55, 14},
    {ControlKind::Button, kIdDispByteCancel, "キャンセル", 17, 44, 55, 14},
};

constexpr DialogControlTemplate kDispByteEnglish[] = {
    {ControlKind::Static, -1, "Display bytes(Hexadecimal)", 10, 10, 130, 9},
    {ControlKind::Static, -1, "(04H～40H)", 20, 22, 45, 12},
    {ControlKind::Edit, kIdDispByteValue, "", 76, 22, 12, 12},
    {ControlKind::DefaultButton, kIdDispByteOk, "OK", 72, 44, 55, 14},
    {ControlKind::Button, kIdDispByteCancel, "Cancel", 17, 44, 55, 14},
};

// The colour box has an OK button and no cancel button in either form. Its two edits, one for blue
// and one for red, are only 12 units wide.
constexpr DialogControlTemplate kColourJapanese[] = {
    {ControlKind::Static, -1, "着色するデータ(16進)", 5, 8, 130, 12},
    {ControlKind::Static, -1, "青着色", 5, 28, 38, 12},
    {ControlKind::Edit, kIdColourBlue, "", 58, 28, 12, 12},
    {ControlKind::Static, -1, "赤着色", 5, 45, 38, 12},
    {ControlKind::Edit, kIdColourRed, "", 58, 43, 12, 12},
    {ControlKind::DefaultButton, kIdColourOk, "了解", 35, 65, 44, 14},
};

constexpr DialogControlTemplate kColourEnglish[] = {
    {ControlKind::Static, -1, "Coloring data(Hexadecimal)", 5, 8, 130, 12},
    {ControlKind::Static, -1, "Blue", 5, 28, 38, 12},
    {ControlKind::Edit, kIdColourBlue, "", 58, 28, 12, 12},
    {ControlKind::Static, -1, "Red", 5, 45, 38, 12},
    {ControlKind::Edit, kIdColourRed, "", 58, 43, 12, 12},
    {ControlKind::DefaultButton, kIdColourOk, "OK", 35, 65, 44, 14},
};

constexpr DialogTemplate kFind[] = {
    {"KARVENFINDBOX", "検索文字列入力", kCommandFont, 9, 142, 85, kFindJapanese},
    {"KARVENFINDBOX_E", "Search strings", kCommandFont, 9, 142, 85, kFindEnglish},
};

constexpr DialogTemplate kJump[] = {
    {"KARVENJUMPBOX", "ジャンプ", kCommandFont, 9, 142, 70, kJumpJapanese},
    {"KARVENJUMPBOX_E", "Jump", kCommandFont, 9, 142, 70, kJumpEnglish},
};

constexpr DialogTemplate kDispByte[] = {
    {"KARVENDISPBYTEBOX", "表示バイト数指定", kCommandFont, 9, 142, 67, kDispByteJapanese},
    {"KARVENDISPBYTEBOX_E", "Display Bytes", kCommandFont, 9, 142, 67, kDispByteEnglish},
};

constexpr DialogTemplate kColour[] = {
    {"KARVENCOLORTEXTBOX", "データの着色", kCommandFont, 9, 107, 86, kColourJapanese},
    {"KARVENCOLORTEXTBOX_E", "Data color", kCommandFont, 9, 107, 86, kColourEnglish},
};

}  // namespace

// Language 0 picks the Japanese form and any other value, negative or large, picks the English
// one, so the index is always 0 or 1 and stays inside the two-entry array.
const DialogTemplate& findDialog(int language) {
    return kFind[language == 0 ? 0 : 1];
}
const DialogTemplate& jumpDialog(int language) {
    return kJump[language == 0 ? 0 : 1];
}
const DialogTemplate& displayBytesDialog(int language) {
    return kDispByte[language == 0 ? 0 : 1];
}
const DialogTemplate& colourDialog(int language) {
    return kColour[language == 0 ? 0 : 1];
}

const DialogTemplate& aboutDialog(int language) {
    return kAbout[language == 0 ? 0 : 1];
}
const DialogTemplate& printAbortDialog(int language) {
    return kAbort[language == 0 ? 0 : 1];
}

}  // namespace karven
