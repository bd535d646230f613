// Recognising an embedded block at the caret from the part-edit definitions,
// and the texts of its header fields. Pure: the document's bytes come in as
// a span, and nothing is ever read outside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "settings/partedit_defs.h"

namespace karven {

using ByteView = std::span<const std::uint8_t>;

enum class PartError {
    None,
    NoMatch,     // no definition's key (with a readable size field) is at the caret
    PastTheEnd,  // the block's computed length runs past the end of the document
};

struct PartMatch {
    PartError error = PartError::NoMatch;
    int definition = -1;         // index into the definitions; set for None and PastTheEnd
    std::uint32_t length = 0;    // block length, from the caret (None only)
    std::int64_t wantedEnd = 0;  // PastTheEnd: where the block would end
    explicit operator bool() const { return error == PartError::None; }
};

// The length stored for a block of kind `def` at `caret`: the unsigned value
// of the size field (32 bits when sizeType is 4, else 16, little-endian)
// plus sizeOffset. Nothing when the size field does not lie wholly inside
// `data`. May be negative or run past the end; the caller decides.
std::optional<std::int64_t> storedBlockLength(ByteView data, std::uint32_t caret,
                                              const PartEditDef& def);

// The block of kind `def` at `caret`, checked against the end of `data`.
PartMatch measureBlock(ByteView data, std::uint32_t caret, const PartEditDef& def, int index);

// Finds the first of `defs` (table order) whose key agrees byte for byte at
// caret + keyPosition and whose size field lies inside `data`; an empty key
// agrees at once. A key or size field that reaches outside the data never
// matches. The block of the definition found starts at the caret; if its
// length runs past the end, the result is PastTheEnd for that definition
// (the user learns which kind it was; the block is never clipped).
PartMatch RecognizePart(ByteView data, std::uint32_t caret, std::span<const PartEditDef> defs);

// The text of one header-field line: "label:text of the value name" when a
// value name matches the field's value, "label:decimal value" otherwise,
// "label:-" when the field reaches outside `data`, and "label:?" for a width
// other than 1, 2 or 4. Values are unsigned little-endian; a value name
// matches when its number, taken as 32 unsigned bits, equals the value.
std::string headerFieldText(ByteView data, std::uint32_t caret, const HeaderField& field);

// Every field line of the definition in list order, from field `first` on.
std::vector<std::string> headerFieldLines(ByteView data, std::uint32_t caret,
                                          const PartEditDef& def, int first = 0);

}  // namespace karven
