// Fonts of the dump and its text on the cell grid.
//
// Every document message creates and deletes the display font, so fonts are
// cached by request: the same request gives the same handle and the entry
// (with its glyph table) lives for the rest of the run. The number of
// entries is bounded by the distinct requests made, which are few (the
// user's font choices).
//
// Text is drawn glyph by glyph at cell positions, never as a run of text:
// a substituted proportional glyph would otherwise push the rest of the row
// off the grid. Glyphs that fit their cells exactly go into one glyph run per
// font; the others (a glyph wider or narrower than its cells, or with ink
// outside them) are drawn one by one, centred or squeezed and clipped to
// their cells.
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "base/cp932.h"
#include "platform/cell_text.h"
#include "platform/paint.h"

namespace karven::platform {

namespace {

// The Japanese monospace font the set-up installs, used when a face is
// missing or proportional, and for characters the chosen face lacks.
constexpr const char* kJapaneseMonospace = "IPAGothic";

// One character's glyph as the grid shows it.
struct CellGlyph {
    bool resolved = false;
    bool visible = false;     // false: the cells stay empty
    bool onGrid = false;      // drawn in the glyph run without adjustment
    std::uint8_t source = 0;  // 0 = the font itself, 1 = the Japanese fallback
    quint32 index = 0;
    float offset = 0;  // from the first cell's left edge to the pen position
    float scale = 1;   // horizontal squeeze to fit the cells
};

using GlyphPage = std::array<CellGlyph, 256>;

struct FontEntry {
    FontRequest request;
    QFont font;
    FontMetrics metrics;
    int ascent = 0;
    std::array<QRawFont, 2> raw;
    // Page 0: single bytes; page `lead`: the pairs starting with that byte.
    std::array<std::unique_ptr<GlyphPage>, 256> pages;
};

bool sameRequest(const FontRequest& a, const FontRequest& b) {
    return a.faceName == b.faceName && a.height == b.height && a.width == b.width &&
           a.weight == b.weight && a.italic == b.italic;
}

std::vector<std::unique_ptr<FontEntry>>& fonts() {
    static auto* table = new std::vector<std::unique_ptr<FontEntry>>;
    return *table;
}

bool isMonospaceFamily(const QString& family) {
    return QFontDatabase::hasFamily(family) && QFontDatabase::isFixedPitch(family);
}

QFont baseFont(const FontRequest& request) {
    const QString face = QString::fromStdString(request.faceName);
    QFont font;
    if (!face.isEmpty() && isMonospaceFamily(face)) {
        font = QFont(face);
    } else if (QFontDatabase::hasFamily(kJapaneseMonospace)) {
        font = QFont(kJapaneseMonospace);
    } else {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    }
    font.setFixedPitch(true);
    font.setStyleHint(QFont::Monospace);
    return font;
}

std::unique_ptr<FontEntry> makeEntry(const FontRequest& request) {
    auto entry = std::make_unique<FontEntry>();
    entry->request = request;
    QFont font = baseFont(request);
    // Negative heights (character height without leading) are taken as their size.
    if (request.height != 0) font.setPixelSize(std::max(1, std::abs(request.height)));
    if (request.weight > 0) font.setWeight(QFont::Weight(std::clamp(request.weight, 100, 900)));
    font.setItalic(request.italic);
    if (request.width > 0) {
        // Stretch the face so that one cell is as wide as asked.
        const int natural = QFontMetrics(font).horizontalAdvance(QLatin1Char('0'));
        if (natural > 0) font.setStretch(std::clamp(request.width * 100 / natural, 1, 4000));
    }
    const QFontMetrics metrics(font);
    entry->font = font;
    entry->metrics = {std::max(1, metrics.horizontalAdvance(QLatin1Char('0'))),
                      std::max(1, metrics.height()), std::max(1, metrics.maxWidth())};
    entry->ascent = metrics.ascent();
    entry->raw[0] = QRawFont::fromFont(font);
    QFont japanese(kJapaneseMonospace);
    japanese.setPixelSize(QFontInfo(font).pixelSize());
    japanese.setWeight(font.weight());
    japanese.setItalic(font.italic());
    entry->raw[1] = QRawFont::fromFont(japanese);
    return entry;
}

FontEntry* entryOf(FontHandle font) {
    if (font >= 1 && font <= fonts().size()) return fonts()[font - 1].get();
    return nullptr;
}

FontEntry& defaultEntry() {
    static FontHandle handle = createFont({});
    return *entryOf(handle);
}

// The character of a byte or pair in code page 932; 0 when it has none
// (controls, unassigned or user-defined codes). The font draws UTF-16.
char16_t characterOf(std::uint8_t lead, std::uint8_t trail, bool pair) {
    const char32_t c = pair ? characterOfPair(lead, trail) : characterOfByte(lead);
    return c > 0xFFFF ? 0 : char16_t(c);
}

CellGlyph resolveGlyph(const FontEntry& entry, char16_t c, int cells) {
    CellGlyph glyph;
    glyph.resolved = true;
    if (c == 0) return glyph;
    const QString text(QChar{c});
    for (std::uint8_t source = 0; source < entry.raw.size(); ++source) {
        const QRawFont& raw = entry.raw[source];
        if (!raw.isValid() || !raw.supportsCharacter(QChar{c})) continue;
        const QList<quint32> indexes = raw.glyphIndexesForString(text);
        if (indexes.size() != 1 || indexes[0] == 0) continue;
        const QList<QPointF> advances = raw.advancesForGlyphIndexes(indexes);
        const double advance = advances.isEmpty() ? 0 : advances[0].x();
        const double width = double(cells) * entry.metrics.averageWidth;
        glyph.visible = true;
        glyph.source = source;
        glyph.index = indexes[0];
        if (advance > width + 0.5) {
            glyph.scale = float(width / advance);
        } else if (advance < width - 0.5) {
            glyph.offset = float((width - advance) / 2);
        }
        const QRectF ink = raw.boundingRect(indexes[0]);
        // A blank (a space) draws nothing; the overlays are mostly blanks.
        if (ink.isEmpty()) {
            glyph.visible = false;
            return glyph;
        }
        const double left = glyph.offset + ink.left() * glyph.scale;
        const double right = glyph.offset + ink.right() * glyph.scale;
        const bool inside = left >= 0 && right <= width;
        glyph.onGrid = glyph.scale == 1 && glyph.offset == 0 && inside;
        return glyph;
    }
    return glyph;  // no installed font has it: the cells stay empty
}

const CellGlyph& glyphOf(FontEntry& entry, std::uint8_t lead, std::uint8_t trail, bool pair) {
    std::unique_ptr<GlyphPage>& page = entry.pages[pair ? lead : 0];
    if (!page) page = std::make_unique<GlyphPage>();
    CellGlyph& glyph = (*page)[pair ? trail : lead];
    if (!glyph.resolved) glyph = resolveGlyph(entry, characterOf(lead, trail, pair), pair ? 2 : 1);
    return glyph;
}

}  // namespace

FontHandle createFont(const FontRequest& request) {
    auto& table = fonts();
    for (std::size_t i = 0; i < table.size(); ++i)
        if (sameRequest(table[i]->request, request)) return FontHandle(i + 1);
    table.push_back(makeEntry(request));
    return FontHandle(table.size());
}

void destroyFont(FontHandle) {
    // Kept in the cache: the next message asks for the same font again.
}

FontMetrics fontMetrics(FontHandle font) {
    const FontEntry* entry = entryOf(font);
    return entry ? entry->metrics : FontMetrics{};
}

QFont cellFont(FontHandle font) {
    const FontEntry* found = entryOf(font);
    return found ? found->font : defaultEntry().font;
}

QRect drawCellText(QPainter& painter, int x, int y, std::string_view cells, FontHandle font,
                   QColor text, std::optional<QColor> background) {
    FontEntry* found = entryOf(font);
    FontEntry& entry = found ? *found : defaultEntry();
    const int cw = entry.metrics.averageWidth;
    const int h = entry.metrics.height;
    const QRect area(x, y, cw * static_cast<int>(cells.size()), h);
    if (cells.empty()) return {};
    if (background) painter.fillRect(area, *background);

    // Glyph runs per source font, positions relative to the row's baseline at x.
    static std::array<QList<quint32>, 2> runIndexes;
    static std::array<QList<QPointF>, 2> runPositions;
    struct Adjusted {
        const CellGlyph* glyph;
        int cell, cells;
    };
    static std::vector<Adjusted> adjusted;
    for (int s = 0; s < 2; ++s) runIndexes[s].clear(), runPositions[s].clear();
    adjusted.clear();

    const auto* bytes = reinterpret_cast<const std::uint8_t*>(cells.data());
    const std::size_t n = cells.size();
    for (std::size_t i = 0; i < n;) {
        const std::uint8_t b = bytes[i];
        const bool pair = isLeadByte(b) && i + 1 < n && isTrailByte(bytes[i + 1]);
        const int width = pair ? 2 : 1;
        // A lead byte without its trail byte has no character.
        const CellGlyph* glyph =
            isLeadByte(b) && !pair ? nullptr : &glyphOf(entry, b, pair ? bytes[i + 1] : 0, pair);
        if (glyph && glyph->visible) {
            if (glyph->onGrid) {
                runIndexes[glyph->source].append(glyph->index);
                runPositions[glyph->source].append(QPointF(double(i) * cw, 0));
            } else {
                adjusted.push_back({glyph, int(i), width});
            }
        }
        i += std::size_t(width);
    }

    painter.save();
    painter.setClipRect(area, Qt::IntersectClip);
    painter.setPen(text);
    const QPointF baseline(x, y + entry.ascent);
    for (int s = 0; s < 2; ++s) {
        if (runIndexes[s].isEmpty()) continue;
        QGlyphRun run;
        run.setRawFont(entry.raw[s]);
        run.setGlyphIndexes(runIndexes[s]);
        run.setPositions(runPositions[s]);
        painter.drawGlyphRun(baseline, run);
    }
    for (const Adjusted& a : adjusted) {
        painter.save();
        const int left = x + a.cell * cw;
        painter.setClipRect(QRect(left, y, a.cells * cw, h), Qt::IntersectClip);
        painter.translate(left + a.glyph->offset, y + entry.ascent);
        painter.scale(a.glyph->scale, 1);
        QGlyphRun run;
        run.setRawFont(entry.raw[a.glyph->source]);
        run.setGlyphIndexes({a.glyph->index});
        run.setPositions({QPointF(0, 0)});
        painter.drawGlyphRun(QPointF(0, 0), run);
        painter.restore();
    }
    painter.restore();
    return area;
}

}  // namespace karven::platform
