/*
 * Converts between code page 932 (Shift-JIS) and UTF-8 through iconv, using two converters that
 * are opened on first use and shared by every function below. Single bytes and pairs map to one
 * character each, or to 0 when they do not map or when the character is a control, private-use,
 * surrogate or replacement character. Whole-text conversions put U+FFFD (when decoding) or '?'
 * (when encoding) where something does not convert and go on; exactCodePage932 fails instead.
 * shiftJisTerminalGlyphs builds UTF-8 glyphs for the half-width katakana bytes and for every shown
 * pair, padding one-column characters so each pair fills two columns.
 */
#include "base/cp932.h"

#include <iconv.h>
#include <locale.h>

#include <cerrno>
#include <cwchar>

namespace karven {
namespace {

// glibc's name for Windows code page 932.
constexpr const char* kCodePage932 = "CP932";
constexpr const char* kUtf8 = "UTF-8";
constexpr char32_t kReplacement = 0xFFFD;

// One conversion direction, opened once; invalid when the system lacks it.
class Converter {
  public:
    // iconv_open returns (iconv_t)-1 when the system lacks either encoding; valid() tests for that
    // value, and the destructor closes only a real descriptor.
    Converter(const char* to, const char* from) : cd_(::iconv_open(to, from)) {}
    ~Converter() {
        if (valid()) ::iconv_close(cd_);
    }
    // Copying is deleted so the descriptor is closed exactly once.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts all of `in` into `out` (appended); false at the first byte
    // sequence that does not convert, with `in` advanced to it.
    bool convert(std::string_view& in, std::string& out) {
        ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        // The call above resets the shift state a previous failed call may have left. iconv takes
        // a non-const pointer but does not write the input bytes.
        char* from = const_cast<char*>(in.data());
        std::size_t fromLeft = in.size();
        // Output comes in chunks of at most 256 bytes. E2BIG only means the chunk is full, so it
        // is appended and the loop goes on.
        char buffer[256];
        bool ok = true;
        while (fromLeft > 0) {
            char* to = buffer;
            std::size_t toLeft = sizeof buffer;
            const std::size_t done = ::iconv(cd_, &from, &fromLeft, &to, &toLeft);
            out.append(buffer, static_cast<std::size_t>(to - buffer));
            // Any other error stops the loop, with `from` left at the byte that failed. For POSIX
            // iconv this is an invalid sequence, or one cut short at the end.
            if (done != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
            ok = false;
            break;
        }
        in = std::string_view(from, fromLeft);
        return ok;
    }

  private:
    iconv_t cd_;
};

// Both converters are function-local statics, opened on the first call and kept until exit.
Converter& decoder() {
    static Converter converter(kUtf8, kCodePage932);
    return converter;
}

Converter& encoder() {
    static Converter converter(kCodePage932, kUtf8);
    return converter;
}

// The code point of a UTF-8 text holding exactly one character; 0 otherwise.
char32_t singleCodePoint(std::string_view utf8) {
    if (utf8.empty()) return 0;
    const auto b0 = static_cast<unsigned char>(utf8[0]);
    // The length comes from the first byte alone, e.g. 0xE3 gives 3. A text of any other size is
    // not one character.
    const std::size_t length = b0 < 0x80 ? 1 : b0 < 0xE0 ? 2 : b0 < 0xF0 ? 3 : 4;
    if (utf8.size() != length) return 0;
    if (length == 1) return b0;
    // 0x7F >> length keeps the payload bits of the first byte. For example E3 81 82: 3, then
    // (3<<6)|1 = 0xC1, then (0xC1<<6)|2 = 0x3042.
    char32_t c = b0 & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) c = (c << 6) | (utf8[i] & 0x3F);
    return c;
}

// For example U+FF61 becomes EF BD A1.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Characters never drawn as glyphs: controls, DEL, U+FFFD, private use and surrogates.
bool isUnshown(char32_t c) {
    const bool privateUse = c >= 0xE000 && c <= 0xF8FF;
    const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
    return c < 0x20 || c == 0x7F || c == kReplacement || privateUse || surrogate;
}

// Terminal columns of a character, from the C.UTF-8 character tables; 2
// (the common case for this code page) when those are not installed.
class ColumnWidth {
  public:
    // newlocale gives a null locale when C.UTF-8 is not installed; of() then answers 2 for every
    // character.
    ColumnWidth() : locale_(::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0))) {}
    ~ColumnWidth() {
        if (locale_) ::freelocale(locale_);
    }
    ColumnWidth(const ColumnWidth&) = delete;
    ColumnWidth& operator=(const ColumnWidth&) = delete;

    int of(char32_t c) const {
        if (!locale_) return 2;
        // uselocale switches only this thread, so wcwidth reads the UTF-8 tables; the previous
        // locale is restored afterwards. wcwidth gives -1 for a character it cannot print.
        locale_t previous = ::uselocale(locale_);
        const int width = ::wcwidth(static_cast<wchar_t>(c));
        ::uselocale(previous);
        return width;
    }

