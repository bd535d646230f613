/*
 * Recognises an embedded block at the caret by trying the part-edit definitions in table order: a
 * key check, then the little-endian size field that gives the block's length. Every read goes
 * through inside(), which works in signed 64 bits, so a caret plus a negative or huge offset is
 * refused rather than wrapped. The header-field texts are read from the same bytes at caret plus
 * each field's offset.
 */
#include "partedit/recognize.h"

#include <cstring>

namespace karven {
namespace {

// Whether [position, position + count) lies inside `data`; position may be
// negative or far beyond the end (caret plus a signed offset).
bool inside(ByteView data, std::int64_t position, std::int64_t count) {
    return position >= 0 && count >= 0 &&
           position + count <= static_cast<std::int64_t>(data.size());
}

// The unsigned little-endian value of `width` bytes at `position`; nothing
// when they are not all inside `data`.
std::optional<std::uint32_t> readLittleEndian(ByteView data, std::int64_t position, int width) {
    if (!inside(data, position, width)) return std::nullopt;
    std::uint32_t value = 0;
    // Highest byte first: bytes 0x34 0x12 at width 2 give 0x1234.
    for (int i = width - 1; i >= 0; --i) {
        value = value << 8 | data[static_cast<std::size_t>(position) + std::size_t(i)];
    }
    return value;
}

bool keyAgrees(ByteView data, std::uint32_t caret, const PartEditDef& def) {
    const std::size_t n = std::strlen(def.key);
    if (n == 0) return true;
    // The signed keyPosition may put the key before the caret; a negative position fails in
    // inside().
    const std::int64_t at = std::int64_t(caret) + def.keyPosition;
    if (!inside(data, at, std::int64_t(n))) return false;
    return std::memcmp(data.data() + at, def.key, n) == 0;
}

}  // namespace

std::optional<std::int64_t> storedBlockLength(ByteView data, std::uint32_t caret,
                                              const PartEditDef& def) {
    // Any sizeType other than 4 reads 16 bits.
    const int width = def.sizeType == 4 ? 4 : 2;
    const auto value = readLittleEndian(data, std::int64_t(caret) + def.sizePosition, width);
    if (!value) return std::nullopt;
    // Example: a size field of 0x0010 with sizeOffset -20 gives -4, which measureBlock turns into
    // PastTheEnd.
    return std::int64_t(*value) + def.sizeOffset;
}

PartMatch measureBlock(ByteView data, std::uint32_t caret, const PartEditDef& def, int index) {
    PartMatch match;
    const auto length = storedBlockLength(data, caret, def);
    if (!length) return match;  // NoMatch
    match.definition = index;
    // A negative length fails here too (count must be at least 0), so wantedEnd may lie before the
    // caret.
    if (!inside(data, caret, *length)) {
        match.error = PartError::PastTheEnd;
        match.wantedEnd = std::int64_t(caret) + *length;
        return match;
    }
    match.error = PartError::None;
    match.length = static_cast<std::uint32_t>(*length);
    return match;
}

PartMatch RecognizePart(ByteView data, std::uint32_t caret, std::span<const PartEditDef> defs) {
    for (std::size_t i = 0; i < defs.size(); ++i) {
        if (!keyAgrees(data, caret, defs[i])) continue;
        PartMatch match = measureBlock(data, caret, defs[i], static_cast<int>(i));
        // A definition stays -1 only when the size field was unreadable; the next definition is
        // then tried.
        if (match.definition >= 0) return match;
    }
    return {};
}

std::string headerFieldText(ByteView data, std::uint32_t caret, const HeaderField& field) {
    std::string line(field.label);
    line.push_back(':');
    if (field.width != 1 && field.width != 2 && field.width != 4) return line + "?";
    const auto value = readLittleEndian(data, std::int64_t(caret) + field.offset, field.width);
    if (!value) return line + "-";
    for (const ValueName* name = field.valueNames; name; name = name->next) {
        // The cast makes a value name of -1 match the value 0xFFFFFFFF.
        if (static_cast<std::uint32_t>(name->value) == *value) return line.append(name->text);
    }
    return line + std::to_string(*value);
}

std::vector<std::string> headerFieldLines(ByteView data, std::uint32_t caret,
                                          const PartEditDef& def, int first) {
    std::vector<std::string> lines;
    int index = 0;
    // index counts every field, so `first` skips that many list entries.
    for (const HeaderField* field = def.fields; field; field = field->next, ++index) {
        if (index >= first) lines.push_back(headerFieldText(data, caret, *field));
    }
    return lines;
}

}  // namespace karven
