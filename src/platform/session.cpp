/*
 * Reports facts about the running session: the Qt platform in use and whether anyone can see
 * windows. It also appends trace lines to the file named by KARVEN_TRACE.
 */
#include "platform/session.h"

#include <QApplication>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/gui.h"

namespace karven::platform {

std::string platformName() {
    return QGuiApplication::platformName().toStdString();
}

bool isHeadless() {
    // A bare QGuiApplication, such as the one made for PDF output, counts as headless, as does no
    // application at all.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return true;
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

void trace(std::string_view kind, std::string_view text) {
    // Read once; if the variable is unset or empty, tracing stays off.
    static const char* path = std::getenv("KARVEN_TRACE");
    if (!path || !*path) return;
    // The file is opened and closed for each line; if it cannot be opened, the line is dropped.
    if (std::FILE* file = std::fopen(path, "a")) {
        std::string line(kind);
        line += ' ';
        line += text;
        for (char& c : line)
            if (c == '\n') c = ' ';  // one event, one line
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), file);
        std::fclose(file);
    }
}

}  // namespace karven::platform