  private:
    locale_t locale_;
};

}  // namespace

char32_t characterOfByte(std::uint8_t byte) {
    // 0xA1–0xDF map in order onto U+FF61–U+FF9F. Apart from printable ASCII, every other single
    // byte is 0.
    if (byte >= 0xA1 && byte <= 0xDF) return char32_t(0xFF61 + (byte - 0xA1));
    return byte >= 0x20 && byte <= 0x7E ? char32_t(byte) : 0;
}

char32_t characterOfPair(std::uint8_t lead, std::uint8_t trail) {
    // Only a well-formed lead and trail pair is handed to iconv. Every failure, including a
    // missing converter, yields 0.
    if (!isLeadByte(lead) || !isTrailByte(trail) || !decoder().valid()) return 0;
    const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    std::string_view in(bytes, 2);
    std::string utf8;
    if (!decoder().convert(in, utf8)) return 0;
    const char32_t c = singleCodePoint(utf8);
    return isUnshown(c) ? 0 : c;
}

std::optional<std::string> shiftJisToUtf8(std::string_view bytes) {
    if (!decoder().valid()) return std::nullopt;
    std::string out;
    // Each failure skips one pair or one stray byte and appends U+FFFD, then conversion resumes. A
    // lead byte followed by a non-trail byte counts as stray, so the byte after it is tried on its
    // own.
    while (!decoder().convert(bytes, out)) {
        // A pair that does not map is one replacement character, as is a
        // stray byte.
        const bool pair = bytes.size() >= 2 && isLeadByte(static_cast<std::uint8_t>(bytes[0])) &&
                          isTrailByte(static_cast<std::uint8_t>(bytes[1]));
        bytes.remove_prefix(pair ? 2 : 1);
        appendUtf8(out, kReplacement);
    }
    return out;
}

std::string toCodePage932(std::string_view utf8) {
    std::string out;
    if (!encoder().valid()) {
        // Without iconv, ASCII passes through and each non-ASCII byte becomes '?', so one
        // multibyte character gives several.
        for (char c : utf8) out += static_cast<unsigned char>(c) < 0x80 ? c : '?';
        return out;
    }
    while (!encoder().convert(utf8, out)) {
        // Not convertible or not UTF-8: one "?" for the character (or the
        // stray byte), then go on.
        out += '?';
        // Drops the failing byte and the continuation bytes (10xxxxxx) after it, so one character
        // costs one '?'.
        do utf8.remove_prefix(1);
        while (!utf8.empty() && (static_cast<unsigned char>(utf8[0]) & 0xC0) == 0x80);
    }
    return out;
}

std::optional<std::string> exactCodePage932(std::string_view utf8) {
    if (!encoder().valid()) return std::nullopt;
    std::string out;
    if (!encoder().convert(utf8, out)) return std::nullopt;
    return out;
}

std::string shiftJisOfCharacter(char32_t c) {
    std::string utf8;
    appendUtf8(utf8, c);
    const std::optional<std::string> form = exactCodePage932(utf8);
    // An empty form, or one longer than two bytes, is not a single code page 932 character.
    if (!form || form->empty() || form->size() > 2) return {};
    // Only a form that reads back as the same character counts: the
    // converter's near matches (U+00A5 as 0x5C) would change the text.
    const auto first = static_cast<std::uint8_t>((*form)[0]);
    const char32_t back = form->size() == 2
                              ? characterOfPair(first, static_cast<std::uint8_t>((*form)[1]))
                              : (first < 0x80 ? char32_t{first} : characterOfByte(first));
    return back == c ? *form : std::string();
}

std::optional<TerminalGlyphs> shiftJisTerminalGlyphs() {
    if (!decoder().valid()) return std::nullopt;
    TerminalGlyphs glyphs;
    std::string utf8;
    for (int b = 0xA1; b <= 0xDF; ++b) {
        utf8.clear();
        appendUtf8(utf8, characterOfByte(static_cast<std::uint8_t>(b)));
        glyphs.setSingle(static_cast<std::uint8_t>(b), utf8);
    }
    ColumnWidth width;
    // Every lead byte is tried against all 256 second bytes; characterOfPair rejects the ones that
    // are not trail bytes.
    for (int lead = 0; lead < 256; ++lead) {
        if (!isLeadByte(static_cast<std::uint8_t>(lead))) continue;
        for (int trail = 0; trail < 256; ++trail) {
            const char32_t c =
                characterOfPair(static_cast<std::uint8_t>(lead), static_cast<std::uint8_t>(trail));
            if (c == 0) continue;
            const int columns = width.of(c);
            // A width of 0 or -1 (combining or unprintable) leaves the pair out of the table.
            if (columns < 1) continue;
            utf8.clear();
            appendUtf8(utf8, c);
            // A one-column character gets a space, so the pair still takes its two cells.
            if (columns == 1) utf8 += ' ';
            glyphs.setPair(static_cast<std::uint8_t>(lead), static_cast<std::uint8_t>(trail), utf8);
        }
    }
    return glyphs;
}

}  // namespace karven
