/*
 * Holds the global settings record and the current check-mark store, which starts as an in-memory
 * set. optionMarks hands out whichever store is installed, and setOptionMarks swaps it.
 * applyStartupMarks copies the four start-up display fields into that store, so it has to be
 * called after the shell installs its menu-backed store if the marks are to reach the menu.
 */
#include "settings/settings.h"

#include <cstring>

namespace karven {

AppSettings appSettings;

FontDescription defaultDisplayFont() {
    // Stands for the stock system font: 16 pixels high, 8 wide, normal weight,
    // Shift-JIS character set.
    FontDescription font;
    font.height = 16;
    font.width = 8;
    font.weight = 400;
    font.charSet = 128;
    std::strcpy(font.faceName, "Terminal");
    return font;
}

void resetAppSettings() {
    // Rebuilding from the default initialiser also calls defaultDisplayFont again, so the font
    // returns to its stock values.
    appSettings = AppSettings{};
}

namespace {

// Fallback store used until the shell installs its own; it keeps the same four defaults the header
// describes.
class MemoryMarks final : public OptionMarks {
  public:
    bool isChecked(int item) const override {
        switch (item) {
            case kItemShowToolbar:
                return toolbar_;
            case kItemShowFileInfo:
                return fileInfo_;
            case kItemShowFileDetail:
                return fileDetail_;
            case kItemKanjiDisplay:
                return kanji_;
            default:
                // Items other than the four options read as unchecked and ignore writes.
                return false;
        }
    }
    void setChecked(int item, bool checked) override {
        switch (item) {
            case kItemShowToolbar:
                toolbar_ = checked;
                break;
            case kItemShowFileInfo:
                fileInfo_ = checked;
                break;
            case kItemShowFileDetail:
                fileDetail_ = checked;
                break;
            case kItemKanjiDisplay:
                kanji_ = checked;
                break;
            default:
                break;
        }
    }

  private:
    bool toolbar_ = true, fileInfo_ = true, fileDetail_ = true, kanji_ = false;
};

MemoryMarks memoryMarks;
OptionMarks* currentMarks = &memoryMarks;

}  // namespace

OptionMarks& optionMarks() {
    return *currentMarks;
}
void setOptionMarks(OptionMarks* marks) {
    // Passing nullptr reinstalls the in-memory set, with whatever marks it last held.
    currentMarks = marks ? marks : &memoryMarks;
}

void applyStartupMarks(const StartupSettings& startup) {
    OptionMarks& marks = optionMarks();
    // Only the value 1 sets a mark; for example, menuBar = 2 clears the toolbar mark just as 0
    // does.
    marks.setChecked(kItemShowToolbar, startup.menuBar == 1);
    marks.setChecked(kItemShowFileInfo, startup.fileInfo == 1);
    marks.setChecked(kItemShowFileDetail, startup.fileDetail == 1);
    marks.setChecked(kItemKanjiDisplay, startup.kanji == 1);
}

}  // namespace karven
