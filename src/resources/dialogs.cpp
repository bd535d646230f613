#include "resources/dialogs.h"

namespace karven {
namespace {

using platform::ControlKind;
using platform::DialogControlTemplate;
using platform::DialogTemplate;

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

constexpr DialogControlTemplate kAboutEnglish[] = {
    {ControlKind::Picture, kIdAboutPicture, "", 25, 10, 0, 0},
    {ControlKind::DefaultButton, kIdDialogButton, "OK", 165, 52, 46, 14},
    {ControlKind::Static, -1, "Orlune Binery Editor", 85, 9, 92, 10},
    {ControlKind::Static, -1, "Version  2.05", 118, 21, 82, 10},
    {ControlKind::Static, -1, "by the karven team", 145, 36, 63, 10},
};

constexpr DialogControlTemplate kAbortJapanese[] = {
    {ControlKind::Static, -1, "ただいま印刷中です", 10, 18, 124, 14},
    {ControlKind::DefaultButton, kIdDialogButton, "中止", 49, 44, 46, 14},
};

constexpr DialogControlTemplate kAbortEnglish[] = {
    {ControlKind::Static, -1, "Printing now", 10, 18, 124, 14},
    {ControlKind::DefaultButton, kIdDialogButton, "Abort", 49, 44, 46, 14},
};

constexpr DialogTemplate kAbout[] = {
    {"KARVENABOUTBOX", "Orlune's バイナリエディタについて", "System", 8, 230, 142, kAboutJapanese},
    {"KARVENABOUTBOX_E", "About Orlune Binery Editor", "System", 8, 230, 71, kAboutEnglish},
};

constexpr DialogTemplate kAbort[] = {
    {"KARVENABORTBOX", "印刷中", "System", 8, 142, 67, kAbortJapanese},
    {"KARVENABORTBOX_E", "Printing", "System", 8, 142, 67, kAbortEnglish},
};

}  // namespace

const DialogTemplate& aboutDialog(int language) {
    return kAbout[language == 0 ? 0 : 1];
}
const DialogTemplate& printAbortDialog(int language) {
    return kAbort[language == 0 ? 0 : 1];
}

}  // namespace karven
