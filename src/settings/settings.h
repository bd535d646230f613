// The program-wide settings record, the start-up settings and the four
// options that live as check marks of the frame menu.
#pragma once

#include <cstdint>

namespace karven {

// Logical font description; the members and their order follow the font
// record the information file was designed around.
struct FontDescription {
    std::int32_t height = 0;
    std::int32_t width = 0;
    std::int32_t escapement = 0;
    std::int32_t orientation = 0;
    std::int32_t weight = 0;
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strikeOut = 0;
    std::uint8_t charSet = 0;
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0;
    char faceName[32] = {};
};

inline constexpr std::uint8_t kFixedPitch = 1;

// The stock font the defaults start from, with its face name replaced by "Terminal".
FontDescription defaultDisplayFont();

struct AppSettings {
    std::int32_t language = 1;  // 0 = Japanese, 1 = English
    FontDescription displayFont = defaultDisplayFont();
    std::int32_t redByte = -1;  // -1 = none
    std::int32_t blueByte = -1;
    std::int32_t greenByte = -1;
};

extern AppSettings appSettings;

// "Let the window system choose" for a frame coordinate or size.
inline constexpr std::int32_t kUseDefault = INT32_MIN;

struct StartupSettings {
    std::int32_t initMarker = -1;  // negative = first start
    std::int32_t windowX = kUseDefault;
    std::int32_t windowY = kUseDefault;
    std::int32_t windowWidth = kUseDefault;
    std::int32_t windowHeight = kUseDefault;
    std::int32_t kanji = 0;
    std::int32_t menuBar = 1;
    std::int32_t fileInfo = 1;
    std::int32_t fileDetail = 1;
};

// Restores appSettings to its start-up defaults.
void resetAppSettings();

// Menu items whose check marks hold the four display options.
inline constexpr int kItemShowToolbar = 301;
inline constexpr int kItemShowFileInfo = 302;
inline constexpr int kItemShowFileDetail = 303;
inline constexpr int kItemKanjiDisplay = 307;

// Where the check-mark options are read and flipped. The shell installs one
// backed by the frame menu; until then an in-memory set with the defaults
// (toolbar, file information and detail on, Kanji display off) serves.
class OptionMarks {
  public:
    virtual ~OptionMarks() = default;
    virtual bool isChecked(int item) const = 0;
    virtual void setChecked(int item, bool checked) = 0;
};

OptionMarks& optionMarks();
void setOptionMarks(OptionMarks* marks);  // nullptr = the in-memory set

// Start-up: a mark is set exactly when its field is 1.
void applyStartupMarks(const StartupSettings& startup);

inline bool kanjiDisplay() {
    return optionMarks().isChecked(kItemKanjiDisplay);
}

}  // namespace karven
