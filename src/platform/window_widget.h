// The Qt side of a window, for the platform code only: the widget that shows
// a window on the screen, once it has one.
#pragma once

#include <QWidget>

#include "platform/window.h"

namespace karven::platform {

// The window's widget, or nullptr (no such window, or no widget yet).
QWidget* widgetOf(WindowHandle window);
// Gives the window its widget. The window owns it from now on: destroying
// the window hides the widget and deletes it once control is back in the
// event loop. Fails for a window that does not exist or already has one.
bool attachWidget(WindowHandle window, QWidget* widget);

}  // namespace karven::platform
