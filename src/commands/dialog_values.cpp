/*
 * Reads and shows the values of the command dialogs. readHexField imitates a "%3x" conversion over
 * an edit's first two characters, and the display-bytes and colour readers build on it with their
 * own fallbacks. findFollowUp maps how the Find dialog ended to what the frame does next.
 */
#include "commands/dialog_values.h"

#include "view/hex_digit.h"

namespace karven {

std::optional<std::uint32_t> readHexField(std::string_view edit) {
    // Only two characters are read, so the three-wide field below never holds more than two. For
    // example, " 7F" becomes " 7", then the field "7", giving 7.
    edit = edit.substr(0, 2);
    std::size_t at = 0;
    auto isBlank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (at < edit.size() && isBlank(edit[at])) ++at;
    // The field is three characters wide from its first non-blank one.
    const std::string_view field = edit.substr(at, 3);
    std::size_t i = 0;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
    std::uint32_t value = 0;
    bool digits = false;
    for (; i < field.size() && HexDigitValue(field[i]) >= 0; ++i) {
        value = value * 16 + static_cast<std::uint32_t>(HexDigitValue(field[i]));
        digits = true;
    }
    if (!digits) return std::nullopt;
    // A minus sign wraps in unsigned arithmetic: "-5" gives 0xFFFFFFFB.
    return negative ? 0u - value : value;
}

std::string twoHexDigits(std::uint32_t value) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    return {kDigits[(value >> 4) & 0xF], kDigits[value & 0xF]};
}

std::int32_t displayBytesFromEdit(std::string_view edit, std::int32_t current) {
    const std::optional<std::uint32_t> value = readHexField(edit);
    // The cast turns a wrapped negative back into its signed value, so "-1" gives -1.
    return value ? static_cast<std::int32_t>(*value) : current;
}

std::string colourEditText(std::int32_t value) {
    if (value < 0 || value > 0xFF) return {};
    return twoHexDigits(static_cast<std::uint32_t>(value));
}

std::int32_t colourFromEdit(std::string_view edit, std::int32_t current) {
    // The blank is tested before reading because readHexField would skip it and read the digits
    // behind it.
    if (edit.empty() || edit.front() == ' ') return -1;
    const std::optional<std::uint32_t> value = readHexField(edit);
    // A negative reading such as "-5" is no byte value, not a colour.
    if (!value || *value > 0xFF) return current;
    return static_cast<std::int32_t>(*value);
}

FindFollowUp findFollowUp(FindDialogEnd end, std::string_view findText) {
    switch (end) {
        case FindDialogEnd::Forward:
            return findText.empty() ? FindFollowUp::None : FindFollowUp::FindNext;
        case FindDialogEnd::Backward:
            return FindFollowUp::FindBack;
        case FindDialogEnd::Cancelled:
        case FindDialogEnd::Closed:
            return FindFollowUp::None;
    }
    // Reached only for a value outside the enumerators.
    return FindFollowUp::None;
}

}  // namespace karven
