// Dialog templates in both languages. Positions and sizes are dialog units.
#pragma once

#include "platform/templates.h"

namespace karven {

inline constexpr int kIdAboutPicture = 600;
inline constexpr int kIdDialogButton = 601;

// "KARVENABOUTBOX" / "KARVENABOUTBOX_E"
const platform::DialogTemplate& aboutDialog(int language);
// "KARVENABORTBOX" / "KARVENABORTBOX_E"
const platform::DialogTemplate& printAbortDialog(int language);

// Find: "KARVENFINDBOX" / "KARVENFINDBOX_E".
inline constexpr int kIdFindCancel = 702;
inline constexpr int kIdFindForward = 703;  // the default button
inline constexpr int kIdFindText = 704;
inline constexpr int kIdFindRegardCase = 705;
inline constexpr int kIdFindBackward = 706;
const platform::DialogTemplate& findDialog(int language);

// Jump: "KARVENJUMPBOX" / "KARVENJUMPBOX_E".
inline constexpr int kIdJumpCancel = 702;
inline constexpr int kIdJumpGo = 703;  // the default button
inline constexpr int kIdJumpText = 704;
const platform::DialogTemplate& jumpDialog(int language);

// Display bytes: "KARVENDISPBYTEBOX" / "KARVENDISPBYTEBOX_E".
inline constexpr int kIdDispByteOk = 710;
inline constexpr int kIdDispByteCancel = 711;
inline constexpr int kIdDispByteValue = 712;
const platform::DialogTemplate& displayBytesDialog(int language);

// Data colour: "KARVENCOLORTEXTBOX" / "KARVENCOLORTEXTBOX_E".
inline constexpr int kIdColourBlue = 801;
inline constexpr int kIdColourRed = 802;
inline constexpr int kIdColourOk = 803;
const platform::DialogTemplate& colourDialog(int language);

// The sentence of the Japanese About box that names the platform, for the
// platform the program runs on.
inline constexpr int kIdAboutPlatformText = 610;

}  // namespace karven
