// The part-edit definitions read from the information file: a fixed table of
// 20 definitions whose header fields and value names come from one small
// arena, handed out front to back and never released while the program runs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace karven {

inline constexpr std::size_t kMaxPartEditDefs = 20;

// Widths of the text fields: the name in characters (one or two bytes each),
// the others in bytes. Each array holds one byte more, so a value of full
// width is kept whole and still terminated.
inline constexpr std::size_t kPartEditNameChars = 20;
inline constexpr std::size_t kPartEditExtensionChars = 4;
inline constexpr std::size_t kPartEditKeyChars = 20;
inline constexpr std::size_t kPartEditEditorChars = 100;

// One "%" line: the text shown instead of the number when the field holds `value`.
struct ValueName {
    std::int32_t value = 0;
    std::string_view text;  // points into partEditPool
    ValueName* next = nullptr;
};

// One "@" line: a header field of the embedded block.
struct HeaderField {
    std::string_view label;   // points into partEditPool
    std::int32_t offset = 0;  // from the caret
    std::int32_t width = 0;   // 4, 2 or 1; 0 when the line had no ","
    HeaderField* next = nullptr;
    ValueName* valueNames = nullptr;
};

struct PartEditDef {
    char name[kPartEditNameChars * 2 + 1] = {};  // up to 20 whole characters
    char extension[kPartEditExtensionChars + 1] = {};
    char key[kPartEditKeyChars + 1] = {};
    char editor[kPartEditEditorChars + 1] = {};
    std::int32_t keyPosition = 0;
    std::int32_t sizePosition = 0;
    std::int32_t sizeType = 4;  // width of the length field: 4 or 2
    std::int32_t sizeOffset = 0;
    std::int32_t fieldCount = 0;   // fields that carry a width letter
    std::int32_t fieldScroll = 0;  // run time: first field shown
    HeaderField* fields = nullptr;
};

// What one line costs of the arena's budget.
constexpr std::size_t fieldLineCost(std::size_t labelLength) {
    return 20 + labelLength + 3;
}
constexpr std::size_t valueNameLineCost(std::size_t textLength) {
    return 12 + textLength + 2;
}

// Byte budget shared by every definition's fields and value names.
class PartEditArena {
  public:
    static constexpr std::size_t kCapacity = 2000;

    // Both return nullptr when the request would pass the budget; the arena
    // is then full for good and every later request fails as well.
    HeaderField* newField(std::string_view label);
    ValueName* newValueName(std::string_view text);

    bool full() const { return full_; }
    std::size_t used() const { return used_; }
    void reset();

  private:
    // Reserves `cost` bytes and copies `text` (terminated) into their tail.
    const char* take(std::size_t cost, std::size_t headerBytes, std::string_view text);

    // Every record costs at least this many bytes, which bounds their number.
    static constexpr std::size_t kMaxFields = kCapacity / fieldLineCost(0);
    static constexpr std::size_t kMaxValueNames = kCapacity / valueNameLineCost(0);

    std::array<char, kCapacity> bytes_{};
    std::array<HeaderField, kMaxFields> fieldStore_{};
    std::array<ValueName, kMaxValueNames> valueStore_{};
    std::size_t used_ = 0;
    std::size_t fieldsTaken_ = 0;
    std::size_t valuesTaken_ = 0;
    bool full_ = false;
};

extern std::array<PartEditDef, kMaxPartEditDefs> partEditTable;
extern std::int32_t partEditCount;
extern PartEditArena partEditPool;

// Empties the table and the arena (the state before the information file is read).
void resetPartEditTable();

}  // namespace karven
