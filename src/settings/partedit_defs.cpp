/*
 * Defines the global part-edit table, its count and the arena, and gives the arena its bump
 * allocation. Each request reserves a fixed cost from the 2000-byte budget, copies its text
 * (terminated) into the tail of that reservation and hands out the next slot of the matching
 * record store. Once a request fails, the full flag blocks every later one until reset.
 * resetPartEditTable returns the table, the count and the arena to their empty state.
 */
#include "settings/partedit_defs.h"

#include <cstring>

namespace karven {

std::array<PartEditDef, kMaxPartEditDefs> partEditTable;
std::int32_t partEditCount = 0;
PartEditArena partEditPool;

const char* PartEditArena::take(std::size_t cost, std::size_t headerBytes, std::string_view text) {
    // used_ never passes kCapacity, so the subtraction cannot wrap; full_ stays set so later,
    // smaller requests fail too.
    if (full_ || cost > kCapacity - used_) {
        full_ = true;
        return nullptr;
    }
    // The text sits after the record's share of the reservation; the
    // reservation always leaves room for its terminator.
    char* place = bytes_.data() + used_ + headerBytes;
    if (!text.empty()) std::memcpy(place, text.data(), text.size());
    place[text.size()] = '\0';
    used_ += cost;
    return place;
}

HeaderField* PartEditArena::newField(std::string_view label) {
    // A label of 4 bytes costs 20+4+3 = 27 bytes; its text starts 20 bytes into the reservation,
    // and the terminator lands at byte 24.
    const char* stored = take(fieldLineCost(label.size()), 20, label);
    if (!stored) return nullptr;
    // Each field costs at least 23 bytes, so fieldsTaken_ stays within kMaxFields (86) while the
    // budget holds.
    HeaderField* field = &fieldStore_[fieldsTaken_++];
    *field = HeaderField{};
    field->label = std::string_view(stored, label.size());
    return field;
}

ValueName* PartEditArena::newValueName(std::string_view text) {
    const char* stored = take(valueNameLineCost(text.size()), 12, text);
    if (!stored) return nullptr;
    ValueName* entry = &valueStore_[valuesTaken_++];
    *entry = ValueName{};
    entry->text = std::string_view(stored, text.size());
    return entry;
}

void PartEditArena::reset() {
    bytes_.fill('\0');
    fieldStore_.fill(HeaderField{});
    valueStore_.fill(ValueName{});
    used_ = 0;
    fieldsTaken_ = 0;
    valuesTaken_ = 0;
    full_ = false;
}

void resetPartEditTable() {
    partEditTable.fill(PartEditDef{});
    partEditCount = 0;
    partEditPool.reset();
}

}  // namespace karven
