/*
 * Returns the name of the Qt platform plugin that the GUI application runs on.
 */
#include <QGuiApplication>

#include "platform/gui.h"

namespace karven::platform {

std::string platformName() {
    return QGuiApplication::platformName().toStdString();
}

}  // namespace karven::platform
