/*
 * Turns keys and scroll-bar requests into new caret and view positions without touching any
 * window, so each caller applies the result itself. scroll.cpp passes the request code and thumb
 * to verticalScroll and horizontalScroll, stores the returned position and repaints. Its one-line
 * scroll asks uncoveredRows which rows to draw again. moveByKey takes the current caret, file size
 * and line width and returns the new caret plus the scroll the key asks for. statusTexts gathers
 * the texts of the file information bar from a StatusFacts snapshot and leaves the drawing to its
 * caller.
 */
#include "view/navigation_rules.h"

#include <algorithm>
#include <cstdio>

#include "platform/gui.h"
#include "platform/templates.h"
#include "resources/texts.h"
#include "view/geometry.h"

namespace karven {

namespace {

namespace vk = platform;

// The line and page codes of the scroll bars mean left and right for the
// horizontal bar.
constexpr std::uint32_t kLineUp = platform::kScrollLineUp;
constexpr std::uint32_t kLineDown = platform::kScrollLineDown;
constexpr std::uint32_t kPageUp = platform::kScrollPageUp;
constexpr std::uint32_t kPageDown = platform::kScrollPageDown;
constexpr std::uint32_t kThumbPosition = platform::kScrollThumbPosition;

// One Ctrl+letter pair: the uppercase letter code and the movement key it stands for.
struct Remap {
    std::uint16_t letter;
    std::uint16_t key;
};
// Searched in order by ctrlLetterKey; R and W both give Page Up, and C and Z both give Page Down.
constexpr Remap kCtrlLetters[] = {
    {'C', vk::kKeyPageDown}, {'D', vk::kKeyRight},    {'E', vk::kKeyUp},   {'G', vk::kKeyDelete},
    {'N', vk::kKeyInsert},   {'R', vk::kKeyPageUp},   {'S', vk::kKeyLeft}, {'W', vk::kKeyPageUp},
    {'X', vk::kKeyDown},     {'Z', vk::kKeyPageDown},
};

// Replaces the first "%d" or "%ld" of a wording by the decimal value.
std::string withNumber(std::string_view pattern, std::uint32_t value) {
    // Sixteen bytes hold the ten digits of the largest 32-bit value plus the terminator.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%u", static_cast<unsigned>(value));
    std::string out(pattern);
    // Only one mark is replaced: "%ld" when the pattern has one, otherwise the first "%d". For
    // example, a pattern "%d bytes" with 300 gives "300 bytes"; any further marks stay as they
    // are.
    for (std::string_view mark : {"%ld", "%d"}) {
        if (const std::size_t at = out.find(mark); at != std::string::npos) {
            out.replace(at, mark.size(), digits);
            break;
        }
    }
    return out;
}

}  // namespace

KeyMove moveByKey(std::uint16_t key, bool control, std::uint32_t caret, std::uint32_t fileSize,
                  int bytesPerLine) {
    KeyMove move;
    move.caret = caret;
    switch (key) {
        case vk::kKeyPageUp:
        case vk::kKeyPageDown:
        case vk::kKeyEnd:
        case vk::kKeyHome:
        case vk::kKeyLeft:
        case vk::kKeyUp:
        case vk::kKeyRight:
        case vk::kKeyDown:
            break;
        default:
            return move;
    }
    // Set before the size test, so on an empty file a movement key still reports isMovementKey,
    // with the caret left as it was.
    move.isMovementKey = true;
    if (fileSize == 0) return move;
    // 64-bit so that line ends near the top of the 32-bit range do not wrap.
    const std::uint64_t n = static_cast<std::uint64_t>(bytesPerLine);
    const std::uint64_t size = fileSize;
    const std::uint64_t at = caret;
    const std::uint64_t page = kPageLines * n;
    std::uint64_t to = at;
    switch (key) {
        case vk::kKeyPageUp:
            // A page is 16 lines of bytes. With 16 bytes per line the page is 256, so Page Up from
            // caret 100 clamps to 0 and from caret 300 goes to 44.
            to = at < page ? 0 : at - page;
            move.scroll = ScrollStep::PageUp;
            break;
        case vk::kKeyPageDown:
            // The caret may reach size, one past the last byte: with size 1000 and a 256-byte
            // page, caret 800 lands on 1000 rather than 1056.
            to = (page < size && at < size - page) ? at + page : size;
            move.scroll = ScrollStep::PageDown;
            break;
        case vk::kKeyEnd:
            // End without Ctrl goes to the last byte of the caret's line, capped at size: caret 20
            // with 16 bytes per line gives 16 * 2 - 1 = 31. bytesPerLine must be positive here and
            // in Home, which divide by it.
            to = control ? size : std::min(n * (at / n + 1) - 1, size);
            move.caretCheck = true;
            break;
        case vk::kKeyHome:
            // Home goes to the first byte of the line: caret 20 with 16 bytes per line gives 16.
            to = control ? 0 : n * (at / n);
            move.caretCheck = true;
            break;
        case vk::kKeyLeft:
            // Ctrl+Left and Ctrl+Right only ask for a column scroll; they leave both the caret and
            // follow untouched.
            if (control) {
                move.scroll = ScrollStep::ColumnLeft;
            } else {
                if (at != 0) to = at - 1;
                move.follow = ScrollStep::LineUp;
            }
            break;
        case vk::kKeyRight:
            if (control) {
                move.scroll = ScrollStep::ColumnRight;
            } else {
                if (at < size) to = at + 1;
                move.follow = ScrollStep::LineDown;
            }
            break;
        case vk::kKeyUp:
            if (control) move.scroll = ScrollStep::LineUp;
            // Up keeps the caret when it is on the first line. Ctrl+Up both scrolls and moves the
            // caret.
            if (at >= n) to = at - n;
            move.follow = ScrollStep::LineUp;
            break;
        case vk::kKeyDown:
            if (control) move.scroll = ScrollStep::LineDown;
            // Down may land on size: with size 100 and 16 bytes per line, caret 84 goes to 100,
            // while caret 85 stays where it is.
            if (n < size && at <= size - n) to = at + n;
            move.follow = ScrollStep::LineDown;
            break;
    }
    // Fits in 32 bits, because every branch yields size or a value below it.
    move.caret = static_cast<std::uint32_t>(to);
    return move;
}

// Compares the code as given, so only a code equal to a table letter matches; any other code gives
// 0.
std::uint16_t ctrlLetterKey(std::uint16_t key) {
    for (const Remap& remap : kCtrlLetters)
        if (remap.letter == key) return remap.key;
    return 0;
}

ScrollMove verticalScroll(std::uint32_t request, int thumb, std::int32_t topLine,
                          std::int32_t vScrollMax, std::uint32_t fileSize) {
    // An empty file never scrolls.
    if (fileSize == 0) return {topLine, ScrollKind::None};
    switch (request) {
        case kLineUp:
            if (topLine >= 1) return {topLine - 1, ScrollKind::Line};
            return {topLine, ScrollKind::None};
        case kLineDown:
            if (topLine < vScrollMax) return {topLine + 1, ScrollKind::Line};
            return {topLine, ScrollKind::None};
        case kPageUp:
            return {topLine > kPageLines ? topLine - kPageLines : 0, ScrollKind::Full};
        case kPageDown:
            // Compared in 64 bits: topLine + 16 must not wrap near the top of the range.
            if (static_cast<std::int64_t>(topLine) + kPageLines < vScrollMax)
                return {topLine + kPageLines, ScrollKind::Full};
            // Page Down that would reach vScrollMax stops one line before it, while Line Down can
            // reach vScrollMax itself. With vScrollMax 40, topLine 30 goes to 39.
            if (vScrollMax >= 1) return {vScrollMax - 1, ScrollKind::Full};
            return {topLine, ScrollKind::Full};
        case kThumbPosition:
            // The thumb is turned into a line by topLineFromThumb, which also takes the file size.
            return {topLineFromThumb(thumb, fileSize), ScrollKind::Full};
        default:
            return {topLine, ScrollKind::None};
    }
}

ScrollMove horizontalScroll(std::uint32_t request, int thumb, std::int32_t firstColumn,
                            std::int32_t hScrollMax) {
    switch (request) {
        case kLineUp:
        case kPageUp:
            // Line and page requests both move one column. Each answer is Full, so the caller
            // repaints only when the column differs from the one shown.
            return {firstColumn >= 1 ? firstColumn - 1 : firstColumn, ScrollKind::Full};
        case kLineDown:
        case kPageDown:
            return {firstColumn < hScrollMax ? firstColumn + 1 : firstColumn, ScrollKind::Full};
        case kThumbPosition:
            // The thumb is taken as the column as it stands.
            return {thumb, ScrollKind::Full};
        default:
            return {firstColumn, ScrollKind::None};
    }
}

RowSpan uncoveredRows(int top, int bottom, int h) {
    // An empty strip or a row height that is not positive gives no rows.
    if (h <= 0 || bottom <= top) return {};
    // Floor division: the rows above the header have negative numbers.
    auto rowAt = [h](int y) { return (y >= 0 ? y / h : (y - h + 1) / h) - 1; };
    // Row r covers y from (r+1)*h up to (r+2)*h, so rowAt is floor(y/h) - 1. With h 16, the strip
    // 16..32 gives rows 0..0. The strip 0..16 is the header and gives first 0, last -1, which is
    // nothing. A y of -1 gives row -2, which the max keeps from going below 0.
    return {std::max(rowAt(top), 0), rowAt(bottom - 1)};
}

std::string formatFileDateTime(std::uint16_t date, std::uint16_t time) {
    // DOS dates count years from 1980 in bits 15-9, the month in bits 8-5 and the day in bits 4-0.
    // A year field of 25 gives (25 + 80) % 100 = 5, printed as " 5" because %2d pads with a space,
    // not a zero.
    const int year = ((date >> 9) + 80) % 100;
    char text[32];
    // DOS times hold the hours in bits 15-11, the minutes in bits 10-5 and the seconds halved in
    // bits 4-0, hence the doubling.
    std::snprintf(text, sizeof text, "%2d/%02d/%02d %02d:%02d:%02d", year, (date >> 5) & 15,
                  date & 31, time >> 11, (time >> 5) & 63, (time & 31) * 2);
    return text;
}

std::string formatAttributes(std::uint32_t attributes) {
    constexpr struct {
        std::uint32_t bit;
        char letter;
    } kLetters[] = {{0x20, 'A'}, {0x02, 'H'}, {0x01, 'R'}, {0x04, 'S'}};
    std::string out;
    // One cell per table entry, in the order A, H, R, S, so the text is four cells whatever the
    // bits.
    for (const auto& l : kLetters) out += (attributes & l.bit) ? l.letter : ' ';
    return out;
}

std::vector<StatusText> statusTexts(const StatusFacts& facts, int language, bool detail,
                                    const CellEncoder& encode) {
    // Each wording is looked up in the given language and then encoded into code page 932 cells.
    auto wording = [&](TextId id) { return encode(text(id, language)); };
    std::vector<StatusText> texts;
    texts.push_back({StatusBox::Length,
                     encode(withNumber(text(TextId::LengthStatus, language), facts.fileSize))});
    if (facts.modified) texts.push_back({StatusBox::Modified, wording(TextId::ModifiedStatus)});
    if (facts.readOnly) texts.push_back({StatusBox::Disabled, wording(TextId::DisabledStatus)});
    texts.push_back(
        {StatusBox::Mode, wording(facts.insert ? TextId::InsertStatus : TextId::OverwriteStatus)});
    // Without the detail row, only the first-row boxes are returned.
    if (!detail) return texts;
    std::string path = encode(facts.fileName);
    // The cut counts encoded bytes, not characters of the UTF-8 name.
    if (path.size() > kStatusPathBytes) path.resize(kStatusPathBytes);
    texts.push_back({StatusBox::Path, std::move(path)});
    // The date and attribute texts are built here from plain ASCII, so they go in without the
    // encoder.
    std::string date = formatFileDateTime(facts.fileDate, facts.fileTime);
    if (date.size() > kStatusDateChars) date.resize(kStatusDateChars);
    texts.push_back({StatusBox::DateTime, std::move(date)});
    texts.push_back({StatusBox::Attributes, formatAttributes(facts.fileAttributes)});
    return texts;
}

}  // namespace karven
