#include "base/cp932.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <locale.h>
#include <clocale>
#include <cwchar>

#include "base/charclass.h"

namespace karven {
namespace {

// ICU's name for Windows code page 932: 0x5C is "\" and 0x7E is "~", unlike
// the JIS X 0201 reading of plain Shift_JIS tables.
constexpr const char* kCodePage932 = "windows-31j";

// Terminal columns of a character, from the C.UTF-8 character tables; 2
// (the common case for this code page) when those are not installed.
class ColumnWidth {
  public:
    ColumnWidth() : locale_(::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0))) {}
    ~ColumnWidth() {
        if (locale_) ::freelocale(locale_);
    }
    ColumnWidth(const ColumnWidth&) = delete;
    ColumnWidth& operator=(const ColumnWidth&) = delete;

    int of(char32_t c) const {
        if (!locale_) return 2;
        locale_t previous = ::uselocale(locale_);
        int width = ::wcwidth(static_cast<wchar_t>(c));
        ::uselocale(previous);
        return width;
    }

  private:
    locale_t locale_;
};

bool isPrivateUse(char16_t c) {
    return c >= 0xE000 && c <= 0xF8FF;
}

}  // namespace

std::optional<std::string> shiftJisToUtf8(std::string_view bytes) {
    QStringDecoder decoder(kCodePage932, QStringConverter::Flag::Stateless);
    if (!decoder.isValid()) return std::nullopt;
    const QString text =
        decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

std::optional<TerminalGlyphs> shiftJisTerminalGlyphs() {
    QStringDecoder decoder(kCodePage932, QStringConverter::Flag::Stateless);
    if (!decoder.isValid()) return std::nullopt;

    TerminalGlyphs glyphs;
    for (int b = 0xA1; b <= 0xDF; ++b) {  // half-width katakana U+FF61..U+FF9F
        const QByteArray utf8 = QString(QChar(char16_t(0xFF61 + (b - 0xA1)))).toUtf8();
        glyphs.setSingle(static_cast<std::uint8_t>(b),
                         {utf8.constData(), static_cast<std::size_t>(utf8.size())});
    }

    ColumnWidth width;
    char pair[2];
    for (int lead = 0; lead < 256; ++lead) {
        if (!isLeadByte(static_cast<std::uint8_t>(lead))) continue;
        for (int trail = 0; trail < 256; ++trail) {
            if (!isTrailByte(static_cast<std::uint8_t>(trail))) continue;
            pair[0] = static_cast<char>(lead);
            pair[1] = static_cast<char>(trail);
            // The ICU decoder marks a pair it cannot map with U+001A or
            // U+FFFD; its error flag is not reliable across calls.
            decoder.resetState();
            const QString text = decoder.decode(QByteArrayView(pair, 2));
            if (text.size() != 1) continue;
            const char16_t c = text.at(0).unicode();
            if (c < 0x20 || c == 0xFFFD || isPrivateUse(c) || QChar::isSurrogate(c)) continue;
            const int columns = width.of(c);
            if (columns < 1) continue;
            QByteArray utf8 = text.toUtf8();
            if (columns == 1) utf8.append(' ');
            glyphs.setPair(static_cast<std::uint8_t>(lead), static_cast<std::uint8_t>(trail),
                           {utf8.constData(), static_cast<std::size_t>(utf8.size())});
        }
    }
    return glyphs;
}

}  // namespace karven
