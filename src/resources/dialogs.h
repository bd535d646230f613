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

// The sentence of the Japanese About box that names the platform, for the
// platform the program runs on.
inline constexpr int kIdAboutPlatformText = 610;

}  // namespace karven
