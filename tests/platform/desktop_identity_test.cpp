#include <gtest/gtest.h>

#include <QGuiApplication>
#include <fstream>
#include <string>

namespace {

std::string entryValue(const std::string& path, const std::string& key) {
    std::ifstream entry(path);
    for (std::string line; std::getline(entry, line);)
        if (line.starts_with(key + "=")) return line.substr(key.size() + 1);
    return {};
}

// The desktop finds the installed entry by the application's desktop file
// name (Wayland) or by the window class the entry names (X11).
TEST(DesktopIdentity, NamesTheInstalledEntry) {
    const std::string name = QGuiApplication::desktopFileName().toStdString();
    ASSERT_FALSE(name.empty());
    const std::string entry = KARVEN_SOURCE_DIR "/packaging/" + name + ".desktop";
    ASSERT_TRUE(std::ifstream(entry).good()) << entry;
    EXPECT_EQ(entryValue(entry, "StartupWMClass"), QGuiApplication::applicationName().toStdString())
        << entry;
    EXPECT_EQ(entryValue(entry, "Icon"), name);
}

}  // namespace
